// The booth's live transcript: live recognition of the microphone while the
// memo records, turned into the four stretches the stage shows, and the
// link that installs the streaming model when there is none.
#include "Corvane/AppState/AppEvent.h"
#include "Corvane/AppState/AppEventBus.h"
#include "Corvane/App/AppSettings.h"
#include "Corvane/VoiceMemos/VoiceMemoFlow.h"
#include "Platform/Analytics/AnalyticsClient.h"
#include "Platform/CorvaneError.h"
#include "Platform/UserDefaults.h"
#include "Transcription/StreamingTranscriptionEngine.h"

namespace Corvane {

namespace {

// Only the newest stretches are ever shown; older ones are dropped.
constexpr qsizetype kKeptStretches = 8;

// Owns the engine until it has wound down, so a run can end while the
// flow goes away.
QCoro::Task<void> stopLiveEngine(std::shared_ptr<StreamingTranscriptionEngine> engine, Logger log)
{
    try {
        auto stopping = engine->stop();
        co_await std::move(stopping);
    } catch (const std::exception &error) {
        log.error(u"Stopping live recognition failed: %1", pub(errorDescription(error)));
    }
}

QString joinedText(const TranscriptionSegmentList &segments)
{
    QStringList parts;
    for (const auto &segment : segments) {
        const QString text = segment.text.trimmed();
        if (!text.isEmpty())
            parts.append(text);
    }
    return parts.join(QLatin1Char(' '));
}

} // namespace

struct VoiceMemoFlow::LiveRun
{
    // Cancelled when the run ends: its reader stops touching the flow.
    CancellationSource cancellation;
    std::shared_ptr<StreamingTranscriptionEngine> engine;
};

void VoiceMemoFlow::setLiveStatus(LiveTranscriptStatus status)
{
    assign(m_liveStatus, status, &VoiceMemoFlow::liveTranscriptStatusChanged);
}

void VoiceMemoFlow::startLiveTranscript()
{
    stopLiveTranscript();
    if (!m_services.liveTranscriber) {
        setLiveStatus(LiveTranscriptStatus::unavailable);
        return;
    }
    auto run = std::make_shared<LiveRun>();
    m_liveRun = run;
    setLiveStatus(LiveTranscriptStatus::starting);
    [[maybe_unused]] auto running = runLiveTranscript(std::move(run));
}

void VoiceMemoFlow::stopLiveTranscript()
{
    if (!m_liveRun)
        return;
    const std::shared_ptr<LiveRun> run = std::exchange(m_liveRun, nullptr);
    run->cancellation.cancel();
    if (run->engine) [[maybe_unused]]
        auto stopping = stopLiveEngine(run->engine, m_log);
    // The words stay on the stage until the memo moves on.
    m_liveTentative.clear();
    publishLiveWindow();
    setLiveStatus(LiveTranscriptStatus::off);
}

QCoro::Task<void> VoiceMemoFlow::runLiveTranscript(std::shared_ptr<LiveRun> run)
{
    QPointer<VoiceMemoFlow> self(this);
    const CancellationToken token = run->cancellation.token();
    const Logger log = m_log;
    std::shared_ptr<StreamingTranscriptionEngine> engine;
    try {
        auto choosing = m_services.liveTranscriber();
        engine = co_await std::move(choosing);
    } catch (const std::exception &error) {
        if (!token.isCancelled())
            log.error(u"Choosing live recognition failed: %1", pub(errorDescription(error)));
    }
    // Paused, finished or gone while the engine was chosen: it never starts.
    if (token.isCancelled() || !self)
        co_return;
    if (!engine) {
        log.info(u"No live recognition here: the booth shows no live transcript");
        setLiveStatus(LiveTranscriptStatus::unavailable);
        co_return;
    }
    run->engine = engine;
    TranscriptionEventStream events = engine->startStreaming(std::nullopt);
    log.info(u"Live transcript listening");
    while (true) {
        auto receiving = events.next(token);
        const std::optional<TranscriptionEvent> event = co_await std::move(receiving);
        if (!event || token.isCancelled() || !self)
            co_return;
        handleLiveEvent(*event);
        if (event->isTerminal())
            co_return;
    }
}

void VoiceMemoFlow::handleLiveEvent(const TranscriptionEvent &event)
{
    if (event.as<TranscriptionEvent::Started>()) {
        setLiveStatus(LiveTranscriptStatus::live);
        return;
    }
    if (const auto *emitted = event.as<TranscriptionEvent::SegmentEmitted>()) {
        const QString text = emitted->segment.text.trimmed();
        if (text.isEmpty())
            return;
        setLiveStatus(LiveTranscriptStatus::live);
        // The words are the user's: written only when private values are revealed.
        m_log.debug(u"Live transcript confirmed a line: %1", priv(text));
        m_liveConfirmed.append(text);
        if (m_liveConfirmed.size() > kKeptStretches)
            m_liveConfirmed.remove(0, m_liveConfirmed.size() - kKeptStretches);
        m_liveRolled = false;
        publishLiveWindow();
    } else if (const auto *tentative = event.as<TranscriptionEvent::UnconfirmedSegmentsUpdated>()) {
        m_liveTentative = joinedText(tentative->segments);
        if (!m_liveTentative.isEmpty())
            m_liveRolled = false;
        publishLiveWindow();
    } else if (const auto *failed = event.as<TranscriptionEvent::Failed>()) {
        m_log.error(u"Live recognition failed: %1", pub(failed->message));
        m_liveTentative.clear();
        publishLiveWindow();
        setLiveStatus(LiveTranscriptStatus::unavailable);
    }
}

void VoiceMemoFlow::rollLiveTranscript()
{
    m_liveRolled = true;
    publishLiveWindow();
}

void VoiceMemoFlow::clearLiveTranscript()
{
    m_liveConfirmed.clear();
    m_liveTentative.clear();
    m_liveRolled = false;
    assign(m_liveWindow, LiveTranscriptWindow{}, &VoiceMemoFlow::liveTranscriptWindowChanged);
}

// The newest stretch is `current`: the words still being recognised, else
// the last confirmed segment (nothing right after a new take); the three
// confirmed stretches before it are `dim`, `faint` and `ghost`.
void VoiceMemoFlow::publishLiveWindow()
{
    QStringList older = m_liveConfirmed;
    LiveTranscriptWindow window;
    if (!m_liveTentative.isEmpty())
        window.current = m_liveTentative;
    else if (!m_liveRolled && !older.isEmpty())
        window.current = older.takeLast();
    const qsizetype n = older.size();
    if (n >= 1)
        window.dim = older.at(n - 1);
    if (n >= 2)
        window.faint = older.at(n - 2);
    if (n >= 3)
        window.ghost = older.at(n - 3);
    if (window == m_liveWindow)
        return;
    const qsizetype words = window.current.split(QLatin1Char(' '), Qt::SkipEmptyParts).size();
    assign(m_liveWindow, window, &VoiceMemoFlow::liveTranscriptWindowChanged);
    m_log.debug(u"Live transcript shows %1 words in its newest line", pub(words));
}

void VoiceMemoFlow::installStreamingModel()
{
    static const Logger boothLog = Logger::make(QStringLiteral("VoiceMemoBooth"));
    boothLog.info(u"Live transcript install link tapped — entry_point=voiceMemoBooth");
    if (m_services.analytics)
        m_services.analytics->capture(QStringLiteral("live_transcript_install_link_tapped"),
                                      {{QStringLiteral("entry_point"), QStringLiteral("voiceMemoBooth")}});
    // The streaming model is downloaded in the local-models settings; the
    // memo keeps recording meanwhile.
    m_services.defaults.setValue(AppSettings::settingsLastCategory, QStringLiteral("localModels"));
    if (!m_services.appEventBus)
        return;
    // Opened at the variant itself, shown and highlighted, rather than at a
    // pane that recommends some other model.
    const QString variant = m_services.streamingVariant ? m_services.streamingVariant() : QString();
    if (variant.isEmpty())
        m_services.appEventBus->post(AppEvent::openSettings(SettingsCategory::localModels));
    else
        m_services.appEventBus->post(AppEvent::openLocalModelsForVariant(variant));
}

} // namespace Corvane
