/*
 * Drives one captions session as a set of coroutines on a view model. start() and a resume both go
 * through beginStreaming(), which launches runStream(); that asks the resolver for an engine, then
 * feeds each stream event to handle(), which moves text between the pending list and the confirmed
 * list. Stopping runs the other way: stopAsync() stops the engine, lets the loop drain, and waits
 * on m_loopDone before it settles the state. finishAsync() builds on stopAsync() and saves what
 * was confirmed. The line list and the search hits are derived from the segment lists, and the
 * line and word counts are derived in turn from the line list. A coroutine may outlive the view
 * model, so the object has to be checked again after an await before it is touched.
 */
#include "Corvane/Screens/LiveCaptions/LiveCaptionsWindowViewModel.h"

#include <QVariantMap>

#include <algorithm>
#include <exception>

namespace Corvane {

namespace {

// The same table names the roles of m_lines in the constructor and fills its rows in lineRows(),
// so the two cannot drift apart. summariseLines() reads "recency" and "words" back by name, so
// renaming either here must be matched there.
const RoleTable<CaptionDisplayLine> &lineRoles()
{
    static const RoleTable<CaptionDisplayLine> roles{
        {"lineId", [](const CaptionDisplayLine &l) { return QVariant::fromValue(l.id); }},
        {"text", [](const CaptionDisplayLine &l) { return l.text; }},
        {"speakerName", [](const CaptionDisplayLine &l) { return l.speaker.name; }},
        {"speakerColor", [](const CaptionDisplayLine &l) { return l.speaker.colorHex; }},
        {"recency", [](const CaptionDisplayLine &l) { return int(l.recency); }},
        {"timecode", [](const CaptionDisplayLine &l) { return CaptionLines::timecodeLabel(l.endSeconds); }},
        {"words", [](const CaptionDisplayLine &l) { return CaptionLines::wordCount(l.text); }},
    };
    return roles;
}

const RoleTable<CaptionSearchHit> &captionHitRoles()
{
    static const RoleTable<CaptionSearchHit> roles{
        {"segmentIndex", [](const CaptionSearchHit &h) { return QVariant::fromValue(h.segmentIndex); }},
        {"text", [](const CaptionSearchHit &h) { return h.text; }},
        {"speakerName", [](const CaptionSearchHit &h) { return h.speaker.name; }},
        {"speakerColor", [](const CaptionSearchHit &h) { return h.speaker.colorHex; }},
        {"timecodeSeconds", [](const CaptionSearchHit &h) { return h.timecodeSeconds; }},
        {"timeLabel", [](const CaptionSearchHit &h) { return CaptionLines::hitTimeLabel(h.timecodeSeconds); }},
        {"highlights",
         [](const CaptionSearchHit &h) {
             // Each range becomes a map that QML can read by key: a highlight at 4 of length 3
             // arrives as start 4, length 3.
             QVariantList ranges;
             for (const auto &[start, length] : h.highlightRanges)
                 ranges.append(
                     QVariantMap{{QStringLiteral("start"), int(start)}, {QStringLiteral("length"), int(length)}});
             return QVariant(ranges);
         }},
    };
    return roles;
}

// Text made only of whitespace counts as blank too, not just the empty string.
bool isBlank(const TranscriptionSegmentDTO &segment)
{
    return segment.text.trimmed().isEmpty();
}

// Works on its own copy, so the event's segments keep their engine times. With an offset of 12.5,
// a segment from 0.5 to 2.0 comes back as 13.0 to 14.5.
TranscriptionSegmentList shifted(TranscriptionSegmentList segments, double offset)
{
    for (auto &segment : segments) {
        segment.startSeconds += offset;
        segment.endSeconds += offset;
    }
    return segments;
}

} // namespace

// The status passed in is provisional: beginStreaming() acts on it at once, and the resolver's
// answer replaces it. If the resolver throws, it stays in force.
LiveCaptionsWindowViewModel::LiveCaptionsWindowViewModel(StreamingEngineSelection status, Resolver resolver,
                                                         PersistSession persistSession, Checkpoint checkpoint,
                                                         std::optional<QString> language, QObject *parent)
    : ViewModel(parent)
    , m_status(std::move(status))
    , m_resolver(std::move(resolver))
    , m_persistSession(std::move(persistSession))
    , m_checkpoint(std::move(checkpoint))
    , m_language(std::move(language))
    , m_lines(lineRoles().names())
    , m_searchResults(captionHitRoles().names())
    , m_log(Logger::make(QStringLiteral("LiveCaptionsWindow")))
{
    // No stream task exists yet, so the channel starts out finished; beginStreaming() puts a fresh
    // one in its place for each task.
    m_loopDone.finish();
    // The summary follows the list, whoever fills it.
    connect(&m_lines, &QAbstractItemModel::rowsInserted, this, &LiveCaptionsWindowViewModel::summariseLines);
    connect(&m_lines, &QAbstractItemModel::rowsRemoved, this, &LiveCaptionsWindowViewModel::summariseLines);
    // A line can gain words or stop being live without a row coming or going, so the counts must
    // follow changes in place as well.
    connect(&m_lines, &QAbstractItemModel::dataChanged, this, &LiveCaptionsWindowViewModel::summariseLines);
    connect(&m_lines, &QAbstractItemModel::modelReset, this, &LiveCaptionsWindowViewModel::summariseLines);
}

namespace {

// A free function with parameters by value, so the coroutine frame owns all it needs once the view
// model is gone. Nobody awaits the task, so a failed save has to be caught and logged here.
QCoro::Task<void> saveAfterClose(LiveCaptionsWindowViewModel::PersistSession persist, TranscriptionSegmentList segments,
                                 std::optional<QString> language, Logger log)
{
    try {
        co_await persist(std::move(segments), std::move(language));
    } catch (const std::exception &error) {
        log.error(u"[QTX-1062] Failed to persist Live Captions session: %1", pub(QString::fromUtf8(error.what())));
    }
}

} // namespace

LiveCaptionsWindowViewModel::~LiveCaptionsWindowViewModel()
{
    // Ends the stream task; releasing its engine closes the microphone.
    if (m_streamCancel)
        m_streamCancel->cancel();
    // finishAsync() sets the flag before its save begins, so a window closed during that save does
    // not start a second one.
    if (m_didPersistSession || !m_persistSession)
        return;
    TranscriptionSegmentList segments = m_accumulated;
    // Pending text has not been through commitUnconfirmed() at this point, so it is added here
    // with the same blank filter.
    for (const auto &segment : m_unconfirmed) {
        if (!isBlank(segment))
            segments.append(segment);
    }
    if (segments.isEmpty())
        return;
    m_log.info(u"The captions window closed; saving %1 segments.", pub(qint64(segments.size())));
    [[maybe_unused]] auto task = saveAfterClose(m_persistSession, std::move(segments), m_language, m_log);
}

LiveCaptionsWindowViewModel::StatusReason LiveCaptionsWindowViewModel::statusReason() const
{
    // There is no default label, so a compiler that checks switches can point out a reason added
    // later. unsupportedHost leaves the switch and is answered by the final return.
    switch (m_status.reason) {
    case StreamingEngineSelection::Reason::real:
        return StatusReason::Real;
    case StreamingEngineSelection::Reason::missingModel:
        return StatusReason::MissingModel;
    case StreamingEngineSelection::Reason::unsupportedHost:
        break;
    }
    return StatusReason::UnsupportedHost;
}

QString LiveCaptionsWindowViewModel::missingVariantID() const
{
    return m_status.reason == StreamingEngineSelection::Reason::missingModel ? m_status.variantID : QString();
}

// Adds the running stretch to the banked ones: 60000 ms banked and 2500 ms since the last start
// read as 62500. While nothing runs, the banked value stands alone.
qint64 LiveCaptionsWindowViewModel::elapsedMs() const
{
    return m_elapsedBankedMs + (m_runningSince ? m_runningSince->elapsed() : 0);
}

QList<CaptionDisplayLine> LiveCaptionsWindowViewModel::displayLines(qsizetype limit) const
{
    return CaptionLines::displayLines(m_accumulated, m_unconfirmed, limit);
}

QString LiveCaptionsWindowViewModel::latestLine() const
{
    const auto lines = displayLines(1);
    return lines.isEmpty() ? QString() : lines.front().text;
}

// An empty name can mean no caption yet or a caption without a speaker; hasLatestLine() tells the
// two apart.
QString LiveCaptionsWindowViewModel::latestSpeakerName() const
{
    const auto lines = displayLines(1);
    return lines.isEmpty() ? QString() : lines.front().speaker.name;
}

QString LiveCaptionsWindowViewModel::latestSpeakerColor() const
{
    const auto lines = displayLines(1);
    return lines.isEmpty() ? QString() : lines.front().speaker.colorHex;
}

bool LiveCaptionsWindowViewModel::latestLineIsLive() const
{
    const auto lines = displayLines(1);
    return !lines.isEmpty() && lines.front().recency == CaptionDisplayLine::Recency::live;
}

// Does nothing unless an action was set and the status really lacks a model, so the action is not
// called with the empty id that missingVariantID() gives for other reasons.
void LiveCaptionsWindowViewModel::installModel()
{
    if (!m_install || statusReason() != StatusReason::MissingModel)
        return;
    m_log.info(u"Install tapped for the streaming model %1", pub(missingVariantID()));
    m_install(missingVariantID());
}

// The first call wins: a later call with other defaults keeps the existing display. The property
// is CONSTANT, so bindings are not told about a display made after they read it.
void LiveCaptionsWindowViewModel::displayWith(UserDefaults &defaults)
{
    if (!m_display)
        m_display = new LiveCaptionsDisplay(defaults, this);
}

void LiveCaptionsWindowViewModel::start()
{
    m_log.info(u"[DIAG-stream] LC VM start() called — subscriber.exists=%1 status.case=%2", pub(m_streamTaskRunning),
               pub(m_status.description()));
    if (m_streamTaskRunning) {
        m_log.info(u"[DIAG-stream] LC VM start() early-return — subscriber already running");
        return;
    }
    // The confirmed list is emptied before replaceUnconfirmed(), which records its size. The other
    // way round, an old count such as 12 would remain until the next live update and mislead the
    // check in handle().
    m_accumulated.clear();
    replaceUnconfirmed({});
    setFailureMessage({});
    setSearchQuery({});
    m_elapsedBankedMs = 0;
    m_runningSince.reset();
    setPaused(false);
    setDidPersistSession(false);
    Q_EMIT sessionChanged();
    beginStreaming();
}

void LiveCaptionsWindowViewModel::beginStreaming()
{
    // With a status already known to be real, the window shows loading and the clock runs before
    // the resolver answers. runStream() takes this back if the answer turns out not to be real.
    if (m_status.isReal()) {
        setStreaming(true);
        setLoadingState(LoadingState::Loading);
        m_log.info(u"[DIAG-stream] LC VM loadingState → loading (.real status, sync flip)");
        startClock();
    }
    // Set before runStream() is called, because a QCoro task runs at once up to its first
    // suspension and may even finish there. Setting the flag afterwards could leave it true with
    // no task behind it.
    m_streamTaskRunning = true;
    setSelecting(true);
    // Each engine session gets its own cancellation source and its own channel, so a cancelled or
    // finished session cannot end the next one.
    m_streamCancel = std::make_shared<CancellationSource>();
    m_loopDone = AsyncChannel<bool>();
    [[maybe_unused]] auto task = runStream(QPointer(this), m_streamCancel->token(), m_loopDone);
}

// Static and given a QPointer, so the frame does not depend on the view model staying alive. After
// each co_await, self is tested before use, and a null one ends the task quietly.
QCoro::Task<void> LiveCaptionsWindowViewModel::runStream(QPointer<LiveCaptionsWindowViewModel> self,
                                                         CancellationToken token, AsyncChannel<bool> loopDone)
{
    // Finishes the channel on every way out, early returns and exceptions included. stopAsync()
    // waits on that channel and would otherwise hang.
    struct FinishOnExit
    {
        AsyncChannel<bool> channel;
        ~FinishOnExit() { channel.finish(); }
    } finishOnExit{loopDone};
    if (!self)
        co_return;
    // Copied into the frame so the callable outlives the view model if the window closes while the
    // resolver is still working.
    const Resolver resolver = self->m_resolver;
    try {
        StreamingEngineSelection selection = co_await resolver();
        if (!self)
            co_return;
        self->setStatus(std::move(selection));
    } catch (const std::exception &error) {
        if (!self)
            co_return;
        self->m_log.error(u"Live Captions streaming-engine resolver failed: %1. Falling back to last-known status.",
                          pub(QString::fromUtf8(error.what())));
        Q_EMIT self->statusChanged();
    }
    self->setSelecting(false);
    // Reached when stop() came while the resolver was working, before there was an engine. Only
    // the running flag is cleared here; stopAsync(), which is waiting for this task, resets the
    // streaming state, the loading state and the clock.
    if (token.isCancelled()) {
        self->m_streamTaskRunning = false;
        co_return;
    }
    if (!self->m_status.isReal()) {
        self->m_log.info(u"Live Captions opened with non-real streaming status; no subscription started.");
        self->setStreaming(false);
        self->setLoadingState(LoadingState::Idle);
        self->bankClock();
        self->m_streamTaskRunning = false;
        co_return;
    }
    // The session began with a non-real status and the resolver found an engine after all, so the
    // steps beginStreaming() skipped are made up here.
    if (!self->m_isStreaming) {
        self->setStreaming(true);
        self->setLoadingState(LoadingState::Loading);
        self->m_log.info(u"[DIAG-stream] LC VM loadingState → loading (post-resolver upgrade to .real)");
        self->startClock();
    }
    // This engine session's times start at the session clock (and never
    // before the captions already shown).
    const double lastEnd = self->m_accumulated.isEmpty() ? 0.0 : self->m_accumulated.back().endSeconds;
    // The later of the two wins. With 61500 ms banked, a last caption ending at 58.2 gives an
    // offset of 61.5, and one ending at 63.0 gives 63.0. Only banked time enters, not the stretch
    // that is running now.
    self->m_sessionOffsetSeconds = std::max(double(self->m_elapsedBankedMs) / 1000.0, lastEnd);
    // The count restarts with the engine session because it indexes into that session's own
    // result, not into m_accumulated.
    self->m_sessionEmitted = 0;
    // The local reference keeps the engine alive until this coroutine returns, even though
    // markStopped() resets m_engine before that.
    const std::shared_ptr<StreamingTranscriptionEngine> engine = self->m_status.engine;
    self->m_engine = engine;
    self->m_log.info(u"[DIAG-stream] LC VM about to await engine.startStreaming(language:%1)",
                     pub(self->m_language.value_or(QStringLiteral("nil"))));
    TranscriptionEventStream stream = engine->startStreaming(self->m_language);
    // Kept so that stopAsync() can ask whether the stream has finished while this loop is still
    // reading it.
    self->m_stream = stream;
    self->m_log.info(u"[DIAG-stream] LC VM got stream; entering for-await event loop");
    while (true) {
        std::optional<TranscriptionEvent> event = co_await stream.next(token);
        if (!self)
            co_return;
        if (!event)
            break;
        self->m_log.info(u"[DIAG-stream] LC VM received event: %1", pub(describe(*event)));
        self->handle(*event);
    }
    self->m_log.info(u"[DIAG-stream] LC VM event loop exited — markStopped()");
    // Also runs after a Completed or Failed event has already settled everything. The repeat is
    // harmless: the setters ignore equal values, the pending list is empty and the clock is
    // already banked.
    self->markStopped();
}

// Whatever its kind, the first event ends the loading state. Completed and Failed then move on to
// Idle in the same call.
void LiveCaptionsWindowViewModel::handle(const TranscriptionEvent &event)
{
    if (m_loadingState != LoadingState::Ready) {
        setLoadingState(LoadingState::Ready);
        m_log.info(u"[DIAG-stream] LC VM loadingState → ready (first engine event)");
    }
    if (const auto *emitted = event.as<TranscriptionEvent::SegmentEmitted>()) {
        // Blank segments are counted too, since they also take a place in the result that
        // Completed slices by this number.
        ++m_sessionEmitted;
        appendConfirmed(shifted({emitted->segment}, m_sessionOffsetSeconds), false);
    } else if (const auto *update = event.as<TranscriptionEvent::UnconfirmedSegmentsUpdated>()) {
        // An abandoned hypothesis becomes confirmed text instead of being
        // lost; a new reading of the same audio replaces it.
        TranscriptionSegmentList pending = shifted(update->segments, m_sessionOffsetSeconds);
        // The first test asks whether nothing was confirmed since the last live update. If that
        // update saw 4 confirmed segments and there are now 5, the old pending text is simply
        // replaced, because committing it could repeat what the new segment already says.
        if (m_confirmedCountAtLastLiveUpdate >= m_accumulated.size()
            && CaptionLines::abandons(m_unconfirmed, pending)) {
            m_log.info(u"Kept %1 pending segments the engine gave up as confirmed captions",
                       pub(qint64(m_unconfirmed.size())));
            commitUnconfirmed();
        }
        replaceUnconfirmed(std::move(pending));
    } else if (const auto *completed = event.as<TranscriptionEvent::Completed>()) {
        // The result holds this engine session's confirmed segments, then its
        // pending ones: whatever lies past what the session confirmed is the tail.
        appendConfirmed(
            shifted(completed->result.segments.mid(std::min(m_sessionEmitted, completed->result.segments.size())),
                    m_sessionOffsetSeconds),
            true);
        // Dropped, not committed: the tail just appended already covers the pending text, and
        // committing would show it twice. For 7 result segments of which 5 were emitted, mid(5)
        // adds the last 2; std::min keeps the start within a result shorter than the count.
        replaceUnconfirmed({});
        setStreaming(false);
        setLoadingState(LoadingState::Idle);
        bankClock();
    } else if (const auto *failed = event.as<TranscriptionEvent::Failed>()) {
        setFailureMessage(failed->message);
        // A failure brings no result to take the tail from, so the pending text itself is kept as
        // confirmed.
        commitUnconfirmed();
        replaceUnconfirmed({});
        setStreaming(false);
        setLoadingState(LoadingState::Idle);
        bankClock();
    } else if (event.as<TranscriptionEvent::Started>()) {
        setStreaming(true);
    }
}

void LiveCaptionsWindowViewModel::markStopped()
{
    m_streamTaskRunning = false;
    m_engine.reset();
    m_stream.reset();
    setStreaming(false);
    commitUnconfirmed();
    replaceUnconfirmed({});
    setLoadingState(LoadingState::Idle);
    bankClock();
}

void LiveCaptionsWindowViewModel::stop()
{
    [[maybe_unused]] auto task = stopAsync();
}

// The order matters: the engine is stopped first so that it can deliver its last events, then the
// loop reads them, and only then is the state settled. Returning before the loop ends would let
// finishAsync() save without the tail.
QCoro::Task<void> LiveCaptionsWindowViewModel::stopAsync()
{
    m_log.info(u"[DIAG-stream] LC VM stop() called — subscriber=%1 status.case=%2", pub(m_streamTaskRunning),
               pub(m_status.description()));
    if (!m_streamTaskRunning) {
        m_log.info(u"[DIAG-stream] LC VM stop() early-return — subscriber already nil");
        co_return;
    }
    const QPointer<LiveCaptionsWindowViewModel> self(this);
    // A copy, so the wait stays on this session's channel even if the view model goes away or a
    // later session replaces m_loopDone.
    AsyncChannel<bool> loopDone = m_loopDone;
    // The local reference holds the engine through the await, during which the loop may reach
    // markStopped() and reset m_engine.
    if (const auto engine = m_engine) {
        m_log.info(u"[DIAG-stream] LC VM stop() awaiting engine.stop()");
        co_await engine->stop();
        if (!self)
            co_return;
        m_log.info(u"[DIAG-stream] LC VM stop() engine.stop() returned");
    }
    // The engine ended its stream with the result; the loop reads it to the
    // end. A stream that did not end is cut off.
    if (!m_stream || !m_stream->isFinished())
        m_streamCancel->cancel();
    // Nothing is ever sent on this channel; the wait ends when the stream task finishes it on its
    // way out.
    co_await loopDone.next();
    if (!self)
        co_return;
    // Needed for a task cancelled during the resolver, which leaves without markStopped(). After a
    // normal end these calls change nothing.
    setStreaming(false);
    setLoadingState(LoadingState::Idle);
    bankClock();
}

void LiveCaptionsWindowViewModel::togglePause()
{
    [[maybe_unused]] auto task = togglePauseAsync();
}

QCoro::Task<void> LiveCaptionsWindowViewModel::togglePauseAsync()
{
    if (m_isPaused) {
        // A pause marks itself before the engine has stopped, so a quick second toggle lands here
        // and is ignored until the old task has ended.
        if (m_streamTaskRunning) {
            m_log.info(u"[DIAG-stream] LC VM togglePause() resume early-return — subscriber already running");
            co_return;
        }
        if (!m_status.isReal()) {
            m_log.info(u"[DIAG-stream] LC VM togglePause() resume early-return — status is non-real");
            co_return;
        }
        m_log.info(u"[DIAG-stream] LC VM togglePause() → resume");
        // Unlike start(), a resume keeps the confirmed captions and the banked time, and clears
        // only the failure message and the pending text.
        setPaused(false);
        setFailureMessage({});
        replaceUnconfirmed({});
        beginStreaming();
        co_return;
    }
    if (!m_isStreaming) {
        m_log.info(u"[DIAG-stream] LC VM togglePause() pause early-return — not currently streaming");
        co_return;
    }
    m_log.info(u"[DIAG-stream] LC VM togglePause() → pause");
    // Banked before the await, so the time the engine takes to stop is not counted as session
    // time.
    bankClock();
    setPaused(true);
    co_await stopAsync();
}

void LiveCaptionsWindowViewModel::finish()
{
    run([this](CancellationToken) -> QCoro::Task<void> { co_await finishAsync(); });
}

QCoro::Task<void> LiveCaptionsWindowViewModel::finishAsync()
{
    const QPointer<LiveCaptionsWindowViewModel> self(this);
    co_await stopAsync();
    if (!self)
        co_return;
    // stopAsync() returns early when no task is running, so any pending text left at that point is
    // still taken into the saved session.
    commitUnconfirmed();
    replaceUnconfirmed({});
    if (m_didPersistSession) {
        m_log.info(u"[QTX-1062] finish() — session already persisted; skipping.");
        co_return;
    }
    if (m_accumulated.isEmpty()) {
        m_log.info(u"[QTX-1062] finish() — no accumulated segments; nothing to persist.");
        co_return;
    }
    // Set before the await so that neither a second finish() nor the destructor saves the same
    // session again while this save is under way.
    setDidPersistSession(true);
    m_log.info(u"[QTX-1062] finish() — persisting %1 segments.", pub(qint64(m_accumulated.size())));
    // The callable is copied because the view model may be destroyed while the save is running.
    const PersistSession persist = m_persistSession;
    try {
        co_await persist(m_accumulated, m_language);
    } catch (const std::exception &error) {
        // Not saved: the captions stay, and the next finish() tries again.
        if (self) {
            m_log.error(u"[QTX-1062] Failed to persist Live Captions session: %1",
                        pub(QString::fromUtf8(error.what())));
            setDidPersistSession(false);
        }
        // Passed on to the caller in any case, even when the view model is gone and the flag can
        // no longer be reset.
        throw;
    }
}

void LiveCaptionsWindowViewModel::setSearchQuery(const QString &query)
{
    if (query != m_searchQuery) {
        m_searchQuery = query;
        Q_EMIT searchQueryChanged();
    }
    // Runs for an unchanged query as well, which moves the selection back to the first hit.
    runSearch(false);
}

void LiveCaptionsWindowViewModel::setIsAtLive(bool atLive)
{
    if (atLive == m_isAtLive)
        return;
    m_isAtLive = atLive;
    Q_EMIT isAtLiveChanged();
}

void LiveCaptionsWindowViewModel::nextHit()
{
    if (m_hits.isEmpty())
        return;
    // Wraps past the end: with 3 hits, index 2 goes to (2 + 1) % 3 = 0.
    setCurrentHitIndex((m_currentHitIndex + 1) % int(m_hits.size()));
}

void LiveCaptionsWindowViewModel::previousHit()
{
    if (m_hits.isEmpty())
        return;
    const int n = int(m_hits.size());
    // n is added first because % keeps a negative sign in C++: with 3 hits, index 0 goes to (0 + 3
    // - 1) % 3 = 2, not to -1.
    setCurrentHitIndex((m_currentHitIndex + n - 1) % n);
}

void LiveCaptionsWindowViewModel::runSearch(bool keepSelection)
{
    // The selection is remembered by segment, not by place in the list, since a new search builds
    // a new list of hits.
    std::optional<qint64> selected;
    if (keepSelection && m_currentHitIndex >= 0 && m_currentHitIndex < m_hits.size())
        selected = m_hits[m_currentHitIndex].segmentIndex;
    m_hits = CaptionLines::search(m_searchQuery, m_accumulated);
    m_searchResults.setRows(
        captionHitRoles().rows(m_hits, [](const CaptionSearchHit &h) { return QString::number(h.segmentIndex); }));
    // Falls back to 0 when nothing was selected or the segment no longer matches. The index is 0
    // with no hits too, so it must not be read as proof that a hit exists.
    int index = 0;
    if (selected) {
        for (int i = 0; i < m_hits.size(); ++i) {
            if (m_hits[i].segmentIndex == *selected)
                index = i;
        }
    }
    setCurrentHitIndex(index);
}

// The single way into the confirmed list while a session runs, so lines, search, checkpoint and
// signal stay in step with it. dropBlank filters pending and tail text; emitted segments pass
// unfiltered. If nothing is left, no checkpoint is written and no signal is sent.
void LiveCaptionsWindowViewModel::appendConfirmed(TranscriptionSegmentList segments, bool dropBlank)
{
    if (dropBlank)
        segments.removeIf(isBlank);
    if (segments.isEmpty())
        return;
    m_accumulated.append(segments);
    refreshLines();
    if (!m_searchQuery.isEmpty())
        runSearch(true);
    // Receives the whole confirmed list each time, not just the new segments.
    if (m_checkpoint)
        m_checkpoint(m_accumulated);
    Q_EMIT sessionChanged();
}

// Copies the pending text without clearing it, so callers follow up with replaceUnconfirmed();
// otherwise the same text would stand as both confirmed and pending.
void LiveCaptionsWindowViewModel::commitUnconfirmed()
{
    appendConfirmed(m_unconfirmed, true);
}

void LiveCaptionsWindowViewModel::replaceUnconfirmed(TranscriptionSegmentList segments)
{
    const bool changed = segments != m_unconfirmed;
    m_unconfirmed = std::move(segments);
    // Recorded even when the pending text did not change, because handle() compares against the
    // latest update, not the latest difference.
    m_confirmedCountAtLastLiveUpdate = m_accumulated.size();
    if (changed) {
        refreshLines();
        Q_EMIT sessionChanged();
    }
}

// The line id serves as the row key.
std::vector<RowListModel::Row> LiveCaptionsWindowViewModel::lineRows(const QList<CaptionDisplayLine> &lines)
{
    return lineRoles().rows(lines, [](const CaptionDisplayLine &l) { return QString::number(l.id); });
}

void LiveCaptionsWindowViewModel::refreshLines()
{
    m_lines.setRows(lineRows(CaptionLines::allLines(m_accumulated, m_unconfirmed)));
}

void LiveCaptionsWindowViewModel::summariseLines()
{
    int lines = 0;
    int words = 0;
    for (int row = 0; row < m_lines.count(); ++row) {
        // Live text is still changing, so it stays out of both counts until it is confirmed.
        if (m_lines.value(row, "recency").toInt() == int(CaptionDisplayLine::Recency::live))
            continue;
        ++lines;
        words += m_lines.value(row, "words").toInt();
    }
    if (lines == m_confirmedLineCount && words == m_wordCount)
        return;
    m_confirmedLineCount = lines;
    m_wordCount = words;
    Q_EMIT linesSummaryChanged();
}

// Matches without regard to case, and the first test wins: "Beats Headphones" gives "airpods", not
// "headphones".
QString LiveCaptionsWindowViewModel::inputDeviceSymbolName(const QString &deviceName)
{
    const QString name = deviceName.toLower();
    if (name.contains(u"airpod") || name.contains(u"beats"))
        return QStringLiteral("airpods");
    if (name.contains(u"headphone") || name.contains(u"headset"))
        return QStringLiteral("headphones");
    return QStringLiteral("mic");
}

void LiveCaptionsWindowViewModel::followInputDevices(AsyncChannel<std::vector<AudioInputDevice>> devices)
{
    followEach(std::move(devices), [this](const std::vector<AudioInputDevice> &list) { setInputDevice(list); });
}

void LiveCaptionsWindowViewModel::setInputDevice(const std::vector<AudioInputDevice> &devices)
{
    QString name;
    // Takes the first device marked as default. With none the name stays empty, which yields the
    // "mic" symbol.
    for (const AudioInputDevice &device : devices) {
        if (device.isDefault) {
            name = device.name;
            break;
        }
    }
    const QString symbol = inputDeviceSymbolName(name);
    if (name == m_inputDeviceName && symbol == m_inputDeviceSymbol)
        return;
    m_inputDeviceName = name;
    m_inputDeviceSymbol = symbol;
    if (name.isEmpty())
        m_log.info(u"The captions hear the system default (no input device is the default)");
    else
        m_log.info(u"The captions hear the input device '%1'", pub(name));
    Q_EMIT inputDeviceChanged();
}

void LiveCaptionsWindowViewModel::startClock()
{
    // A clock already running is left alone; restarting it would lose the time since its start.
    if (!m_runningSince) {
        m_runningSince.emplace();
        m_runningSince->start();
    }
}

// Folds the running stretch into the total and stops the clock. Resetting m_runningSince is what
// lets the several stop paths call this one after another without counting a stretch twice.
void LiveCaptionsWindowViewModel::bankClock()
{
    if (!m_runningSince)
        return;
    m_elapsedBankedMs += m_runningSince->elapsed();
    m_runningSince.reset();
}

void LiveCaptionsWindowViewModel::setStatus(StreamingEngineSelection status)
{
    m_status = std::move(status);
    Q_EMIT statusChanged(); // not comparable: every assignment notifies
}

// Like the setters below, signals only on a real change, which is why overlapping paths such as
// handle(), markStopped() and stopAsync() can all set the same value.
void LiveCaptionsWindowViewModel::setStreaming(bool streaming)
{
    if (streaming == m_isStreaming)
        return;
    m_isStreaming = streaming;
    Q_EMIT isStreamingChanged();
}

void LiveCaptionsWindowViewModel::setLoadingState(LoadingState state)
{
    if (state == m_loadingState)
        return;
    m_loadingState = state;
    Q_EMIT loadingStateChanged();
}

void LiveCaptionsWindowViewModel::setSelecting(bool selecting)
{
    if (selecting == m_isSelecting)
        return;
    m_isSelecting = selecting;
    Q_EMIT isSelectingChanged();
}

void LiveCaptionsWindowViewModel::setPaused(bool paused)
{
    if (paused == m_isPaused)
        return;
    m_isPaused = paused;
    Q_EMIT isPausedChanged();
}

void LiveCaptionsWindowViewModel::setFailureMessage(const QString &message)
{
    if (message == m_failureMessage)
        return;
    m_failureMessage = message;
    Q_EMIT failureMessageChanged();
}

void LiveCaptionsWindowViewModel::setCurrentHitIndex(int index)
{
    if (index == m_currentHitIndex)
        return;
    m_currentHitIndex = index;
    Q_EMIT currentHitIndexChanged();
}

void LiveCaptionsWindowViewModel::setDidPersistSession(bool persisted)
{
    if (persisted == m_didPersistSession)
        return;
    m_didPersistSession = persisted;
    Q_EMIT didPersistSessionChanged();
}

} // namespace Corvane

#include "moc_LiveCaptionsWindowViewModel.cpp"
