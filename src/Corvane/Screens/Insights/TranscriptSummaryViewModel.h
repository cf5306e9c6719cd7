#pragma once

// The summary and highlight lines of one stored transcript, and the controls
// that make them (the highlights tab).
//
// - generateSummary() asks the provider that answers for the transcript (its
//   own configuration, summaryProviderConfigID, when set and enabled; else
//   the default provider) for a summary: streamed piece by piece when the
//   provider can stream and the transcript is long (more than 60 segments,
//   or more than 800 estimated output tokens), in one request otherwise. A
//   completed summary replaces the stored summary and highlights together; a
//   failure leaves them as they were and shows a one-line message.
// - isGeneratingSummary is raised before anything is awaited, so a second
//   request while one is under way (a double click) is ignored and never makes
//   a second paid request.
// - A provider that is not available (none configured, the local server
//   down) shows "no provider configured" and, where it can be opened, a way
//   to the providers' settings; nothing is sent.
// - The price of the next run is that of the transcript's own configuration
//   (the provider that runs); a default provider is local and costs nothing.
//   A run estimated strictly above "ai.cost.softWarningThreshold" (and above
//   zero) is held for confirmation; confirmCost() runs it without asking again.
// - chooseProvider() and applyTemplate() store the transcript's choice at
//   once; a failed save puts it back and says why. A template whose prompt
//   names a provider adopts that provider, then a run starts.
// - A failure to reach the transcript's own local or custom server raises the
//   recovery hint (LocalLLMRecoveryHint); clearProviderOverride() drops the
//   transcript's own provider and runs again with the default one.
// - Text from the model is shown through the inline-only renderer; lines and
//   summaries made by the demo providers ("[Demo]") do not count as content.
// Main thread only.

#include "Corvane/Screens/Insights/LocalLLMRecoveryHint.h"
#include "Corvane/Screens/Insights/TranscriptInsightsServices.h"
#include "Integrations/LanguageModels/Contracts/SummaryInput.h"
#include "Integrations/LanguageModels/Pricing/CostEstimate.h"
#include "Models/ProviderConfig.h"
#include "Platform/Store/PersistentIdentifier.h"
#include "Platform/ViewModel/RowListModel.h"
#include "Platform/ViewModel/ViewModel.h"

#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace Corvane {

class ModelContext;
class Transcript;
class UserDefaults;

class TranscriptSummaryViewModel : public Corvane::ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the transcript page")
    Q_PROPERTY(bool isGeneratingSummary READ isGeneratingSummary NOTIFY runStateChanged FINAL)
    Q_PROPERTY(bool isStreamingSummary READ isStreamingSummary NOTIFY runStateChanged FINAL)
    Q_PROPERTY(QString streamingText READ streamingText NOTIFY streamingTextChanged FINAL)
    Q_PROPERTY(QString streamingStyledText READ streamingStyledText NOTIFY streamingTextChanged FINAL)
    Q_PROPERTY(QString summaryErrorMessage READ summaryErrorMessage NOTIFY summaryErrorMessageChanged FINAL)
    Q_PROPERTY(bool isProviderMissing READ isProviderMissing NOTIFY summaryErrorMessageChanged FINAL)
    Q_PROPERTY(bool canOpenSettings READ canOpenSettings CONSTANT FINAL)
    Q_PROPERTY(bool hasSummary READ hasSummary NOTIFY contentChanged FINAL)
    Q_PROPERTY(bool hasRealSummary READ hasRealSummary NOTIFY contentChanged FINAL)
    Q_PROPERTY(QString summaryStyledText READ summaryStyledText NOTIFY contentChanged FINAL)
    Q_PROPERTY(QString highlightsStyledText READ highlightsStyledText NOTIFY contentChanged FINAL)
    Q_PROPERTY(QStringList displayHighlights READ displayHighlights NOTIFY contentChanged FINAL)
    Q_PROPERTY(bool isDemoProvider READ isDemoProvider NOTIFY providerChanged FINAL)
    Q_PROPERTY(QString providerTitle READ providerTitle NOTIFY providerChanged FINAL)
    Q_PROPERTY(Corvane::RowListModel *providers READ providers CONSTANT FINAL)
    Q_PROPERTY(Corvane::RowListModel *templates READ templates CONSTANT FINAL)
    Q_PROPERTY(QString templateId READ templateId NOTIFY templateChanged FINAL)
    Q_PROPERTY(QString costCaption READ costCaption NOTIFY costChanged FINAL)
    Q_PROPERTY(bool isShowingCostWarning READ isShowingCostWarning NOTIFY costChanged FINAL)
    Q_PROPERTY(QString costWarningMessage READ costWarningMessage NOTIFY costChanged FINAL)
    Q_PROPERTY(bool isLocalProvider READ isLocalProvider NOTIFY costChanged FINAL)
    Q_PROPERTY(QString currentProviderKind READ currentProviderKindRaw NOTIFY costChanged FINAL)
    Q_PROPERTY(Corvane::LocalLLMRecoveryHint *recovery READ recovery CONSTANT FINAL)

