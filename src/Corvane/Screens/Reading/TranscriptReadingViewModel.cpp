/*
 * Loads one transcript from the store, hands it to the parts of the reading page and writes the
 * reader's edits back. reload() fetches the record, has the blocks built on a worker, and passes
 * the result through adoptBody() and adoptSource() to the body, player, header, speakers,
 * favourites and marginalia. Saves that touch a watched entity start reload() again, so edits come
 * back by the same road. The parts share m_source, which stays on the page's own thread; the
 * worker gets its own copy or its own reader. Edit results go through kept(), which restores the
 * page and shows a message when a save fails.
 */
#include "Corvane/Screens/Reading/TranscriptReadingViewModel.h"

#include "Corvane/DesignSystem/ColorHex.h"
#include "Corvane/Screens/Reading/ReadingFormat.h"
#include "Corvane/Screens/Reading/TranscriptReadingLog.h"
#include "Models/Meeting.h"
#include "Models/Recording.h"
#include "Models/Segment.h"
#include "Models/Speaker.h"
#include "Models/Transcript.h"
#include "Platform/Analytics/AnalyticsClient.h"
#include "Platform/Logging/Logger.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/Store/StoreError.h"
#include "Platform/TextFormat.h"
#include "Platform/UserDefaults.h"
#include "Platform/Worker.h"

#include <QCoreApplication>
#include <QMetaEnum>
#include <QSet>

#include <algorithm>
#include <limits>
#include <cmath>

