#pragma once

// The translation tab of one transcript: its text beside a translation into
// a target language, with the provider and the target the user picks.
//
// - The providers offered are the ones that can serve now (the router's
//   filled slots); with none the tab says so and nothing is translated.
// - Targets are the chosen provider's own list (DeepL's languages; the
//   on-device speech model translates into English only). A target the list
//   lacks is snapped: the system language, then a regional form of it, then
//   English, then the list's first.
// - A translation is stored as a translated copy (TranslationSiblings): one
//   segment per source segment with the source's times, so captions follow
//   it. A stored copy for the target is shown instead of translating again.
//   The speech model translates the recording's audio (for a meeting, the
//   mix of both sides).
// - A DeepL translation whose estimated cost is above the threshold setting
//   (0.5 USD when never set) waits for the user's confirmation.
// - The running flag is raised before the first wait, so a second request
//   while one runs is refused. A failed translation or save shows why and
//   leaves nothing stored.

#include "Translation/TranslationCostEstimate.h"
#include "Translation/TranslationLanguage.h"
#include "Translation/TranslationProviderKind.h"
#include "Platform/Logging/Logger.h"
#include "Platform/ViewModel/RowListModel.h"
#include "Platform/ViewModel/ViewModel.h"

#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

namespace Corvane {

class ModelContext;
class Transcript;
class TranslationCostEstimator;
class TranslationProvider;
class TranslationProviderRouter;
class UserDefaults;

class TranscriptTranslationViewModel : public Corvane::ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the application")
    // The providers that can serve: kind (raw value), label.
    Q_PROPERTY(Corvane::RowListModel *providers READ providers CONSTANT FINAL)
    Q_PROPERTY(QString providerKind READ providerKindName WRITE setProviderKindName NOTIFY providerChanged FINAL)
    Q_PROPERTY(bool hasProvider READ hasProvider NOTIFY providerChanged FINAL)
    // The chosen provider's targets: code, label.
    Q_PROPERTY(Corvane::RowListModel *targets READ targets CONSTANT FINAL)
    Q_PROPERTY(QString targetLanguage READ targetLanguage WRITE setTargetLanguage NOTIFY targetChanged FINAL)
    Q_PROPERTY(QString targetLanguageName READ targetLanguageName NOTIFY targetChanged FINAL)
    Q_PROPERTY(QString sourceText READ sourceText CONSTANT FINAL)
    Q_PROPERTY(QString sourceLanguageName READ sourceLanguageName CONSTANT FINAL)
    Q_PROPERTY(bool hasTranslation READ hasTranslation NOTIFY translationChanged FINAL)
    Q_PROPERTY(QString translatedText READ translatedText NOTIFY translationChanged FINAL)
    Q_PROPERTY(QString translationError READ translationError NOTIFY translationChanged FINAL)
    Q_PROPERTY(bool isTranslating READ isTranslating NOTIFY isTranslatingChanged FINAL)
    Q_PROPERTY(bool isShowingCostWarning READ isShowingCostWarning NOTIFY costChanged FINAL)
    Q_PROPERTY(QString costWarningText READ costWarningText NOTIFY costChanged FINAL)
    Q_PROPERTY(bool canOpenSettings READ canOpenSettings CONSTANT FINAL)
    // The footer's caption of what a translation costs with the shown
    // provider: for DeepL, once estimated, what the free tier covers or what
    // it costs beyond it (its symbol "leaf" or "dollarsign.circle"; pressing
    // it opens the translation settings); for Whisper, that it runs on this
    // machine ("checkmark.shield"); empty otherwise.
    Q_PROPERTY(QString costCaption READ costCaption NOTIFY costChanged FINAL)
    Q_PROPERTY(QString costCaptionSymbol READ costCaptionSymbol NOTIFY costChanged FINAL)
    Q_PROPERTY(bool costCaptionIsPaid READ costCaptionIsPaid NOTIFY costChanged FINAL)
    Q_PROPERTY(bool costCaptionOpensSettings READ costCaptionOpensSettings NOTIFY costChanged FINAL)

public:
    struct Services
    {
        ModelContext &context;
        UserDefaults &defaults;
        std::shared_ptr<TranslationProviderRouter> router;
        // None: nothing is priced, so nothing asks for confirmation.
        std::shared_ptr<TranslationCostEstimator> estimator;
        // Opens the translation settings; empty where there are none.
        std::function<void()> openSettings{};
    };

    TranscriptTranslationViewModel(Services services, std::shared_ptr<Transcript> transcript,
                                   QObject *parent = nullptr);
    ~TranscriptTranslationViewModel() override;

    RowListModel *providers() { return &m_providers; }
    std::optional<TranslationProviderKind> providerKind() const;
    QString providerKindName() const;
    void setProviderKindName(const QString &kind);
    bool hasProvider() const { return providerKind().has_value(); }
    RowListModel *targets() { return &m_targets; }
    QString targetLanguage() const { return m_target.bcp47; }
    void setTargetLanguage(const QString &code);
    QString targetLanguageName() const { return m_target.displayName; }
    QString sourceText() const;
    QString sourceLanguageName() const;
    bool hasTranslation() const { return m_translated.has_value(); }
    QString translatedText() const { return m_translated.value_or(QString()); }
    QString translationError() const { return m_error; }
    bool isTranslating() const { return m_translating; }
    bool isShowingCostWarning() const { return m_costWarning.has_value(); }
    QString costWarningText() const;
    QString costCaption() const;
    QString costCaptionSymbol() const;
    bool costCaptionIsPaid() const;
    bool costCaptionOpensSettings() const;
    // Estimates what translating the transcript with the shown provider
    // would cost (DeepL only; nothing without an estimator).
    void refreshCostEstimate();

    // Puts a target the provider offers in place of one it does not.
    void snapTargetLanguage(const QString &systemLanguage);
    // Snaps to the system's language, then shows the stored copy or
    // translates (as view-model work).
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void confirmCostWarning();
    Q_INVOKABLE void cancelCostWarning();
    bool canOpenSettings() const { return static_cast<bool>(m_services.openSettings); }
    // The translation settings (providers, the DeepL key, the threshold).
    Q_INVOKABLE void openSettings();
    // Puts a column's text on the desktop's clipboard.
    Q_INVOKABLE void copyText(const QString &text);
    // One run; `confirmed` skips the cost check.
    QCoro::Task<void> translate(bool confirmed = false);

Q_SIGNALS:
    void providerChanged();
    void targetChanged();
    void translationChanged();
    void isTranslatingChanged();
    void costChanged();

private:
    std::shared_ptr<TranslationProvider> provider() const;
    QList<TranslationLanguage> offeredTargets() const;
    void publishProviders();
    void publishTargets();
    void setTranslating(bool value);
    void showResult(std::optional<QString> text, const QString &error);
    bool showStoredCopy();

    Services m_services;
    std::shared_ptr<Transcript> m_transcript;
    std::optional<TranslationProviderKind> m_chosenKind;
    TranslationLanguage m_target = TranslationLanguage::english();
    std::optional<QString> m_translated;
    QString m_error;
    bool m_translating = false;
    std::optional<TranslationCostEstimate> m_costWarning;
    std::optional<TranslationCostEstimate> m_costEstimate;
    RowListModel m_providers;
    RowListModel m_targets;
    Logger m_log;
};

} // namespace Corvane
