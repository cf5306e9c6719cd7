#pragma once

// The captions prerequisite window: for a missing streaming model it looks
// the model up in the catalog, downloads it, registers it, reports progress
// and failures, and hands the installed variant to the launcher, which opens
// the captions window. For a host that cannot run the engine, or a refused
// microphone, it only relays the user's choice.
//
// Guards are by state as well as by task: install() does nothing while a
// download or its registration runs or once the model is ready; cancel()
// with nothing downloading sends nothing; proceedToFeature() hands over once.
// The window going away (this view model with it) counts as closing it:
// a running download is cancelled and, unless the user went on to captions,
// the launcher forgets its pending prerequisite.

#include "Corvane/LiveCaptions/LiveCaptionsLauncher.h"
#include "Platform/Logging/Logger.h"
#include "Platform/ViewModel/ViewModel.h"
#include "Transcription/SpeechModels/ModelCatalogEntry.h"
#include "Transcription/SpeechModels/ModelDownloadEvent.h"

#include <optional>

namespace Corvane {

class LiveCaptionsPrereqWindowViewModel : public Corvane::ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the captions launcher's window")
    Q_PROPERTY(ContextKind context READ contextKind CONSTANT FINAL)
    Q_PROPERTY(InstallState installState READ installState NOTIFY installStateChanged FINAL)
    Q_PROPERTY(double progress READ progress NOTIFY installStateChanged FINAL)
    Q_PROPERTY(QString failureReason READ failureReason NOTIFY installStateChanged FINAL)
    Q_PROPERTY(QString variantDisplayName READ variantDisplayName NOTIFY catalogEntryChanged FINAL)
    Q_PROPERTY(QString sizeLabel READ sizeLabel NOTIFY catalogEntryChanged FINAL)
    Q_PROPERTY(bool canInstall READ canInstall NOTIFY catalogEntryChanged FINAL)

public:
    enum class ContextKind { MissingModel, UnsupportedHost, MicPermissionRequired };
    Q_ENUM(ContextKind)
    enum class InstallState { Idle, Downloading, Ready, Failed };
    Q_ENUM(InstallState)

    LiveCaptionsPrereqWindowViewModel(LiveCaptionsPrereqContext context, LiveCaptionsLauncher::PrereqServices services,
                                      QObject *parent = nullptr);
    ~LiveCaptionsPrereqWindowViewModel() override;

    ContextKind contextKind() const { return ContextKind(int(m_context.kind)); }
    InstallState installState() const { return m_installState; }
    double progress() const { return m_progress; }
    QString failureReason() const { return m_failureReason; }
    QString readyVariantID() const { return m_readyVariant; }
    const std::optional<ModelCatalogEntry> &catalogEntry() const { return m_catalogEntry; }
    QString variantDisplayName() const;
    QString sizeLabel() const;
    bool canInstall() const { return m_catalogEntry.has_value(); }
    bool didProceedToFeature() const { return m_didProceed; }

    Q_INVOKABLE void loadCatalogEntry();
    Q_INVOKABLE void install();
    // After a failure: back to idle, then install again.
    Q_INVOKABLE void retry();
    // The local speech models in Settings, at the missing variant.
    Q_INVOKABLE void manageInSettings();
    Q_INVOKABLE void cancel();
    Q_INVOKABLE void proceedToFeature();
    Q_INVOKABLE void openSystemSettingsForMicrophone();
    Q_INVOKABLE void handleWindowClosed();

Q_SIGNALS:
    void installStateChanged();
    void catalogEntryChanged();

private:
    static QCoro::Task<void> followDownload(QPointer<LiveCaptionsPrereqWindowViewModel> self,
                                            ModelDownloadStream stream, ModelCatalogEntry entry);
    static QCoro::Task<void> registerModel(QPointer<LiveCaptionsPrereqWindowViewModel> self, ModelCatalogEntry entry,
                                           QUrl folder);
    void setInstallState(InstallState state, double progress = 0.0, QString failure = {}, QString ready = {});
    void capture(const QString &event, const AnalyticsProperties &properties);

    LiveCaptionsPrereqContext m_context;
    LiveCaptionsLauncher::PrereqServices m_services;
    std::optional<ModelCatalogEntry> m_catalogEntry;
    InstallState m_installState = InstallState::Idle;
    double m_progress = 0.0;
    QString m_failureReason;
    QString m_readyVariant;
    bool m_installRunning = false; // a download or its registration
    bool m_didProceed = false;
    bool m_closed = false;
    Logger m_log;
};

} // namespace Corvane
