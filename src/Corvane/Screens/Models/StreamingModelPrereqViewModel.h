#pragma once

// What the prerequisite windows of live captions and quick dictate share: for
// a missing streaming model it looks the model up in the catalog, downloads
// it, registers it, asks for it to be loaded ahead of use, reports progress
// and failures, and hands the installed variant to the launcher, which opens
// the feature. For the other reasons a window is shown it only relays the
// user's choice. Each window derives from it with its own reasons, log
// category and analytics names.
//
// Guards are by state as well as by task: install() does nothing while a
// download or its registration runs or once the model is ready; cancel()
// with nothing downloading sends nothing; proceedToFeature() hands over once.
// The window going away (this view model with it) counts as closing it:
// a running download is cancelled and, unless the user went on to the
// feature, the launcher forgets its pending prerequisite.

#include "Corvane/AppState/StreamingModelPrereqServices.h"
#include "Platform/Analytics/AnalyticsValue.h"
#include "Platform/Logging/Logger.h"
#include "Platform/ViewModel/ViewModel.h"
#include "Transcription/SpeechModels/ModelCatalogEntry.h"
#include "Transcription/SpeechModels/ModelDownloadEvent.h"

#include <QPointer>

#include <optional>

namespace Corvane {

class StreamingModelPrereqViewModel : public Corvane::ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by a prerequisite window's maker")
    Q_PROPERTY(InstallState installState READ installState NOTIFY installStateChanged FINAL)
    Q_PROPERTY(double progress READ progress NOTIFY installStateChanged FINAL)
    Q_PROPERTY(int progressPercent READ progressPercent NOTIFY installStateChanged FINAL)
    Q_PROPERTY(QString failureReason READ failureReason NOTIFY installStateChanged FINAL)
    Q_PROPERTY(QString variantDisplayName READ variantDisplayName NOTIFY catalogEntryChanged FINAL)
    Q_PROPERTY(QString sizeLabel READ sizeLabel NOTIFY catalogEntryChanged FINAL)
    Q_PROPERTY(bool canInstall READ canInstall NOTIFY catalogEntryChanged FINAL)

public:
    enum class InstallState { Idle, Downloading, Ready, Failed };
    Q_ENUM(InstallState)

    using Services = StreamingModelPrereqServices;

    // How one window names what it does.
    struct Flavour
    {
        QString logCategory;
        QString analyticsPrefix;   // "live_captions" gives "live_captions_streaming_model_install_started"
        QString catalogUnreadable; // the failure text when install() comes before the catalog entry
    };

    ~StreamingModelPrereqViewModel() override;

    InstallState installState() const { return m_installState; }
    double progress() const { return m_progress; }
    // The progress as a whole percentage, cut (0.426 shows 42).
    int progressPercent() const { return int(m_progress * 100); }
    QString failureReason() const { return m_failureReason; }
    QString readyVariantID() const { return m_readyVariant; }
    const std::optional<ModelCatalogEntry> &catalogEntry() const { return m_catalogEntry; }
    QString variantDisplayName() const;
    QString sizeLabel() const;
    bool canInstall() const { return m_catalogEntry.has_value(); }
    bool didProceedToFeature() const { return m_didProceed; }

    Q_INVOKABLE void loadCatalogEntry();
    Q_INVOKABLE void install();
    // After a failure: back to idle, then install again; in any other state nothing.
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

protected:
    // `missingVariant` is the model to install (empty when the window is
    // shown for another reason); `asksForMicrophone` when it is shown for a
    // refused microphone.
    StreamingModelPrereqViewModel(QString missingVariant, bool asksForMicrophone, Services services, Flavour flavour,
                                  QObject *parent = nullptr);

    const Services &services() const { return m_services; }
    Logger &log() { return m_log; }

private:
    static QCoro::Task<void> followDownload(QPointer<StreamingModelPrereqViewModel> self, ModelDownloadStream stream,
                                            ModelCatalogEntry entry);
    static QCoro::Task<void> registerModel(QPointer<StreamingModelPrereqViewModel> self, ModelCatalogEntry entry,
                                           QUrl folder);
    bool isMissingModel() const { return !m_variant.isEmpty(); }
    void setInstallState(InstallState state, double progress = 0.0, QString failure = {}, QString ready = {});
    void capture(const QString &event, const AnalyticsProperties &properties);

    QString m_variant;
    bool m_asksForMicrophone = false;
    Services m_services;
    Flavour m_flavour;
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
