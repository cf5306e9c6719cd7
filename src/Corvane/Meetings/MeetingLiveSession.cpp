/*
 * Turns lifecycle events from the bus into at most one current run, held in m_run. begin()
 * installs a run, waits for the previous one's engines to stop, then starts the summary and, once
 * an engine is chosen, recognition; each gets a detached reader loop. Confirmed segments travel
 * from readTranscript() through the run's segment stream to the summary engine, whose updates come
 * back through readSummary() into the stored meeting. A wait can outlast the run or the session,
 * so the cancellation token is checked after resuming, before members are touched.
 */
#include "Corvane/Meetings/MeetingLiveSession.h"

#include "Corvane/AppState/AppEventBus.h"
#include "Corvane/AppState/ShellSettings.h"
#include "Corvane/Meetings/MeetingOpenStorage.h"
#include "Models/Meeting.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/CorvaneError.h"
#include "Platform/UserDefaults.h"

#include <QPointer>

#include <exception>
#include <utility>

namespace Corvane {

// State of one capture's run. The session, begin() and both readers share ownership, so a reader
// that wakes after m_run was replaced still has a valid run and can see that it is cancelled.
struct MeetingLiveSession::Run
{
    PersistentIdentifier meeting;
    // Cancelled when the run ends: its readers stop touching the session.
    CancellationSource cancellation;
    // Filled by readTranscript(), consumed by the summary engine, and finished when the run stops.
    LiveSummarySegmentStream segments;
    std::shared_ptr<StreamingTranscriptionEngine> transcriber;
    std::shared_ptr<LiveSummaryEngine> summary;
    // The confirmed lines as the transcript shows them (trimmed, one space
    // apart), grown line by line rather than joined anew on every read.
    QString confirmed;
    // The latest guess, replaced as a whole by each update and never appended to.
    QString tentative;
    // Set only once the choice of an engine has come back empty or thrown; false while it is still
    // pending.
    bool noRecognition = false;
};

namespace {

// Owns the engines until both have stopped, so a run can be ended by a
// session that is going away.
QCoro::Task<void> stopEngines(std::shared_ptr<StreamingTranscriptionEngine> transcriber,
                              std::shared_ptr<LiveSummaryEngine> summary, Logger log)
{
    // Each engine has its own try block, so a recognition engine that throws on stop does not keep
    // the summary engine from being stopped.
    try {
        if (transcriber) {
            auto stopping = transcriber->stop();
            co_await std::move(stopping);
        }
    } catch (const std::exception &error) {
        log.error(u"Stopping live recognition failed: %1", pub(errorDescription(error)));
    }
    try {
        if (summary) {
            auto stopping = summary->stop();
            co_await std::move(stopping);
        }
    } catch (const std::exception &error) {
        log.error(u"Stopping the live summary failed: %1", pub(errorDescription(error)));
    }
}

// Trims each part, drops the blank ones and joins the rest with one space: {" Hello ", "  ",
// "there"} gives "Hello there". Spacing inside a part is left alone.
QString joinedText(const QStringList &parts)
{
    QStringList kept;
    for (const QString &part : parts) {
        const QString trimmed = part.trimmed();
        if (!trimmed.isEmpty())
            kept.append(trimmed);
    }
    return kept.join(QLatin1Char(' '));
}

} // namespace

MeetingLiveSession::MeetingLiveSession(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_dependencies(std::move(dependencies))
    , m_log(Logger::make(QStringLiteral("MeetingLiveSession")))
{
}

MeetingLiveSession::~MeetingLiveSession()
{
    // A destructor cannot await, so the stop is left to run detached: a QCoro task starts at once
    // and goes on after its Task object is dropped. stopEngines() is a free function holding the
    // engines and a logger by value, so it needs nothing from the session.
    m_alive.cancel();
    if (auto run = std::exchange(m_run, nullptr)) {
        m_log.info(u"Session closed while a run was up: stopping its engines");
        run->cancellation.cancel();
        run->segments.finish();
        [[maybe_unused]] auto stopping = stopEngines(run->transcriber, run->summary, m_log);
    }
}

void MeetingLiveSession::follow(AppEventBus &bus)
{
    [[maybe_unused]] auto following = followBus(bus, m_alive.token());
}

QCoro::Task<void> MeetingLiveSession::followBus(AppEventBus &bus, CancellationToken token)
{
    auto events = bus.subscribe();
    while (true) {
        auto receiving = events.next(token);
        const std::optional<AppEvent> event = co_await std::move(receiving);
        if (!event || token.isCancelled())
            co_return;
        const auto *lifecycle = std::get_if<AppEvent::MeetingLifecycle>(&event->payload);
        if (!lifecycle)
            continue;
        if (const auto *began = std::get_if<MeetingCaptureBegan>(&lifecycle->event)) {
            // Not awaited: the capture's end must reach a run whose engine
            // is still being chosen.
            [[maybe_unused]] auto beginning = begin(began->meetingID);
        } else if (const auto *finalized = std::get_if<MeetingCaptureFinalized>(&lifecycle->event)) {
            // Awaited, so the next event is read only after the engines have stopped. end() has
            // emptied m_run by then, and a begin() let in earlier would find no previous run to
            // wait for.
            auto ending = end(finalized->meetingID);
            co_await std::move(ending);
        } else if (const auto *failed = std::get_if<MeetingCaptureFailed>(&lifecycle->event)) {
            auto ending = end(failed->meetingID);
            co_await std::move(ending);
        }
        if (token.isCancelled())
            co_return;
    }
}

QCoro::Task<void> MeetingLiveSession::begin(PersistentIdentifier meeting)
{
    // Taken out before the first wait, so an end() arriving meanwhile cannot find the old run and
    // stop it a second time.
    std::shared_ptr<Run> previous = std::exchange(m_run, nullptr);
    if (previous) {
        m_log.info(u"A new capture replaces the live run of the last one");
        Q_EMIT runningChanged();
        Q_EMIT transcriptChanged();
    }
    std::shared_ptr<Meeting> record;
    try {
        // A read that throws leaves record null and is then handled like a meeting that is not
        // stored.
        record = m_dependencies.context.model<Meeting>(meeting);
    } catch (const std::exception &error) {
        m_log.error(u"Reading the captured meeting failed: %1", pub(errorDescription(error)));
    }
    if (!record) {
        m_log.error(u"No live run: the captured meeting is not stored");
        if (previous) {
            auto stopping = stopRun(std::move(previous));
            co_await std::move(stopping);
        }
        co_return;
    }
    if (m_dependencies.defaults)
        m_dependencies.defaults->setValue(ShellSettings::sidebarOpenLastMeetingID, MeetingOpenStorage::encode(meeting));
    // The run is this meeting's from now on, so its end always finds it.
    auto run = std::make_shared<Run>();
    run->meeting = meeting;
    m_run = run;
    Q_EMIT runningChanged();
    Q_EMIT transcriptChanged();
    const CancellationToken token = run->cancellation.token();
    const QUuid summaryID = record->id();
    if (previous) {
        // The engines are shared between runs: the old run's stop must not
        // land on the new one, so it is over before anything starts.
        auto stopping = stopRun(std::move(previous));
        co_await std::move(stopping);
        if (token.isCancelled())
            co_return;
    }

    run->summary = m_dependencies.summary ? m_dependencies.summary() : nullptr;
    if (run->summary) {
        // Started before recognition is chosen, so the summary engine is already reading the
        // stream when the first segment is sent, and runs even if no recognition engine is found.
        [[maybe_unused]] auto reading = readSummary(run, run->summary->start(run->segments, summaryID));
    } else {
        m_log.info(u"No live summary engine: the summary stays as stored");
    }

    // Kept local until the token has been checked. If the run ends during the choice, stopRun()
    // sees a null transcriber and has only the summary to stop.
    std::shared_ptr<StreamingTranscriptionEngine> transcriber;
    if (m_dependencies.transcriber) {
        try {
            auto choosing = m_dependencies.transcriber();
            transcriber = co_await std::move(choosing);
        } catch (const std::exception &error) {
            if (!token.isCancelled())
                m_log.error(u"Choosing live recognition failed: %1", pub(errorDescription(error)));
        }
    }
    // The run ended (or the session went) while the engine was chosen: it is
    // never started.
    if (token.isCancelled())
        co_return;
    if (!transcriber) {
        m_log.info(u"No live recognition here: the live transcript stays empty");
        run->noRecognition = true;
        Q_EMIT transcriptChanged();
        co_return;
    }
    // Stored before streaming starts, with no wait in between, so a later stop always finds the
    // engine that was started.
    run->transcriber = transcriber;
    m_log.info(u"Live run started");
    [[maybe_unused]] auto reading = readTranscript(run, transcriber->startStreaming(std::nullopt));
}

bool MeetingLiveSession::hearsNoWords() const
{
    return m_run && m_run->noRecognition;
}

QCoro::Task<void> MeetingLiveSession::end(PersistentIdentifier meeting)
{
    // Ignores the end of a capture whose run was already replaced: if A begins, then B, A's
    // finalized event finds B in m_run and leaves it running.
    if (!m_run || m_run->meeting != meeting)
        co_return;
    // Detached before the signals, so their listeners already see isRunning() false and an empty
    // transcript.
    auto run = std::exchange(m_run, nullptr);
    Q_EMIT runningChanged();
    Q_EMIT transcriptChanged();
    auto stopping = stopRun(std::move(run));
    co_await std::move(stopping);
}

QCoro::Task<void> MeetingLiveSession::stopRun(std::shared_ptr<Run> run)
{
    // Readers are cancelled first, so nothing late reaches the session; then the summary's input
    // is closed, and only then are the engines asked to stop.
    run->cancellation.cancel();
    run->segments.finish();
    // Copied because the session may be destroyed during the wait below; the last log line must
    // not go through a member.
    const Logger log = m_log;
    auto stopping = stopEngines(run->transcriber, run->summary, log);
    co_await std::move(stopping);
    log.info(u"Live run stopped");
}

std::optional<PersistentIdentifier> MeetingLiveSession::meeting() const
{
    return m_run ? std::optional<PersistentIdentifier>(m_run->meeting) : std::nullopt;
}

QString MeetingLiveSession::transcript() const
{
    if (!m_run)
        return {};
    // A blank tentative tail is dropped by the join, so it adds no trailing space.
    return joinedText({m_run->confirmed, m_run->tentative});
}

QCoro::Task<void> MeetingLiveSession::readTranscript(std::shared_ptr<Run> run, TranscriptionEventStream events)
{
    const CancellationToken token = run->cancellation.token();
    while (true) {
        // Nothing once the stream ends or the run is cancelled (a channel
        // answers a cancelled wait with nothing rather than throwing).
        auto receiving = events.next(token);
        const std::optional<TranscriptionEvent> event = co_await std::move(receiving);
        if (!event || token.isCancelled())
            co_return;
        if (const auto *emitted = std::get_if<TranscriptionEvent::SegmentEmitted>(&event->payload)) {
            // The words are the user's: written only when private values are revealed.
            m_log.debug(u"Live transcript confirmed a line: %1", priv(emitted->segment.text.trimmed()));
            // Sent before the blank check and untrimmed: the summary engine gets each confirmed
            // segment with its times, even one that adds no line to the transcript.
            run->segments.send(
                LiveSummarySegment{emitted->segment.startSeconds, emitted->segment.endSeconds, emitted->segment.text});
            const QString line = emitted->segment.text.trimmed();
            if (line.isEmpty())
                continue;
            run->confirmed = joinedText({run->confirmed, line});
        } else if (const auto *tentative =
                       std::get_if<TranscriptionEvent::UnconfirmedSegmentsUpdated>(&event->payload)) {
            QStringList texts;
            for (const auto &segment : tentative->segments)
                texts.append(segment.text);
            QString joined = joinedText(texts);
            // The engine repeats the same guess as it listens on: the page
            // lays the whole transcript out again only when the text changed.
            if (joined == run->tentative)
                continue;
            run->tentative = std::move(joined);
        } else if (const auto *failed = std::get_if<TranscriptionEvent::Failed>(&event->payload)) {
            // Ends this reader only. The run stays up with the text confirmed so far, and the
            // summary goes on until the capture ends.
            m_log.error(u"Live recognition failed: %1", pub(failed->message));
            co_return;
        } else {
            continue;
        }
        Q_EMIT transcriptChanged();
    }
}

QCoro::Task<void> MeetingLiveSession::readSummary(std::shared_ptr<Run> run, LiveSummaryEventStream events)
{
    const CancellationToken token = run->cancellation.token();
    while (true) {
        auto receiving = events.next(token);
        const std::optional<LiveSummaryStreamEvent> event = co_await std::move(receiving);
        if (!event || token.isCancelled())
            co_return;
        // Unlike a recognition failure, a failed refresh does not leave the loop, so a later
        // update is still stored.
        if (const auto *updated = std::get_if<LiveSummaryEvent::Updated>(&*event))
            storeSummary(*run, updated->text);
        else if (const auto *failed = std::get_if<LiveSummaryEvent::Failed>(&*event))
            m_log.error(u"A live summary refresh failed: %1", pub(failed->description));
    }
}

void MeetingLiveSession::storeSummary(const Run &run, const QString &text)
{
    try {
        const auto record = m_dependencies.context.model<Meeting>(run.meeting);
        if (!record) {
            m_log.error(u"Live summary dropped: the meeting is gone");
            return;
        }
        // An unchanged summary is not written again, which spares a save.
        if (record->liveSummary() == std::optional<QString>(text))
            return;
        record->setLiveSummary(text);
        // A refused save puts the record back as stored.
        m_dependencies.context.saveOrRollBack();
        // Logs the length only, so the summary's words stay out of the log.
        m_log.info(u"Live summary stored (%1 characters)", QString::number(text.size()));
    } catch (const std::exception &error) {
        m_log.error(u"Storing the live summary failed: %1", pub(errorDescription(error)));
    }
}

} // namespace Corvane

#include "moc_MeetingLiveSession.cpp"
