#pragma once

// The chat about one stored transcript (the chat tab). The user's questions
// and the replies are ChatMessage records of the transcript; each reply is
// streamed from the chat provider chosen for the transcript
// (chatProviderConfigID, else the user's default chat configuration, else
// the local model server), with the transcript's segments as context.
//
// - send() refuses a blank text and a send while one is under way
//   (isSendingChatMessage is raised before anything is awaited). The
//   question is stored at once; the reply grows in inProgressContent and is
//   stored when it completes, or with what came when the stream ends early.
// - A provider that is not available shows "no provider configured" and, where
//   it can be opened, a way to the settings; nothing canned is ever stored.
// - A failure keeps the partial reply, shows a message and is reported as
//   "error_occurred"; cancel() stores the partial reply marked "[Cancelled]".
// - regenerate() asks the last question again, reusing the stored question;
//   the old reply is replaced only when the new one completes.
// - clear() deletes the transcript's chat; a reply still streaming is
//   cancelled first and stores nothing (the tab disables Clear meanwhile).
// - costLine prices the next message (the draft) with the provider that will
//   answer it: the configuration the router picks for the transcript. A
//   provider without a price (the local model server, a free or unknown
//   model) shows no line. sendDraft() holds a message estimated strictly
//   above "ai.cost.softWarningThreshold" for confirmation: confirmCost()
//   sends the held text, cancelCostWarning() keeps the draft.
// Destroying the view model cancels a running reply. Main thread only.

#include "Corvane/Screens/Insights/TranscriptInsightsServices.h"
#include "Integrations/LanguageModels/Contracts/ChatTurn.h"
#include "Integrations/LanguageModels/Pricing/CostEstimate.h"
#include "Integrations/LanguageModels/Pricing/PricingTable.h"
#include "Models/ChatMessage.h"
#include "Platform/Cancellation.h"
#include "Platform/Store/PersistentIdentifier.h"
#include "Platform/ViewModel/RecordListModel.h"
#include "Platform/ViewModel/RowListModel.h"
#include "Platform/ViewModel/ViewModel.h"

#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace Corvane {

class ChatError;
class ModelContext;
class ProviderConfig;
class Segment;
class Transcript;
class UserDefaults;

class TranscriptChatViewModel : public Corvane::ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the transcript page")
    Q_PROPERTY(Corvane::RowListModel *messages READ messages CONSTANT FINAL)
    Q_PROPERTY(bool isSendingChatMessage READ isSendingChatMessage NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool isStreamingChat READ isStreamingChat NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString inProgressContent READ inProgressContent NOTIFY inProgressContentChanged FINAL)
    Q_PROPERTY(QString inProgressStyledText READ inProgressStyledText NOTIFY inProgressContentChanged FINAL)
    Q_PROPERTY(QString chatErrorMessage READ chatErrorMessage NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool isProviderMissing READ isProviderMissing NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool canOpenSettings READ canOpenSettings CONSTANT FINAL)
    Q_PROPERTY(bool canRegenerate READ canRegenerate NOTIFY stateChanged FINAL)
    Q_PROPERTY(Corvane::RowListModel *providers READ providers CONSTANT FINAL)
    Q_PROPERTY(QString providerTitle READ providerTitle NOTIFY providerChanged FINAL)
    Q_PROPERTY(QString draft READ draft WRITE setDraft NOTIFY draftChanged FINAL)
    Q_PROPERTY(QString costLine READ costLine NOTIFY costChanged FINAL)
    Q_PROPERTY(bool isShowingCostWarning READ isShowingCostWarning NOTIFY costChanged FINAL)

