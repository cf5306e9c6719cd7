/*
 * Takes one missing model from catalog lookup to a registered install and reports progress through
 * a single install state. loadCatalogEntry() must have found the entry before install() can
 * download; install() then starts followDownload(), which turns stream events into states and
 * passes a finished folder to registerModel(). Both are static coroutines that hold a guarded
 * pointer and check it after a wait, since they can outlast the view model. proceedToFeature() or
 * handleWindowClosed() tells the launcher how the window ended.
 */
#include "Corvane/Screens/Models/StreamingModelPrereqViewModel.h"

#include "Platform/Analytics/AnalyticsClient.h"
#include "Transcription/SpeechModels/ModelCatalog.h"
#include "Transcription/SpeechModels/ModelDownloader.h"
#include "Transcription/SpeechModels/ModelStore.h"
#include "Transcription/SpeechModels/ModelStoreError.h"
#include "Transcription/SpeechModels/StreamingModelPrefetcher.h"

#include <cmath>

namespace Corvane {

// The log is made from m_flavour, since the parameter has been moved from by then. This holds
// because the class declares m_flavour before m_log, and members are built in declaration order.
StreamingModelPrereqViewModel::StreamingModelPrereqViewModel(QString missingVariant, bool asksForMicrophone,
                                                             Services services, Flavour flavour, QObject *parent)
    : ViewModel(parent)
    , m_variant(std::move(missingVariant))
    , m_asksForMicrophone(asksForMicrophone)
    , m_services(std::move(services))
    , m_flavour(std::move(flavour))
    , m_log(Logger::make(m_flavour.logCategory))
{
}

StreamingModelPrereqViewModel::~StreamingModelPrereqViewModel()
{
    // Covers a window destroyed without a close call; after an earlier one this does nothing. It
    // runs here while the services and the log still exist.
    handleWindowClosed();
}

QString StreamingModelPrereqViewModel::variantDisplayName() const
{
    if (!isMissingModel())
        return {};
    if (m_catalogEntry)
        return m_catalogEntry->displayName;
    // Until the entry is there, or when the catalog has none, the bare ID stands in:
    // "openai_whisper-small" shows as "small".
    return QString(m_variant).remove(QStringLiteral("openai_whisper-"));
}

QString StreamingModelPrereqViewModel::sizeLabel() const
{
    if (!m_catalogEntry)
        return {};
    return QStringLiteral("~%1 MB").arg(m_catalogEntry->sizeMB);
}

void StreamingModelPrereqViewModel::loadCatalogEntry()
{
    if (!isMissingModel())
        return;
    const QString variant = m_variant;
    run([&catalog = m_services.modelCatalog] { return catalog.availableModels(); },
        [this, variant](std::vector<ModelCatalogEntry> entries) {
            std::optional<ModelCatalogEntry> found;
            for (const auto &entry : entries) {
                if (entry.variantID == variant) {
                    found = entry;
                    break;
                }
            }
            if (!found)
                m_log.error(u"Catalog has no entry for variant %1; body will fall back to the bare variant ID.",
                            pub(variant));
            // A model that is no longer listed clears the earlier entry, which turns canInstall()
            // off again; a fetch that fails, below, keeps it.
            if (found != m_catalogEntry) {
                m_catalogEntry = found;
                Q_EMIT catalogEntryChanged();
            }
        },
        [this](const std::exception &error) {
            m_log.error(u"Failed to fetch catalog entries: %1. Body falls back to the bare variant ID.",
                        pub(QString::fromUtf8(error.what())));
        });
}

void StreamingModelPrereqViewModel::install()
{
    if (m_installRunning) {
        m_log.info(u"install() called while already running; ignoring.");
        return;
    }
    if (!isMissingModel()) {
        m_log.info(u"install() called with non-missing-model context; ignoring.");
        return;
    }
    if (m_installState == InstallState::Ready) {
        m_log.info(u"install() called with the model already installed; ignoring.");
        return;
    }
    // Failing here rather than returning gives the window a reason to show. retry() ends here
    // again until loadCatalogEntry() has found the entry.
    if (!m_catalogEntry) {
        m_log.error(u"install() called before catalog resolved; falling back to .failed.");
        setInstallState(InstallState::Failed, 0.0, m_flavour.catalogUnreadable);
        return;
    }
    setInstallState(InstallState::Downloading, 0.0);
    capture(m_flavour.analyticsPrefix + QStringLiteral("_streaming_model_install_started"),
            {{QStringLiteral("variant_id"), m_variant},
             {QStringLiteral("size_mb"), qint64(m_catalogEntry->sizeMB)}});
    m_log.info(u"Beginning install for %1.", pub(m_variant));
    // Raised before the coroutine is made, because a QCoro task starts running at once and may
    // lower the flag itself. Dropping the task object doesn't stop the coroutine.
    m_installRunning = true;
    [[maybe_unused]] auto task = followDownload(QPointer(this), m_services.modelDownloader.download(*m_catalogEntry),
                                                *m_catalogEntry);
}

QCoro::Task<void> StreamingModelPrereqViewModel::followDownload(QPointer<StreamingModelPrereqViewModel> self,
                                                                    ModelDownloadStream stream, ModelCatalogEntry entry)
{
    while (true) {
        std::optional<ModelDownloadEvent> event = co_await stream.next();
        if (!self)
            co_return; // dropping the stream cancels the download
        if (!event) {
            self->m_installRunning = false;
            co_return;
        }
        if (const auto *progress = std::get_if<ModelDownload::Progress>(&*event)) {
            // std::clamp would let a NaN through, and progressPercent() can't turn one into an
            // int. So 1.2 becomes 1.0, while NaN and infinity become 0.0.
            const double fraction = std::isfinite(progress->fraction) ? std::clamp(progress->fraction, 0.0, 1.0) : 0.0;
            self->setInstallState(InstallState::Downloading, fraction);
        } else if (const auto *completed = std::get_if<ModelDownload::Completed>(&*event)) {
            // The entry and folder are passed by value, so the new coroutine has its own.
            // m_installRunning stays up and the state stays Downloading until registering is over.
            co_await registerModel(self, entry, completed->folder);
            co_return;
        } else if (const auto *failed = std::get_if<ModelDownload::Failed>(&*event)) {
            self->m_log.error(u"Install failed for %1: %2", pub(entry.variantID), pub(failed->message));
            self->capture(self->m_flavour.analyticsPrefix + QStringLiteral("_streaming_model_install_failed"),
                          {{QStringLiteral("variant_id"), entry.variantID},
                           {QStringLiteral("reason"), StreamingModelPrefetcher::errorKind(failed->message)}});
            // Lowered before the state is announced, so that a handler of installStateChanged that
            // calls retry() isn't turned away by install().
            self->m_installRunning = false;
            self->setInstallState(InstallState::Failed, 0.0, failed->message);
            co_return;
        } else if (std::holds_alternative<ModelDownload::Cancelled>(*event)) {
            self->m_log.notice(u"Install cancelled for %1.", pub(entry.variantID));
            self->m_installRunning = false;
            self->setInstallState(InstallState::Idle);
            co_return;
        }
    }
}

QCoro::Task<void> StreamingModelPrereqViewModel::registerModel(QPointer<StreamingModelPrereqViewModel> self,
                                                                   ModelCatalogEntry entry, QUrl folder)
{
    ModelStore &store = self->m_services.modelStore;
    // The outcome is only noted inside the try, so that one check of self below covers success and
    // both kinds of failure before any member is touched.
    std::optional<QString> failure;
    std::optional<QString> duplicate;
    try {
        co_await store.registerModel(entry, folder);
    } catch (const ModelStoreError &error) {
        if (error.code() == ModelStoreErrorCode::duplicateVariant)
            duplicate = error.detail();
        else
            failure = QString::fromUtf8(error.what());
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
    }
    if (!self)
        co_return;
    self->m_installRunning = false;
    // The model is already in the store, so the user gets Ready, under the variant the store's
    // error names rather than the entry's. Prewarming isn't asked for on this path.
    if (duplicate) {
        self->m_log.notice(u"register() saw duplicate variant %1; treating as success.", pub(*duplicate));
        self->setInstallState(InstallState::Ready, 0.0, {}, *duplicate);
        co_return;
    }
    if (failure) {
        self->m_log.error(u"register() failed for %1: %2", pub(entry.variantID), pub(*failure));
        self->capture(self->m_flavour.analyticsPrefix + QStringLiteral("_streaming_model_install_failed"),
                      {{QStringLiteral("variant_id"), entry.variantID},
                       {QStringLiteral("reason"), QStringLiteral("register_failed")}});
        self->setInstallState(InstallState::Failed, 0.0, *failure);
        co_return;
    }
    self->m_log.info(u"Model %1 registered.", pub(entry.variantID));
    if (self->m_services.onPrewarmAfterInstall)
        self->m_services.onPrewarmAfterInstall(PrewarmModelHandle{folder, entry.variantID});
    self->setInstallState(InstallState::Ready, 0.0, {}, entry.variantID);
}

void StreamingModelPrereqViewModel::cancel()
{
    if (!isMissingModel())
        return;
    if (m_installState != InstallState::Downloading) {
        m_log.info(u"cancel() with no download running; nothing to cancel.");
        return;
    }
    m_log.info(u"cancel() — cancelling install for %1.", pub(m_variant));
    capture(m_flavour.analyticsPrefix + QStringLiteral("_streaming_model_install_cancelled"),
            {{QStringLiteral("variant_id"), m_variant}});
    // The state isn't changed here: it goes to Idle when the stream delivers its Cancelled event
    // to followDownload().
    m_services.modelDownloader.cancel(m_variant);
}

void StreamingModelPrereqViewModel::proceedToFeature()
{
    if (m_installState != InstallState::Ready) {
        m_log.info(u"proceedToFeature() called outside of .ready; ignoring.");
        return;
    }
    if (m_didProceed) {
        m_log.info(u"proceedToFeature() called again; the feature is already on its way.");
        return;
    }
    m_log.info(u"proceedToFeature — handing off variant %1 to the launcher.", pub(m_readyVariant));
    // Set before the callback, which may close the window: handleWindowClosed() would otherwise
    // send onCancel for a prerequisite that was met.
    m_didProceed = true;
    if (m_services.onInstallCompleted)
        m_services.onInstallCompleted(m_readyVariant);
}

void StreamingModelPrereqViewModel::openSystemSettingsForMicrophone()
{
    if (!m_asksForMicrophone) {
        m_log.error(u"openSystemSettingsForMicrophone() called in non-mic context; ignoring.");
        return;
    }
    m_log.info(u"openSystemSettingsForMicrophone() — delegating to launcher.");
    if (m_services.onOpenSystemSettings)
        m_services.onOpenSystemSettings();
}

void StreamingModelPrereqViewModel::retry()
{
    if (m_installState != InstallState::Failed)
        return;
    // Passing through Idle clears the old reason and makes a second failure with the same text a
    // change again, so setInstallState() signals it.
    setInstallState(InstallState::Idle);
    install();
}

void StreamingModelPrereqViewModel::manageInSettings()
{
    if (isMissingModel() && m_services.onManageInSettings)
        m_services.onManageInSettings(m_variant);
}

void StreamingModelPrereqViewModel::handleWindowClosed()
{
    // An explicit close followed by destruction gets here twice; the flag lets only the first
    // through, so onCancel is sent at most once.
    if (m_closed)
        return;
    m_closed = true;
    if (m_installState == InstallState::Downloading)
        cancel();
    if (!m_didProceed && m_services.onCancel)
        m_services.onCancel();
}

void StreamingModelPrereqViewModel::setInstallState(InstallState state, double progress, QString failure,
                                                        QString ready)
{
    // The four values change together under one signal. Arguments left out fall back to zero or
    // empty, so leaving Failed also clears its reason, and two progress events with the same
    // fraction signal once.
    if (state == m_installState && progress == m_progress && failure == m_failureReason && ready == m_readyVariant)
        return;
    m_installState = state;
    m_progress = progress;
    m_failureReason = std::move(failure);
    m_readyVariant = std::move(ready);
    Q_EMIT installStateChanged();
}

void StreamingModelPrereqViewModel::capture(const QString &event, const AnalyticsProperties &properties)
{
    if (m_services.analytics)
        m_services.analytics->capture(event, properties);
}

} // namespace Corvane

#include "moc_StreamingModelPrereqViewModel.cpp"