namespace Corvane {

namespace {

// One line per paragraph: only when asked for.
const Logger &paragraphLog()
{
    static const Logger logger = Logger::makeVerbose(QStringLiteral("TranscriptReading.Paragraphs"));
    return logger;
}

} // namespace

// The parts reach one another through callbacks that capture this: the body asks the player for
// the playhead, and the player moves the body. Whichever is constructed first refers to one that
// does not exist yet, so no part may call its callbacks from its own constructor.
TranscriptReadingViewModel::TranscriptReadingViewModel(ModelContext &context, UserDefaults &defaults,
                                                       std::optional<PersistentIdentifier> transcript,
                                                       TranscriptPlayback::ControllerFactory playbackFactory,
                                                       const QString &recordingsDirectory,
                                                       const SettingKey<double> &speedKey, QObject *parent)
    : ViewModel(parent)
    , m_context(context)
    , m_edits(context)
    , m_defaults(defaults)
    , m_record(std::move(transcript))
    , m_body({[this]() -> const BlockSource * { return m_transcript ? &m_source : nullptr; },
              [this] { return m_player.playheadSeconds(); }, [this] { return m_videoSegment; }},
             this)
    , m_player({defaults, speedKey, std::move(playbackFactory), recordingsDirectory},
               [this](double playhead) { followPlayhead(playhead); }, this)
    , m_options(defaults, this)
    , m_meetingHeader(
          [this](const std::shared_ptr<Meeting> &meeting, bool favorite) {
              return kept(m_edits.setMeetingFavorite(meeting, favorite));
          },
          this)
    , m_marginalia(
          {[this](const QString &blockId) { m_body.scrollTo(blockId); },
           [this](const QString &event, const AnalyticsProperties &properties) { report(event, properties); },
           [this] { return m_body.firstParagraphId(); }},
          this)
    , m_speakers(m_edits,
                 {[this](const TranscriptEdit &edit) { return kept(edit); },
                  [this](const QString &event, const AnalyticsProperties &properties) { report(event, properties); }},
                 this)
    , m_favorites({[this](double fraction) { m_player.seek(fraction); },
                   [this](const QString &segmentId) { m_body.scrollTo(segmentId); }},
                  this)
{
    // A save that names none of these entities leaves the page alone. A page without a transcript
    // does not reload here either; followRecording() covers a text that arrives later.
    const QStringList watched{Transcript::entity().name, Segment::entity().name, Speaker::entity().name,
                              Meeting::entity().name};
    connect(&m_context.container(), &ModelContainer::didSave, this, [this, watched](const QStringList &names) {
        if (m_transcript
            && std::any_of(names.begin(), names.end(), [&](const QString &name) { return watched.contains(name); }))
            reload();
    });
    // Must come before startPlayback(): reload() sets m_transcript before it returns, even when
    // the body itself is still being built on the worker.
    reload();
    startPlayback();
}

void TranscriptReadingViewModel::startPlayback()
{
    // Safe to repeat after a reload, since the player keeps its first playback. The recording is
    // used during the call and not held by the player.
    if (m_transcript)
        m_player.start(m_transcript->recording().get(), uuidText(m_transcript->id()));
}

void TranscriptReadingViewModel::followRecording(PersistentIdentifier recording)
{
    // A page that already has a transcript has nothing to wait for, and a second recording does
    // not replace the one being followed.
    if (m_record || m_recordingToFollow)
        return;
    // A dictation opened while it is still being transcribed gets its text
    // with a later save; the page takes it up then, once.
    m_recordingToFollow = recording;
    m_followSaves = connect(&m_context.container(), &ModelContainer::didSave, this, [this](const QStringList &names) {
        if (names.contains(Transcript::entity().name) || names.contains(Recording::entity().name))
            takeUpFollowedTranscript();
    });
    // A save between the page's read and this call is not missed.
    takeUpFollowedTranscript();
}

// Tries to switch the page from a recording without text to its new transcript. A failed fetch or
// a text that is still absent leaves the connection in place, so the next matching save tries
// again; once m_record is set, further calls do nothing.
void TranscriptReadingViewModel::takeUpFollowedTranscript()
{
    if (!m_recordingToFollow || m_record)
        return;
    std::shared_ptr<Transcript> transcript;
    try {
        if (const auto recording = m_context.model<Recording>(*m_recordingToFollow))
            transcript = recording->transcript();
    } catch (const std::exception &error) {
        transcriptReadingLog().error(u"recording fetch failed: %1", pub(QString::fromUtf8(error.what())));
        return;
    }
    if (!transcript)
        return;
    // The order matters: the connection goes first so that later saves come through the
    // constructor's handler alone, m_record is set because reload() looks the transcript up by it,
    // and playback starts last because it needs the transcript that reload() found.
    disconnect(m_followSaves);
    transcriptReadingLog().info(u"The transcript of the shown recording arrived; showing it");
    m_record = transcript->persistentModelID();
    reload();
    startPlayback();
}

TranscriptReadingViewModel::~TranscriptReadingViewModel() = default;

// Works in two halves. The transcript, title, waveform and video flag are set before it returns;
// the blocks, and usually m_source too, arrive later from the worker. A caller can therefore rely
// on m_transcript right away, but not on the segments being new.
void TranscriptReadingViewModel::reload()
{
    try {
        // A page without an id and a lookup that throws end the same way, in showMissing().
        m_transcript = m_record ? m_context.model<Transcript>(*m_record) : nullptr;
    } catch (const std::exception &error) {
        transcriptReadingLog().error(u"transcript fetch failed: %1", pub(QString::fromUtf8(error.what())));
        m_transcript = nullptr;
    }
    if (!m_transcript) {
        showMissing();
        return;
    }
    const auto recording = m_transcript->recording();
    //% "Untitled transcript"
    m_title = recording && !recording->title().isEmpty() ? recording->title() : qtTrId("transcript.untitled");
    m_eyebrow = ReadingFormat::transcribedEyebrow(m_transcript->createdAt());
    // Held here until adoptSource() gives it to the player together with the length, so that both
    // change in one step.
    m_peaks = recording ? recording->waveformPeaks().value_or(QByteArray()) : QByteArray();
    m_hasVideo = recording && recording->videoFileURL().has_value();
    m_options.setAuditLog(m_transcript->findReplaceAuditLog());
    const double recordedDuration = recording ? recording->durationSeconds() : 0;
    auto meeting = recording ? recording->meeting() : nullptr;

    // A long transcript has tens of thousands of segments: a worker reads
    // them through a connection of its own and builds the blocks from them;
    // only the newest read is published. An in-memory store has no second
    // connection, so its records are read and shown here, as they always
    // were, and only the blocks are built on the worker. So is a context
    // holding work not yet saved, which another connection cannot see.
    std::unique_ptr<ModelContext> reader;
    if (!m_context.container().configuration().isStoredInMemoryOnly && !m_context.hasChanges()) {
        try {
            // A failure here is not fatal: the reader stays null and the segments are read on this
            // thread, as for an in-memory store.
            reader = m_context.container().makeReadContext();
        } catch (const StoreError &error) {
            transcriptReadingLog().error(u"no read connection, reading on the GUI thread: %1", pub(error.message()));
        }
    }
    std::optional<BlockSource> source;
    if (!reader) {
        adoptSource(readBlockSource(*m_transcript), recordedDuration, meeting);
        // A copy, because the worker consumes what it is given while the page goes on reading and
        // changing m_source on this thread.
        source = m_source;
    }
    // The reader can be moved but not copied, so a shared holder carries it through the lambdas
    // until the worker takes it out.
    auto shared = std::make_shared<ReadBody>(ReadBody{std::move(reader), std::move(source)});
    // Numbers this build so that a slower, older one can be recognised when it finishes.
    const int generation = ++m_buildGeneration;
    // The id, playhead and untitled label are captured by value on this thread; the worker's
    // lambda captures no page object and so must not read any member.
    run(
        [shared, id = *m_record, playhead = m_player.playheadSeconds(),
         untitled = TranscriptMarginalia::untitledMarkerTitle()]() -> QCoro::Task<std::optional<LoadedBody>> {
            auto work = runOnWorker([shared, id, playhead, untitled]() -> std::optional<LoadedBody> {
                std::optional<BlockSource> source = std::move(shared->source);
                bool readOnWorker = false;
                // Moved into a local of this block, so the read connection is released on the
                // worker as soon as the segments are read.
                if (std::unique_ptr<ModelContext> reader = std::move(shared->reader)) {
                    source = readBlockSource(*reader, id);
                    readOnWorker = true;
                }
                // The read found no transcript under this id; the empty result turns into the
                // missing state on the page's thread.
                if (!source)
                    return std::nullopt;
                auto blocks = MarginaliaBlocks::blocks(
                    *source,
                    [](const BlockSpeaker *speaker) {
                        // A paragraph without a speaker, or a colour text that does not parse,
                        // yields an invalid QColor.
                        const auto color = speaker ? ColorHex::parse(speaker->color) : std::optional<QColor>();
                        return color.value_or(QColor());
                    },
                    [](const BlockSpeaker *speaker) { return speaker ? speaker->name : QString(); }, playhead,
                    &ReadingFormat::time, untitled);
                // Made on the worker too, so the page's thread has no rows to compute for a long
                // transcript.
                std::vector<RowListModel::Row> rows = TranscriptBody::blockRows(blocks);
                LoadedBody body{std::nullopt, std::move(blocks), std::move(rows)};
                // Handed back just when the worker read it. Otherwise the page adopted the source
                // before the build started, and adopting it again would repeat that work. The move
                // comes after the blocks are built, since building reads from the source.
                if (readOnWorker)
                    body.source = std::move(*source);
                return body;
            });
            co_return co_await std::move(work);
        },
        [this, generation, recordedDuration, meeting](std::optional<LoadedBody> body) {
            // If build 4 is still running when a save starts build 5, the counter is 5 when build
            // 4 returns, and its outdated result is dropped.
            if (generation != m_buildGeneration)
                return;
            if (!body) {
                // Dropped before the page is told, so that availableTabs() falls back to the plain
                // transcript tab.
                m_transcript = nullptr;
                showMissing();
                return;
            }
            adoptBody(std::move(*body), recordedDuration, meeting);
        });
}

void TranscriptReadingViewModel::showMissing()
{
    // Missing counts as loaded, so the page stops waiting. The flag also lets adoptBody() treat a
    // transcript that turns up later as a first showing.
    m_missing = true;
    m_loaded = true;
    Q_EMIT loaded();
}

void TranscriptReadingViewModel::adoptBody(LoadedBody body, double recordedDuration,
                                           const std::shared_ptr<Meeting> &meeting)
{
    // Adopted before the blocks are shown, because the body reads m_source through its callback
    // and must find the segments the blocks were built from.
    if (body.source)
        adoptSource(std::move(*body.source), recordedDuration, meeting);
    // A transcript that arrived after the page showed it as missing is a
    // first showing too: the title, tabs and the body's cover follow it.
    const bool first = !m_loaded || m_missing;
    // Set after working out the first showing, which depends on the old values of both flags.
    m_loaded = true;
    m_missing = false;
    m_body.showBlocks(std::move(body.blocks), std::move(body.rows));
    const std::vector<TranscriptBlock> &built = m_body.builtBlocks();
    transcriptReadingLog().debug(u"Built %1 blocks from %2 segments", pub(qsizetype(built.size())),
                                 pub(qsizetype(m_source.segments.size())));
    // What each paragraph shows, for reading the page back from the log: its
    // speaker's label and its words are the user's, so both stay private.
    if (paragraphLog().loggingCategory().isDebugEnabled()) {
        for (const auto &block : built)
            if (const auto *paragraph = std::get_if<ParagraphData>(&block))
                paragraphLog().debug(u"Paragraph at %1 by %2: %3", pub(paragraph->timecode), priv(paragraph->speakerTag),
                            priv(paragraph->body));
    }
    // A rebuild after a save replaces the content without emitting loaded() again.
    if (first)
        Q_EMIT loaded();
}

void TranscriptReadingViewModel::adoptSource(BlockSource source, double recordedDuration,
                                             const std::shared_ptr<Meeting> &meeting)
{
    // Replaced first, since everything below reads from it.
    m_source = std::move(source);
    double totalDuration = recordedDuration;
    // Without a recorded length, the latest segment end stands in. Ends of 12.5, 40.0 and 31.2
    // give 40.0; the maximum is taken because the last segment in the list need not end last. With
    // no segments the length is 0.
    if (!(totalDuration > 0)) {
        totalDuration = 0;
        for (const BlockSegment &segment : m_source.segments)
            totalDuration = std::max(totalDuration, segment.endSeconds);
    }
    // Comes before the marginalia are shown, as playheadSeconds() multiplies the position by this
    // length: a playhead at 0.5 with a new length of 200 is 100 seconds.
    m_player.show(totalDuration, m_peaks);
    // The header names the people of the transcript shown, not of the
    // meeting's first recording.
    std::vector<TranscriptMeetingHeader::Person> people;
    for (const BlockSpeaker &speaker : m_speakers.show(m_source))
        people.push_back({speaker.id, speaker.name, ReadingFormat::speakerColor(speaker.color)});
    m_meetingHeader.load(meeting, people);
    m_body.showSegments();
    m_favorites.show(m_source, totalDuration);
    m_marginalia.show(m_source.recording, totalDuration, m_player.playheadSeconds());
}

void TranscriptReadingViewModel::setSelectedTab(TranscriptTab tab)
{
    // A tab that is not on offer is ignored, so a caller cannot select Chat or Video when the page
    // has none.
    if (tab == m_selectedTab || !availableTabs().contains(int(tab)))
        return;
    m_selectedTab = tab;
    transcriptReadingLog().info(u"Tab → %1",
                                pub(QString::fromLatin1(QMetaEnum::fromType<TranscriptTab>().valueToKey(int(tab)))));
    Q_EMIT selectedTabChanged();
}

QList<int> TranscriptReadingViewModel::availableTabs() const
{
    // The order here is the order of the tabs. Every tab after the first needs a loaded
    // transcript, so a missing one leaves Transcript alone; Chat needs the insights and also their
    // chat service.
    QList<int> tabs{int(TranscriptTab::Transcript)};
    if (m_insights && m_transcript)
        tabs << int(TranscriptTab::Highlights) << int(TranscriptTab::ActionItems);
    if (m_insights && m_insights->chat && m_transcript)
        tabs << int(TranscriptTab::Chat);
    if (m_translation && m_transcript)
        tabs << int(TranscriptTab::Translation);
    if (m_transcript && m_hasVideo)
        tabs << int(TranscriptTab::Video);
    return tabs;
}

TranscriptSummaryViewModel *TranscriptReadingViewModel::summary()
{
    // Created on first use and then kept across reloads. While a condition is unmet the result is
    // null and a later call tries again. The model gets the record's id, not the loaded object.
    if (!m_summary && m_insights && m_record && m_transcript)
        m_summary = std::make_unique<TranscriptSummaryViewModel>(m_context, m_defaults, *m_record, *m_insights);
    return m_summary.get();
}

TranscriptActionItemsViewModel *TranscriptReadingViewModel::actionItems()
{
    // Same rule as summary(): made once, null until the insights and the transcript are there.
    if (!m_actionItems && m_insights && m_record && m_transcript)
        m_actionItems = std::make_unique<TranscriptActionItemsViewModel>(m_context, *m_record, *m_insights);
    return m_actionItems.get();
}

TranscriptChatViewModel *TranscriptReadingViewModel::chat()
{
    if (!m_chat && m_insights && m_insights->chat && m_record && m_transcript)
        m_chat = std::make_unique<TranscriptChatViewModel>(m_context, m_defaults, *m_record, *m_insights);
    return m_chat.get();
}

TranscriptVideoViewModel *TranscriptReadingViewModel::video()
{
    // Unlike the models above, this one is given the transcript object itself. The signal is
    // connected where the model is created, so it is connected once.
    if (!m_video && m_transcript) {
        m_video = std::make_unique<TranscriptVideoViewModel>(&m_context, m_transcript);
        connect(m_video.get(), &TranscriptVideoViewModel::currentVideoTimeChanged, this,
                &TranscriptReadingViewModel::followVideo);
    }
    return m_video.get();
}

// Marks the segment under the video's playhead. It runs from the video model's own signal, which
// is why m_video is used without a check, and it takes the transcript from that model rather than
// from m_transcript.
void TranscriptReadingViewModel::followVideo()
{
    const auto transcript = m_video->transcript();
    const auto sorted = TranscriptVideoViewModel::sortedByStart(transcript->segments());
    const auto segment =
        TranscriptVideoViewModel::segmentAt(sorted, transcript->startTimestampOffset(), m_video->currentVideoTime());
    const QString id = segment ? uuidText(segment->id()) : QString();
    // The time changes far more often than the segment, so the body is not refreshed while the
    // same one goes on. An empty id means that no segment lies at this time, and clears the mark.
    if (id == m_videoSegment)
        return;
    m_videoSegment = id;
    // Used for the log alone, counted from one: the third segment by start time is logged as 3,
    // and no segment as 0.
    const auto position = std::find(sorted.begin(), sorted.end(), segment);
    transcriptReadingLog().debug(u"Video playhead in segment %1",
                                 pub(segment ? qsizetype(position - sorted.begin() + 1) : qsizetype(0)));
    // Needs m_videoSegment to be set already, because the body asks for it through a callback.
    m_body.showSegments();
    Q_EMIT currentVideoSegmentChanged();
}

void TranscriptReadingViewModel::followPlayhead(double playhead)
{
    m_body.followPlayhead(playhead);
    m_marginalia.followPlayhead(playhead);
}

// Moves playback to the marker, take or note with this id. The three lists are searched in that
// order and a later match replaces an earlier one; an id found in none of them does nothing. The
// time is in seconds and becomes a fraction in the player.
void TranscriptReadingViewModel::seekToMark(const QString &id)
{
    if (!m_source.recording)
        return;
    const QUuid wanted(id);
    std::optional<double> seconds;
    for (const BlockMarker &marker : m_source.recording->markers) {
        if (marker.id == wanted)
            seconds = marker.timecodeSeconds;
    }
    for (const BlockTake &take : m_source.recording->takes) {
        if (take.id == wanted)
            seconds = take.startOffsetSeconds;
    }
    for (const BlockNote &note : m_source.recording->notes) {
        if (note.id == wanted)
            seconds = note.timecodeSeconds;
    }
    if (seconds)
        m_player.seekToSeconds(*seconds);
}

QList<double> TranscriptReadingViewModel::previewStarts() const
{
    std::vector<double> starts;
    for (const BlockSegment &segment : m_source.segments)
        starts.push_back(segment.startSeconds);
    // Sorted because the segments may not be stored by time: starts of 12, 3, 40 and 7 give 3, 7
    // and 12. Fewer than three segments give a shorter list.
    std::stable_sort(starts.begin(), starts.end());
    QList<double> out;
    for (size_t i = 0; i < starts.size() && i < 3; ++i)
        out << starts[i];
    return out;
}

bool TranscriptReadingViewModel::setStartTimestampOffset(double offset)
{
    // Both directions are allowed up to the limit, which is itself accepted; NaN and infinity are
    // turned down.
    if (!m_transcript || !std::isfinite(offset) || std::abs(offset) > ReadingFormat::kMaxOffsetSeconds)
        return false;
    // Saving can start reload(), which assigns m_transcript anew, so the edit works on its own
    // reference.
    const auto transcript = m_transcript;
    // Already at this value counts as success, and nothing is written.
    if (transcript->startTimestampOffset() == offset)
        return true;
    return kept(m_edits.save(QStringLiteral("start timestamp offset of %1").arg(uuidText(transcript->id())),
                             [&] { transcript->setStartTimestampOffset(offset); }));
}

// Gives the store's own segment objects, which edits need; m_source holds plain copies for
// display.
TranscriptEditService::Segments TranscriptReadingViewModel::segmentsById(const QStringList &segmentIds) const
{
    return m_transcript ? TranscriptEditService::segments(*m_transcript, segmentIds) : TranscriptEditService::Segments{};
}

// Common end of the page's edits. An edit that did not fail passes its own answer on, which can
// still be false without any message. A failed one is logged, the page is rebuilt from the store,
// and the reader is told.
bool TranscriptReadingViewModel::kept(const TranscriptEdit &edit)
{
    if (!edit.failed())
        return edit.isKept();
    transcriptReadingLog().error(u"segment change not saved: %1", pub(edit.failure));
    // Rebuilt first: a new build clears the message.
    reload();
    //% "The change could not be saved."
    showError(QT_TRID_NOOP("transcript.reading.error.saveFailed"));
    return false;
}

void TranscriptReadingViewModel::reassignSpeaker(const QString &segmentId, const QString &speakerId)
{
    reassignSegments({segmentId}, speakerId);
}

bool TranscriptReadingViewModel::reassignSegments(const QStringList &segmentIds, const QString &speakerId)
{
    const auto targets = segmentsById(segmentIds);
    if (targets.empty())
        return false;
    std::shared_ptr<Speaker> speaker;
    // An empty id takes the speaker away. An id that is given but not found refuses the edit,
    // since going on with a null speaker would clear the segments instead.
    if (!speakerId.isEmpty()) {
        speaker = m_edits.speaker(speakerId);
        if (!speaker)
            return false;
    }
    return kept(m_edits.assignSpeaker(targets, speaker));
}

bool TranscriptReadingViewModel::reassignToNewSpeaker(const QStringList &segmentIds, const QString &name)
{
    return kept(m_edits.assignNewSpeaker(segmentsById(segmentIds), name));
}

void TranscriptReadingViewModel::report(const QString &event, const AnalyticsProperties &properties)
{
    // Without an analytics client the event is dropped.
    if (m_analytics)
        m_analytics->capture(event, properties);
}

void TranscriptReadingViewModel::reportParagraphAction(const QString &action, qsizetype segmentCount)
{
    transcriptReadingLog().debug(u"Paragraph action %1 over %2 segments", pub(action), qint64(segmentCount));
    report(QStringLiteral("recording_redesign_paragraph_context_menu_action"),
           {{QStringLiteral("action"), action}, {QStringLiteral("segment_count"), qint64(segmentCount)}});
}

// Answers from the display copies in m_source, not from the store. Ids that match no segment are
// left out, so the count can be lower than the number of ids passed in.
QVariantMap TranscriptReadingViewModel::paragraphState(const QStringList &segmentIds) const
{
    // In the paragraph's order, as its menu reads them.
    std::vector<const BlockSegment *> live;
    for (const QString &text : segmentIds) {
        const QUuid id(text);
        for (const BlockSegment &segment : m_source.segments) {
            if (segment.id == id) {
                live.push_back(&segment);
                break;
            }
        }
    }
    const bool any = !live.empty();
    const auto every = [&](bool BlockSegment::*flag) {
        // all_of is true for an empty range, so the extra check keeps a paragraph without segments
        // from showing as favourite or ignored. Two favourites and one plain segment give false.
        return any && std::all_of(live.begin(), live.end(), [&](const BlockSegment *s) { return s->*flag; });
    };
    QString speakerId;
    // A segment's speaker is an index into the speakers of the same source, so the two must come
    // from one m_source. The first segment speaks for the whole paragraph.
    if (any && live.front()->speaker)
        speakerId = uuidText(m_source.speakers[size_t(*live.front()->speaker)].id);
    return {{QStringLiteral("speakerId"), speakerId},
            {QStringLiteral("allFavorite"), every(&BlockSegment::isFavorite)},
            {QStringLiteral("allIgnored"), every(&BlockSegment::isIgnored)},
            {QStringLiteral("count"), int(live.size())}};
}

void TranscriptReadingViewModel::reassignParagraph(const QStringList &segmentIds, const QString &speakerId)
{
    // Counted before the edit, as saving may reload the page. The action is reported with this
    // count whether or not the edit was kept, and also when it is 0.
    const qsizetype count = segmentsById(segmentIds).size();
    if (count > 0)
        reassignSegments(segmentIds, speakerId);
    reportParagraphAction(QStringLiteral("reassign"), count);
}

bool TranscriptReadingViewModel::reassignParagraphToNewSpeaker(const QStringList &segmentIds, const QString &name)
{
    const qsizetype count = segmentsById(segmentIds).size();
    // In contrast to the other paragraph actions, this one is reported only after it was kept.
    if (!reassignToNewSpeaker(segmentIds, name))
        return false;
    reportParagraphAction(QStringLiteral("new_speaker"), count);
    return true;
}

void TranscriptReadingViewModel::setParagraphFavorite(const QStringList &segmentIds, bool favorite)
{
    const qsizetype count = segmentsById(segmentIds).size();
    const auto targets = segmentsById(segmentIds);
    // Sets every segment to the same value instead of flipping each, so a mixed paragraph ends up
    // uniform.
    if (!targets.empty())
        kept(m_edits.setFavorite(targets, favorite));
    reportParagraphAction(QStringLiteral("favorite"), count);
}

void TranscriptReadingViewModel::setParagraphIgnored(const QStringList &segmentIds, bool ignored)
{
    const qsizetype count = segmentsById(segmentIds).size();
    const auto targets = segmentsById(segmentIds);
    if (!targets.empty())
        kept(m_edits.setIgnored(targets, ignored));
    reportParagraphAction(QStringLiteral("ignore"), count);
}

void TranscriptReadingViewModel::noteBodyShown()
{
    // Returns without using up the opening position or the report, so a call after the transcript
    // has arrived still does both.
    if (!m_loaded || !m_transcript)
        return;
    if (m_openAt) {
        const QString segment = uuidText(*m_openAt);
        // Cleared before scrolling: the opening position applies once, and later calls must not
        // pull the reader back to it.
        m_openAt.reset();
        transcriptReadingLog().info(u"Opened at segment %1 (paragraph row %2)", pub(segment),
                                    pub(qsizetype(m_body.blockRowOfSegment(segment))));
        m_body.scrollTo(segment);
    }
    if (m_bodyShownReported)
        return;
    m_bodyShownReported = true;
    // A single take is the whole recording's one run and is reported as no takes; two or more
    // count.
    const qsizetype takes = m_source.recording ? qsizetype(m_source.recording->takes.size()) : 0;
    report(QStringLiteral("recording_redesign_marginalia_viewed"),
           {{QStringLiteral("has_markers"), m_source.recording && !m_source.recording->markers.empty()},
            {QStringLiteral("has_takes"), takes >= 2},
            {QStringLiteral("has_notes"), m_source.recording && !m_source.recording->notes.empty()}});
}

void TranscriptReadingViewModel::toggleFavorite(const QString &segmentId)
{
    const auto targets = segmentsById({segmentId});
    if (targets.empty())
        return;
    const auto &target = targets.front();
    // Read before the edit, because afterwards the segment already carries the new flag.
    const bool was = target->isFavorite();
    if (!kept(m_edits.setFavorite(targets, !was)))
        return;
    // The star and the favourites list answer at once; the reload that the
    // save started reads the same flag from the store a moment later.
    for (BlockSegment &shown : m_source.segments) {
        if (shown.id == target->id())
            shown.isFavorite = !was;
    }
    // Both views are refreshed from the patched copies, and the favourites get the length the
    // player already shows.
    m_body.showSegments();
    m_favorites.show(m_source, m_player.totalDuration());
}

void TranscriptReadingViewModel::toggleIgnored(const QString &segmentId)
{
    const auto targets = segmentsById({segmentId});
    // Leaves m_source as it is, so the new state appears with the reload that follows the save.
    if (!targets.empty())
        kept(m_edits.setIgnored(targets, !targets.front()->isIgnored()));
}

} // namespace Corvane

#include "moc_TranscriptReadingViewModel.cpp"