public:
    static inline const QString instruction = QStringLiteral(
        "You are a research assistant helping the user understand a transcript. Answer their questions concisely "
        "and accurately, using only information from the transcript below. If the transcript doesn't contain the "
        "answer, say so directly.");

    TranscriptChatViewModel(ModelContext &context, UserDefaults &defaults, PersistentIdentifier transcript,
                            TranscriptInsightsServices services, QObject *parent = nullptr);
    ~TranscriptChatViewModel() override;

    // Rows "messageId", "isUser", "content", "styledText" (answers through
    // the inline-only renderer), oldest first; follows every save.
    RowListModel *messages() { return &m_messages; }
    bool isSendingChatMessage() const { return m_sending; }
    bool isStreamingChat() const { return m_streaming; }
    QString inProgressContent() const { return m_inProgress; }
    QString inProgressStyledText() const;
    QString chatErrorMessage() const { return m_errorText; }
    bool isProviderMissing() const { return m_providerMissing; }
    bool canOpenSettings() const { return bool(m_services.openProviderSettings); }
    bool canRegenerate() const;
    // Rows "configId", "title", "isEnabled", "isChecked": the default first.
    RowListModel *providers() { return &m_providers; }
    QString providerTitle() const;
    QString draft() const { return m_draft; }
    void setDraft(const QString &text);
    // The price of sending the draft with the provider that answers; none
    // for a blank draft or a provider without a price.
    std::optional<CostEstimate> sendEstimate() const;
    // "≈ $0.0123", or empty without an estimate.
    QString costLine() const;
    bool isShowingCostWarning() const { return m_pendingSend.has_value(); }

    // True when the text was taken (not blank, nothing under way).
    Q_INVOKABLE bool send(const QString &text);
    // Sends the draft, or holds it for confirmation when it costs more than
    // the threshold. True when it was sent (the view then empties the draft).
    Q_INVOKABLE bool sendDraft();
    // Sends the text held by the cost warning; true when it was taken.
    Q_INVOKABLE bool confirmCost();
    Q_INVOKABLE void cancelCostWarning();
    Q_INVOKABLE void cancel();
    Q_INVOKABLE void regenerate();
    Q_INVOKABLE void clear();
    Q_INVOKABLE void copyMessage(const QString &messageId);
    // An empty id goes back to the default chat provider.
    Q_INVOKABLE void chooseProvider(const QString &configId);
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void openSettings();

    // The transcript's messages, oldest first.
    std::vector<std::shared_ptr<ChatMessage>> conversation() const;
    static QString systemPrompt(const Transcript &transcript);
    static QString failureText(const ChatError &error);

Q_SIGNALS:
    void stateChanged();
    void inProgressContentChanged();
    void providerChanged();
    void draftChanged();
    void costChanged();

private:
    void startReply(const QString &question, QList<ChatTurn> turns, std::shared_ptr<ChatMessage> replacing);
    QCoro::Task<void> reply(QString question, QList<ChatTurn> turns, std::shared_ptr<ChatMessage> replacing,
                            CancellationToken token);
    std::shared_ptr<Transcript> transcript() const;
    void storeReply(const QString &content, const std::shared_ptr<ChatMessage> &replacing);
    void fail(const ChatError &error, const std::shared_ptr<ChatMessage> &replacing);
    void finish();
    bool save(const char *note);
    void setInProgress(const QString &text);
    void setError(const QString &text, bool providerMissing = false);
    void publishProviders();
    void priceNextMessage();
    QCoro::Task<void> readPricing(CancellationToken token, int generation);

    ModelContext &m_context;
    UserDefaults &m_defaults;
    PersistentIdentifier m_record;
    TranscriptInsightsServices m_services;
    RecordListModel m_messages;
    RowListModel m_providers;
    std::vector<std::shared_ptr<ProviderConfig>> m_configs;
    bool m_sending = false;
    bool m_streaming = false;
    // The chat was cleared while the reply streamed: it is not stored.
    bool m_discardReply = false;
    QString m_inProgress;
    QString m_errorText;
    bool m_providerMissing = false;
    std::unique_ptr<CancellationSource> m_reply;
    QString m_draft;
    // The price of the provider that answers next; none when it is free.
    std::optional<PricingTable> m_pricing;
    int m_pricingGeneration = 0;
    std::optional<QString> m_pendingSend;
};

} // namespace Corvane
