/*
 * Downloads the live-captions streaming model in the background and registers it in the index.
 * start() launches run(), which wraps prefetch() and clears the running flag at its end.
 * prefetch() goes from the cheapest check to the dearest: host, installed rows, catalog, then the
 * download stream, whose completion leads through registerDownload() to finish(). Failures do not
 * leave the coroutine as exceptions when they come from reading the index, reading the catalog or
 * registering; they become a failed state and an analytics event. The object may be destroyed
 * during an await, so members are touched afterwards only once a QPointer has been checked.
 */
#include "Transcription/SpeechModels/StreamingModelPrefetcher.h"

#include "Platform/Analytics/AnalyticsClient.h"
#include "Platform/UserDefaults.h"
#include "Transcription/SpeechModels/LiveCaptionsSettings.h"
#include "Transcription/SpeechModels/ModelCatalog.h"
#include "Transcription/SpeechModels/ModelDownloader.h"
#include "Transcription/SpeechModels/ModelStore.h"

#include <exception>

namespace Corvane {

namespace {

QString describe(const std::exception &error)
{
    return QString::fromUtf8(error.what());
}

} // namespace

StreamingModelPrefetcher::StreamingModelPrefetcher(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_log(Logger::make(QStringLiteral("StreamingModelPrefetcher")))
{
}

StreamingModelPrefetcher::~StreamingModelPrefetcher() = default;

void StreamingModelPrefetcher::start()
{
    // The flag covers a run in progress, and the state covers one that has ended: completed,
    // skipped and failed are all past idle, so a further start() does nothing.
    if (m_running || m_state.kind != StreamingModelPrefetchState::Kind::idle) {
        m_log.debug(u"start() ignored — already running or past idle.");
        return;
    }
    // Must come before run(): a QCoro task starts at once and may finish before returning, for
    // example on an unsupported host. Setting the flag afterwards would leave it true for good.
    setRunning(true);
    // The task is dropped on purpose; the coroutine keeps running without it and reports through
    // the state and running signals.
    [[maybe_unused]] auto task = run(QPointer(this));
}

QCoro::Task<void> StreamingModelPrefetcher::run(QPointer<StreamingModelPrefetcher> self)
{
    if (!self)
        co_return;
    // The prefetcher stays alive while its work runs: its owner (the service
    // container) outlives it; a prefetcher released mid-run ends at the next step.
    co_await self->prefetch();
    if (self)
        self->setRunning(false);
}

QCoro::Task<void> StreamingModelPrefetcher::prefetch()
{
    using State = StreamingModelPrefetchState;
    // Lives in the coroutine frame, not in the object, so it can still be read after the object is
    // gone. Even the log handle is a member and needs this check first after an await.
    const QPointer<StreamingModelPrefetcher> self(this);
    if (!m_services.isCapableHost) {
        m_log.info(u"Skipping streaming-model prefetch — this host cannot run the on-device engine.");
        setState(State::skipped(State::SkipReason::unsupportedHost));
        captureSkipped(State::SkipReason::unsupportedHost, {});
        co_return;
    }
    setState(State::preparing());
    // Resolved once and kept for the whole run, so a settings change during an await cannot make
    // the installed check and the catalog search look for different variants.
    const QString variant = LiveCaptionsSettings::resolvedStreamingVariant(m_services.chipFamily, m_services.defaults);

    ModelStore::Rows installed;
    try {
        installed = co_await m_services.modelStore.installedModels();
    } catch (const std::exception &error) {
        if (!self)
            co_return;
        failReading(QStringLiteral("installedModels()"), variant, describe(error));
        co_return;
    }
    if (!self)
        co_return;
    // Checked before the catalog is read, so an installed model costs neither a catalog request
    // nor a download.
    for (const auto &model : installed) {
        if (model && model->variantID() == variant) {
            m_log.info(u"Streaming variant %1 already installed — prefetch is a no-op.", pub(variant));
            setState(State::skipped(State::SkipReason::alreadyInstalled));
            captureSkipped(State::SkipReason::alreadyInstalled, variant);
            co_return;
        }
    }

    std::vector<ModelCatalogEntry> catalog;
    try {
        catalog = co_await m_services.modelCatalog.availableModels();
    } catch (const std::exception &error) {
        if (!self)
            co_return;
        failReading(QStringLiteral("Catalog"), variant, describe(error));
        co_return;
    }
    if (!self)
        co_return;
    const auto found = std::find_if(catalog.begin(), catalog.end(),
                                    [&](const ModelCatalogEntry &entry) { return entry.variantID == variant; });
    if (found == catalog.end()) {
        m_log.error(u"Catalog has no entry for streaming variant %1; skipping prefetch.", pub(variant));
        setState(State::skipped(State::SkipReason::catalogMissingVariant));
        captureSkipped(State::SkipReason::catalogMissingVariant, variant);
        co_return;
    }
    const ModelCatalogEntry entry = *found;

    m_log.info(u"Prefetching streaming model %1 (~%2 MB) in the background.", pub(variant), pub(entry.sizeMB));
    capture(QStringLiteral("live_captions_streaming_model_prefetch_started"),
            {{QStringLiteral("variant_id"), variant}, {QStringLiteral("size_mb"), qint64(entry.sizeMB)}});
    // Shows the downloading state before the first event arrives. A first progress event of 0.0
    // then equals this state and emits no signal.
    setState(State::downloading(0.0, entry.displayName));

    ModelDownloadStream stream = m_services.modelDownloader.download(entry);
    // Takes one event at a time. Progress goes round the loop again; completed, failed and
    // cancelled each end the run.
    while (true) {
        std::optional<ModelDownloadEvent> event = co_await stream.next();
        if (!self || !event)
            co_return; // a stream that ends without a terminal event leaves the state as it is
        if (const auto *progress = std::get_if<ModelDownload::Progress>(&*event)) {
            setState(State::downloading(progress->fraction, entry.displayName));
        } else if (const auto *completed = std::get_if<ModelDownload::Completed>(&*event)) {
            // Awaited inside the run, so the running flag stays true until the model is
            // registered. Nothing of this object is touched after it, as registerDownload() makes
            // its own lifetime checks.
            co_await registerDownload(entry, completed->folder);
            co_return;
        } else if (const auto *failed = std::get_if<ModelDownload::Failed>(&*event)) {
            m_log.error(u"Streaming-model prefetch failed for %1: %2. On-demand prereq gate remains the fallback.",
                        pub(variant), pub(failed->message));
            setState(State::failed(failed->message));
            captureFailed(variant, failed->message);
            co_return;
        } else if (std::holds_alternative<ModelDownload::Cancelled>(*event)) {
            m_log.notice(u"Streaming-model prefetch cancelled for %1.", pub(variant));
            // Back to idle rather than failed: start() accepts only idle, so a cancelled prefetch
            // can be started again once the running flag is cleared.
            setState(State::idle());
            co_return;
        }
    }
}

// Takes the entry and folder by value, so the coroutine owns them across the await.
QCoro::Task<void> StreamingModelPrefetcher::registerDownload(ModelCatalogEntry entry, QUrl folder)
{
    const QPointer<StreamingModelPrefetcher> self(this);
    // The ModelStoreError handler has to stand before the general one, which would otherwise catch
    // duplicateVariant too and report it as a failure.
    try {
        co_await m_services.modelStore.registerModel(entry, folder);
    } catch (const ModelStoreError &error) {
        if (!self)
            co_return;
        // The variant was not in the index when the run began, but another caller can register it
        // while the download is under way. The model is then installed as wanted, so the run
        // finishes as completed.
        if (error.code() == ModelStoreErrorCode::duplicateVariant) {
            m_log.notice(u"register() saw duplicate variant %1 during prefetch; treating as success.",
                         pub(error.detail()));
            finish(entry, folder);
            co_return;
        }
        m_log.error(u"register() failed during prefetch for %1: %2. Falling back to the on-demand prereq gate.",
                    pub(entry.variantID), pub(describe(error)));
        setState(StreamingModelPrefetchState::failed(describe(error)));
        captureFailed(entry.variantID, describe(error));
        co_return;
    } catch (const std::exception &error) {
        if (!self)
            co_return;
        m_log.error(u"register() failed during prefetch for %1: %2. Falling back to the on-demand prereq gate.",
                    pub(entry.variantID), pub(describe(error)));
        setState(StreamingModelPrefetchState::failed(describe(error)));
        captureFailed(entry.variantID, describe(error));
        co_return;
    }
    if (!self)
        co_return;
    m_log.info(u"Streaming model %1 registered via background prefetch.", pub(entry.variantID));
    finish(entry, folder);
}

// The common end of a fresh registration and a duplicate one. The state is set before the callback
// runs, so the callback already sees the prefetch as completed; an empty callback is skipped.
void StreamingModelPrefetcher::finish(const ModelCatalogEntry &entry, const QUrl &folder)
{
    capture(QStringLiteral("live_captions_streaming_model_prefetch_completed"),
            {{QStringLiteral("variant_id"), entry.variantID}});
    setState(StreamingModelPrefetchState::completed(entry.variantID));
    if (m_services.onDownloadCompleted)
        m_services.onDownloadCompleted(PrewarmModelHandle{folder, entry.variantID});
}

// Sorts a failure text into a few fixed kinds by searching for substrings. The first group that
// matches wins, so the order matters: "Connection lost, disk full" is "network", while "No space
// left on device" reaches the fourth group and is "disk". The text is lowercased first, so a
// needle must be lower case to match at all.
QString StreamingModelPrefetcher::errorKind(const QString &failureText)
{
    const QString text = failureText.toLower();
    const auto containsAny = [&](std::initializer_list<const char *> needles) {
        for (const char *needle : needles) {
            if (text.contains(QLatin1String(needle)))
                return true;
        }
        return false;
    };
    if (containsAny({"over-cap"}))
        return QStringLiteral("over_cap");
    if (containsAny({"cancel"}))
        return QStringLiteral("cancelled");
    if (containsAny({"network", "connection", "internet"}))
        return QStringLiteral("network");
    if (containsAny({"disk", "space", "no such file"}))
        return QStringLiteral("disk");
    return QStringLiteral("unknown");
}

// Compares the whole state, not just its kind: progress from 0.4 to 0.5 emits a signal, a repeated
// 0.5 does not. The member is assigned before the signal, so a slot that reads the state gets the
// new one.
void StreamingModelPrefetcher::setState(StreamingModelPrefetchState state)
{
    if (state == m_state)
        return;
    m_state = std::move(state);
    Q_EMIT stateChanged();
}

void StreamingModelPrefetcher::setRunning(bool running)
{
    if (running == m_running)
        return;
    // Set before the signal, so a slot that calls start() from runningChanged finds the flag
    // already true and is ignored.
    m_running = running;
    Q_EMIT runningChanged();
}

void StreamingModelPrefetcher::capture(const QString &event, const AnalyticsProperties &props)
{
    // Analytics is optional; without a client the event is dropped and the prefetch goes on
    // unchanged.
    if (m_services.analytics)
        m_services.analytics->capture(event, props);
}

void StreamingModelPrefetcher::captureSkipped(StreamingModelPrefetchState::SkipReason reason, const QString &variant)
{
    AnalyticsProperties props{{QStringLiteral("reason"), rawValue(reason)}};
    // On an unsupported host the run ends before a variant is resolved, so the event then carries
    // the reason alone.
    if (!variant.isEmpty())
        props.emplace(QStringLiteral("variant_id"), variant);
    capture(QStringLiteral("live_captions_streaming_model_prefetch_skipped"), props);
}

// Shared end for a failed read of the index or the catalog. The caller must have checked that the
// object still exists and must return afterwards.
void StreamingModelPrefetcher::failReading(const QString &what, const QString &variant, const QString &failure)
{
    m_log.error(u"%1 read failed during prefetch: %2. Falling back to the on-demand prereq gate.", pub(what),
                pub(failure));
    setState(StreamingModelPrefetchState::failed(failure));
    captureFailed(variant, failure);
}

void StreamingModelPrefetcher::captureFailed(const QString &variant, const QString &failure)
{
    // Sends the kind in place of the failure text, which can hold details such as local paths; the
    // full text stays in the state and the log.
    capture(QStringLiteral("live_captions_streaming_model_prefetch_failed"),
            {{QStringLiteral("variant_id"), variant}, {QStringLiteral("error_kind"), errorKind(failure)}});
}

} // namespace Corvane

#include "moc_StreamingModelPrefetcher.cpp"