public:
    TranscriptSummaryViewModel(ModelContext &context, UserDefaults &defaults, PersistentIdentifier transcript,
                               TranscriptInsightsServices services, QObject *parent = nullptr);
    ~TranscriptSummaryViewModel() override;

    bool isGeneratingSummary() const { return m_generating; }
    bool isStreamingSummary() const { return m_streaming; }
    QString streamingText() const { return m_streamingText; }
    QString streamingStyledText() const;
    QString summaryErrorMessage() const { return m_errorText; }
    bool isProviderMissing() const { return m_providerMissing; }
    bool canOpenSettings() const { return bool(m_services.openProviderSettings); }
    bool hasSummary() const;
    bool hasRealSummary() const;
    QString summaryStyledText() const;
    QString highlightsStyledText() const;
    // The stored highlight lines without the demo ones, untrimmed, in order.
    QStringList displayHighlights() const;
    bool isDemoProvider() const;
    QString providerTitle() const;
    RowListModel *providers() { return &m_providers; }
    RowListModel *templates() { return &m_templates; }
    QString templateId() const;
    QString costCaption() const;
    bool isShowingCostWarning() const { return m_pendingCost.has_value(); }
    QString costWarningMessage() const;
    // The transcript's own provider is a server on this machine or a custom one.
    bool isLocalProvider() const;
    std::optional<CostEstimate> currentCostEstimate() const { return m_cost; }
    // The kind of the transcript's own provider when it runs; absent otherwise.
    std::optional<ProviderKind> currentProviderKind() const { return m_providerKind; }
    QString currentProviderKindRaw() const;
    LocalLLMRecoveryHint *recovery() { return &m_recovery; }

    Q_INVOKABLE void generateSummary(bool bypassCostWarning = false);
    Q_INVOKABLE void confirmCost();
    Q_INVOKABLE void cancelCostWarning();
    // An empty id goes back to the default provider.
    Q_INVOKABLE void chooseProvider(const QString &configId);
    // An empty id goes back to the provider's own prompt.
    Q_INVOKABLE void applyTemplate(const QString &promptId);
    // Reads the configurations and prompts again and prices the next run.
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void openSettings();
    // Drops the transcript's own provider (saved at once; a failed save stops
    // here and says why), clears the last failure, prices again and runs the
    // summary without asking about the cost.
    Q_INVOKABLE void clearProviderOverride();

    static bool shouldStream(const SummaryInput &input);

Q_SIGNALS:
    void runStateChanged();
    void streamingTextChanged();
    void summaryErrorMessageChanged();
    void contentChanged();
    void providerChanged();
    void templateChanged();
    void costChanged();

private:
    QCoro::Task<void> generate(bool bypassCostWarning, CancellationToken token);
    QCoro::Task<void> stream(std::shared_ptr<SummaryProvider> provider, SummaryInput input,
                             std::optional<QString> promptTemplate, CancellationToken token);
    QCoro::Task<void> priceNextRun(CancellationToken token);
    QCoro::Task<void> runWithoutOverride(CancellationToken token);
    void updateRecovery();
    std::shared_ptr<Transcript> transcript() const;
    std::optional<QString> promptTemplate() const;
    void storeResult(const QString &summary, const QStringList &highlights);
    bool saveChange(const std::function<void(Transcript &)> &change);
    void setRunState(bool generating, bool streaming);
    void setError(const QString &text, bool providerMissing = false);
    void setStreamingText(const QString &text);
    void publishProviders();
    void publishTemplates();

    ModelContext &m_context;
    UserDefaults &m_defaults;
    PersistentIdentifier m_record;
    TranscriptInsightsServices m_services;
    RowListModel m_providers;
    RowListModel m_templates;
    std::vector<std::shared_ptr<ProviderConfig>> m_configs;
    bool m_generating = false;
    bool m_streaming = false;
    QString m_streamingText;
    QString m_errorText;
    bool m_providerMissing = false;
    std::optional<CostEstimate> m_cost;
    QString m_costModel;
    std::optional<ProviderKind> m_providerKind;
    QString m_providerAddress;
    LocalLLMRecoveryHint m_recovery;
    std::optional<CostEstimate> m_pendingCost;
};

} // namespace Corvane
