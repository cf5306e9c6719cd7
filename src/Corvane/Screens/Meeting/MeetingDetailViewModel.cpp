/*
 * Backs a meeting's page: it loads the meeting, picks the recording and transcript to show, fills
 * the list models and carries edits back to the store. At the centre is reload(), which runs at
 * construction, after saves that touch a watched entity and after a failed edit. Display options
 * live in the user defaults, whose change callbacks emit the signals and republish the rows. Edits
 * go through m_edits and kept(), which turns the outcome into an error or clears one. Notes are
 * delayed: setNotesDraft() starts a timer, and commitNotes() compares the stored text with
 * m_notesBase before writing.
 */
#include "Corvane/Screens/Meeting/MeetingDetailViewModel.h"

#include "Corvane/AppState/ActiveRecordingsCoordinator.h"
#include "Corvane/AppState/ScreenNavigator.h"
#include "Corvane/AppState/ShellSettings.h"
#include "Corvane/Meetings/MeetingLiveSession.h"
#include "Corvane/Meetings/MeetingOpenStorage.h"
#include "Corvane/Screens/Meeting/MeetingSettings.h"
#include "Corvane/Screens/Reading/ReadingFormat.h"
#include "Models/Meeting.h"
#include "Models/Recording.h"
#include "Models/Segment.h"
#include "Models/Speaker.h"
#include "Models/Transcript.h"
#include "Platform/Logging/Logger.h"
#include "Recording/Playback/MixedPlaybackResolver.h"
#include "Recording/Playback/PlaybackLog.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/TextFormat.h"
#include "Platform/UserDefaults.h"

#include <QCollator>
#include <QScopeGuard>

#include <algorithm>
#include <cmath>
#include <exception>

namespace Corvane {

namespace {

const Logger &meetingDetailLog()
{
    static const Logger logger = Logger::make(QStringLiteral("MeetingDetail"));
    return logger;
}

const QString kTranscript = QStringLiteral("transcript");
const QString kSegments = QStringLiteral("segments");
const QString kLive = QStringLiteral("live");

QString meetingErrorText(const std::exception &error)
{
    return QString::fromUtf8(error.what());
}

QString flagText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// Upper case without braces, used in the label of a notes save; the ids in the log lines keep
// QUuid's lower case.
QString noteId(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

QString unknownSpeakerText()
{
    //% "Unknown speaker"
    return qtTrId("meeting.body.transcript.unknownSpeaker");
}

// A speaker's label: the name, or the unknown-speaker text without one.
QString speakerLabel(const std::shared_ptr<Speaker> &speaker)
{
    return speaker && !speaker->name().isEmpty() ? speaker->name() : unknownSpeakerText();
}

// Without a speaker the result is nullopt, so two such segments compare equal and share a block.
// Speakers are compared by id, so two objects for the same speaker match as well.
std::optional<QUuid> speakerIdentity(const Segment &segment)
{
    const auto speaker = segment.speaker();
    return speaker ? std::optional<QUuid>(speaker->id()) : std::nullopt;
}

// One row of the transcript body. The segments must not be empty, since startSeconds(),
// endSeconds() and the blockId role read front(); both builders below give each block its first
// segment as they create it.
struct Block
{
    std::shared_ptr<Speaker> speaker;
    std::vector<std::shared_ptr<Segment>> segments;

    double startSeconds() const { return segments.front()->startSeconds(); }
    double endSeconds() const
    {
        // The latest end, not the last segment's: segments are ordered by start only, so 0–10 s
        // followed by 2–5 s must give 10.
        double end = startSeconds();
        for (const auto &segment : segments)
            end = std::max(end, segment->endSeconds());
        return end;
    }
    QString joined() const
    {
        QStringList texts;
        for (const auto &segment : segments)
            texts << segment->text();
        return texts.join(QLatin1Char(' '));
    }
    bool hasFavorite() const
    {
        return std::any_of(segments.begin(), segments.end(), [](const auto &s) { return s->isFavorite(); });
    }
};

// Runs of consecutive segments of one speaker (or of nobody).
std::vector<Block> speakerBlocks(const std::vector<std::shared_ptr<Segment>> &segments)
{
    std::vector<Block> blocks;
    // The outer optional is empty only before the first segment, the inner one for a segment
    // without a speaker. With a single optional, a first segment without a speaker would look like
    // "no change" and blocks.back() would be called on an empty vector. Segments of A, A, nobody,
    // A give three blocks.
    std::optional<std::optional<QUuid>> marker;
    for (const auto &segment : segments) {
        const auto identity = speakerIdentity(*segment);
        if (!marker || *marker != identity) {
            marker = identity;
            blocks.push_back({segment->speaker(), {}});
        }
        blocks.back().segments.push_back(segment);
    }
    return blocks;
}

// One block per segment when grouping is off, so both settings share the filters, the roles and
// the copied text's layout.
std::vector<Block> ungroupedBlocks(const std::vector<std::shared_ptr<Segment>> &segments)
{
    std::vector<Block> blocks;
    for (const auto &segment : segments)
        blocks.push_back({segment->speaker(), {segment}});
    return blocks;
}

// The blocks the transcript body shows and copies under the options.
std::vector<Block> displayedBlocks(const std::vector<std::shared_ptr<Segment>> &segments, bool grouping,
                                   bool withoutSpeakers, bool favoritesOnly)
{
    std::vector<Block> blocks = grouping ? speakerBlocks(segments) : ungroupedBlocks(segments);
    // Filtering follows grouping, which has two effects. A block with one favorite stays whole,
    // its other segments included, and a removed block without a speaker still separates its
    // neighbours: A, nobody, A shows two blocks of A, not one.
    std::erase_if(blocks, [&](const Block &block) {
        return (!withoutSpeakers && !block.speaker) || (favoritesOnly && !block.hasFavorite());
    });
    return blocks;
}

// This table supplies both the role names given to the model in the constructor and the values
// publish() reads, so a role added here reaches both.
const RoleTable<Block> &meetingBlockRoles()
{
    static const RoleTable<Block> roles{
        {"blockId", [](const Block &b) { return uuidText(b.segments.front()->id()); }},
        {"hasSpeaker", [](const Block &b) { return b.speaker && !b.speaker->name().isEmpty(); }},
        {"speakerName", [](const Block &b) { return b.speaker ? b.speaker->name() : QString(); }},
        {"speakerColor",
         [](const Block &b) { return b.speaker ? ReadingFormat::speakerColor(b.speaker->color()) : QString(); }},
        {"startSeconds", [](const Block &b) { return b.startSeconds(); }},
        {"timeText",
         [](const Block &b) {
             QString text = ReadingFormat::time(b.startSeconds());
             // A range is written only when the end lies after the start; otherwise the start
             // stands alone. 0x2013 is the en dash.
             if (b.endSeconds() > b.startSeconds())
                 text += QChar(0x2013) + ReadingFormat::time(b.endSeconds());
             return text;
         }},
        {"body", [](const Block &b) { return b.joined(); }},
    };
    return roles;
}

// One row per segment, never grouped. The speaker is optional, and its three roles become empty
// strings without one.
const RoleTable<std::shared_ptr<Segment>> &meetingSegmentRoles()
{
    using S = std::shared_ptr<Segment>;
    static const RoleTable<S> roles{
        {"segmentId", [](const S &s) { return uuidText(s->id()); }},
        {"startSeconds", [](const S &s) { return s->startSeconds(); }},
        {"text", [](const S &s) { return s->text(); }},
        {"isIgnored", [](const S &s) { return s->isIgnored(); }},
        {"isFavorite", [](const S &s) { return s->isFavorite(); }},
        {"isCurrent", [](const S &) { return false; }},
        {"speakerId",
         [](const S &s) {
             const auto speaker = s->speaker();
             return speaker ? uuidText(speaker->id()) : QString();
         }},
        {"speakerName",
         [](const S &s) {
             const auto speaker = s->speaker();
             return speaker ? speaker->name() : QString();
         }},
        {"speakerColor",
         [](const S &s) {
             const auto speaker = s->speaker();
             return speaker ? ReadingFormat::speakerColor(speaker->color()) : QString();
         }},
    };
    return roles;
}

const RoleTable<std::shared_ptr<Speaker>> &meetingSpeakerRoles()
{
    using S = std::shared_ptr<Speaker>;
    static const RoleTable<S> roles{
        {"speakerId", [](const S &s) { return uuidText(s->id()); }},
        {"name", [](const S &s) { return s->name(); }},
        // The people rows: an em dash for a speaker without a name.
        {"displayName", [](const S &s) { return s->name().isEmpty() ? QString(QChar(0x2014)) : s->name(); }},
        {"color", [](const S &s) { return s->color(); }},
        {"avatarSymbol", [](const S &s) { return s->avatarSymbol(); }},
    };
    return roles;
}

// Rows for the recordings after the first. The transcriptId is empty while a recording has no
// transcript.
const RoleTable<std::shared_ptr<Recording>> &recordingRoles()
{
    using R = std::shared_ptr<Recording>;
    static const RoleTable<R> roles{
        {"recordingId", [](const R &r) { return uuidText(r->id()); }},
        {"title",
         [](const R &r) {
             //% "Untitled transcript"
             return r->title().isEmpty() ? qtTrId("transcript.untitled") : r->title();
         }},
        {"transcriptId",
         [](const R &r) {
             const auto transcript = r->transcript();
             return transcript ? uuidText(transcript->id()) : QString();
         }},
    };
    return roles;
}

} // namespace

// The services are moved into m_services, and the initialisers after it read that member, not the
// emptied argument. Members are initialised in declaration order, so m_services must stay declared
// ahead of m_edits and m_speed.
MeetingDetailViewModel::MeetingDetailViewModel(Services services, std::optional<PersistentIdentifier> meeting,
                                               QObject *parent)
    : ViewModel(parent)
    , m_services(std::move(services))
    , m_edits(m_services.context)
    , m_record(std::move(meeting))
    , m_blocks(meetingBlockRoles().names())
    , m_segments(meetingSegmentRoles().names())
    , m_speakers(meetingSpeakerRoles().names())
    , m_moreRecordings(recordingRoles().names())
    , m_speed(ReadingFormat::snapSpeed(m_services.defaults.value(MeetingSettings::lastSpeed)))
{
    m_notesTimer.setSingleShot(true);
    m_notesTimer.setInterval(m_services.notesDebounce);
    connect(&m_notesTimer, &QTimer::timeout, this, [this] { commitNotes(); });

    // A save naming one of these five entities reloads the page, whichever meeting it concerned.
    // The comparison with m_shownState in reload() keeps such a save from announcing an unchanged
    // meeting.
    const QStringList watched{Meeting::entity().name, Recording::entity().name, Transcript::entity().name,
                              Segment::entity().name, Speaker::entity().name};
    connect(&m_services.context.container(), &ModelContainer::didSave, this, [this, watched](const QStringList &names) {
        if (std::any_of(names.begin(), names.end(), [&](const QString &name) { return watched.contains(name); }))
            reload();
    });
    // Takes auto because the settings differ in type: text, flags and a number. The rows are
    // published again since grouping and filters decide which blocks and segments appear.
    const auto settingChanged = [this](auto) {
        Q_EMIT settingsChanged();
        Q_EMIT displayChanged();
        publish();
    };
    if (m_services.live) {
        connect(m_services.live, &MeetingLiveSession::transcriptChanged, this,
                &MeetingDetailViewModel::liveTranscriptChanged);
        connect(m_services.live, &MeetingLiveSession::runningChanged, this,
                &MeetingDetailViewModel::liveTranscriptChanged);
    }
    if (m_services.activeRecordings) {
        connect(m_services.activeRecordings, &ActiveRecordingsCoordinator::recordingsChanged, this,
                &MeetingDetailViewModel::transcribingChanged);
    }
    m_services.defaults.onChange(MeetingSettings::displayMode, this, settingChanged);
    m_services.defaults.onChange(MeetingSettings::speakerGrouping, this, settingChanged);
    m_services.defaults.onChange(MeetingSettings::favoritesOnly, this, settingChanged);
    m_services.defaults.onChange(MeetingSettings::groupWithoutSpeakers, this, settingChanged);
    m_services.defaults.onChange(MeetingSettings::fontSize, this, settingChanged);
    m_services.defaults.onChange(MeetingSettings::compactMode, this, settingChanged);
    reload();
}

MeetingDetailViewModel::~MeetingDetailViewModel()
{
    // A draft still waiting is saved as the page goes.
    if (m_notesTimer.isActive()) {
        m_notesTimer.stop();
        commitNotes();
    }
}

// Fetches the meeting again and derives everything else from it: recording, transcript, playback,
// waveform, duration, notes, then the lists. The order matters, because each later step reads
// members set by the earlier ones.
void MeetingDetailViewModel::reload()
{
    std::shared_ptr<Meeting> meeting;
    try {
        meeting = m_record ? m_services.context.model<Meeting>(*m_record) : nullptr;
    } catch (const std::exception &error) {
        // The store cannot be read now: what is shown stays; the next save
        // tries again.
        meetingDetailLog().error(u"Reading the meeting failed: %1", pub(meetingErrorText(error)));
        // A failed first read carries on with no meeting, so that m_loaded is still set and the
        // page leaves its initial state.
        if (m_loaded)
            return;
    }
    // True when a meeting appears where there was none, so it must be worked out before m_meeting
    // is replaced. It triggers taking over the stored notes and recording the meeting as the last
    // one opened.
    const bool found = meeting && !m_meeting;
    m_meeting = meeting;
    m_recording = nullptr;
    m_transcript = nullptr;
    if (m_meeting) {
        const auto recordings = liveRecordings();
        // The first recording that is not deleted is the one shown and played; publish() lists the
        // others.
        m_recording = recordings.empty() ? nullptr : recordings.front();
        m_transcript = m_recording ? m_recording->transcript() : nullptr;
    }
    // Needs m_recording and m_transcript already set, as it compares the one and passes the
    // other's id to the player.
    followRecordingForPlayback();
    m_peaks = m_recording ? m_recording->waveformPeaks().value_or(QByteArray()) : QByteArray();
    m_totalDuration = m_recording ? m_recording->durationSeconds() : 0;
    // Written as a negation so that NaN is caught along with zero and negative values. The
    // duration then falls back to the latest segment end, or 0 without segments.
    if (!(m_totalDuration > 0)) {
        m_totalDuration = 0;
        for (const auto &segment : sortedSegments())
            m_totalDuration = std::max(m_totalDuration, segment->endSeconds());
    }
    // An idle editor follows notes saved elsewhere; one with a draft waiting
    // keeps it (the save then refuses to replace them).
    const bool idle = !m_notesTimer.isActive() && m_notesDraft == m_notesBase.value_or(QString());
    // A meeting just found brings its notes whatever the draft holds. The values compared are
    // optionals, so absent notes and empty notes count as different.
    if (m_meeting && (found || idle) && m_meeting->userNotes() != m_notesBase) {
        m_notesBase = m_meeting->userNotes();
        m_notesDraft = m_notesBase.value_or(QString());
        Q_EMIT notesDraftChanged();
    }
    if (found) {
        m_services.defaults.setValue(ShellSettings::sidebarOpenLastMeetingID,
                                     MeetingOpenStorage::encode(m_meeting->persistentModelID()));
        meetingDetailLog().debug(u"Showing the meeting %1", pub(m_meeting->id().toString(QUuid::WithoutBraces)));
    }
    publish();
    openWhenCompleted();

    // Announced only when something shown changed.
    QStringList shown{QString::number(m_loaded)};
    // These fields decide whether the page is told of a change; a newly displayed property of the
    // meeting has to be added here, or its change alone will not be announced. The waveform is
    // represented by its hash to keep the string short.
    if (m_meeting) {
        shown << QStringLiteral("meeting") << m_meeting->title() << flagText(m_meeting->isFavorite())
              << flagText(isLive()) << liveSummary() << QString::number(m_transcript != nullptr)
              << QString::number(startTimestampOffset()) << QString::number(m_totalDuration)
              << QString::number(qHash(m_peaks));
    }
    // The null character keeps neighbouring fields apart: without a separator "ab" and "c" would
    // join to the same text as "a" and "bc".
    const QString state = shown.join(QChar(0));
    m_loaded = true;
    if (state != m_shownState) {
        m_shownState = state;
        Q_EMIT meetingChanged();
        Q_EMIT displayChanged();
    }
}

// "Live" here means not deleted, whereas isLive() asks whether the meeting has ended. The
// meeting's own order is kept, and callers rely on the first entry being the main recording.
std::vector<std::shared_ptr<Recording>> MeetingDetailViewModel::liveRecordings() const
{
    std::vector<std::shared_ptr<Recording>> recordings;
    if (!m_meeting)
        return recordings;
    for (const auto &recording : m_meeting->recordings()) {
        if (!recording->deletedAt())
            recordings.push_back(recording);
    }
    return recordings;
}

std::vector<std::shared_ptr<Segment>> MeetingDetailViewModel::sortedSegments() const
{
    if (!m_transcript)
        return {};
    // A copy is sorted, so the transcript's own list keeps its order. The sort is stable: segments
    // with the same start stay as the transcript returned them.
    auto segments = m_transcript->segments();
    std::stable_sort(segments.begin(), segments.end(),
                     [](const auto &a, const auto &b) { return a->startSeconds() < b->startSeconds(); });
    return segments;
}

// Refills the four list models from the current members and settings. Rows carry the id of their
// segment, speaker or recording as key; a block uses its first segment's id, the same value as its
// blockId role.
void MeetingDetailViewModel::publish()
{
    const auto segments = sortedSegments();
    const bool favorites = favoritesOnly();
    const auto blockKey = [](const Block &b) { return uuidText(b.segments.front()->id()); };
    m_blocks.setRows(meetingBlockRoles().rows(
        displayedBlocks(segments, speakerGrouping(), groupWithoutSpeakers(), favorites), blockKey));

    // Here the favorites filter works on single segments, unlike the block list, where one
    // favorite keeps its whole block.
    std::vector<std::shared_ptr<Segment>> shown;
    std::copy_if(segments.begin(), segments.end(), std::back_inserter(shown),
                 [&](const auto &s) { return !favorites || s->isFavorite(); });
    m_segments.setRows(meetingSegmentRoles().rows(shown, [](const auto &s) { return uuidText(s->id()); }));

    // The people who speak, in the order first met, then by name.
    std::vector<std::shared_ptr<Speaker>> people;
    // Read from the whole transcript, not from the filtered rows, so turning on a filter does not
    // remove anybody from the people list. Speakers are told apart by id; two with the same name
    // both appear.
    if (m_transcript) {
        for (const auto &segment : m_transcript->segments()) {
            const auto speaker = segment->speaker();
            if (speaker
                && std::none_of(people.begin(), people.end(), [&](const auto &p) { return p->id() == speaker->id(); }))
                people.push_back(speaker);
        }
    }
    // Names differing only in case rank as equal, and the stable sort then leaves them in the
    // order met.
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(people.begin(), people.end(),
                     [&](const auto &a, const auto &b) { return collator.compare(a->name(), b->name()) < 0; });
    m_speakers.setRows(meetingSpeakerRoles().rows(people, [](const auto &s) { return uuidText(s->id()); }));

    // The first entry is already shown as m_recording, so only the rest are listed; the guard is
    // needed because begin() of an empty vector cannot be erased.
    auto extras = liveRecordings();
    if (!extras.empty())
        extras.erase(extras.begin());
    // Taken before setRows() so that the old count can be compared with the new one below.
    const int extraCount = int(m_moreRecordings.rowCount());
    m_moreRecordings.setRows(recordingRoles().rows(extras, [](const auto &r) { return uuidText(r->id()); }));

    // Counts the segments left out for want of a speaker: single segments, not blocks, and
    // regardless of the favorites filter. It stays 0 while segments without speakers are shown.
    int unspoken = 0;
    if (!groupWithoutSpeakers()) {
        for (const auto &segment : segments)
            unspoken += segment->speaker() ? 0 : 1;
    }
    if (unspoken != m_unspokenCount || extraCount != int(m_moreRecordings.rowCount())) {
        m_unspokenCount = unspoken;
        Q_EMIT listsChanged();
    }
}

QString MeetingDetailViewModel::title() const
{
    if (m_meeting && !m_meeting->title().isEmpty())
        return m_meeting->title();
    //% "Untitled meeting"
    return qtTrId("meeting.untitled");
}

bool MeetingDetailViewModel::isFavorite() const
{
    return m_meeting && m_meeting->isFavorite();
}

// A meeting counts as live until it has an end date, whether or not this process is capturing it;
// isCapturing() answers that second question.
bool MeetingDetailViewModel::isLive() const
{
    return m_meeting && !m_meeting->endedAt();
}

bool MeetingDetailViewModel::isCapturing() const
{
    // m_record is required, so a page without a meeting is never taken for the one being captured.
    return m_services.live && m_record && m_services.live->meeting() == m_record;
}

QString MeetingDetailViewModel::liveTranscript() const
{
    return isCapturing() ? m_services.live->transcript() : QString();
}

bool MeetingDetailViewModel::liveTranscriptUnavailable() const
{
    return isCapturing() && m_services.live->hearsNoWords();
}

void MeetingDetailViewModel::installStreamingModel()
{
    if (m_services.installStreamingModel)
        m_services.installStreamingModel();
}

// Two levels of optional: the outer one is empty when this meeting is not being transcribed, the
// inner one when it is but no progress is known. Callers must test both before reading the number.
std::optional<std::optional<double>> MeetingDetailViewModel::transcribingState() const
{
    if (!m_services.activeRecordings || !m_record)
        return std::nullopt;
    for (const ActiveRecordingDescriptor &descriptor : m_services.activeRecordings->recordings()) {
        if (descriptor.meetingID == m_record
            && descriptor.state.kind == ActiveRecordingDescriptor::State::Kind::transcribing)
            return descriptor.state.progress;
    }
    return std::nullopt;
}

// Returns -1 both when nothing is being transcribed and when the progress is unknown or not
// finite; otherwise a value from 0 to 1.
double MeetingDetailViewModel::transcribingProgress() const
{
    const auto state = transcribingState();
    if (!state || !*state || !std::isfinite(**state))
        return -1;
    return std::clamp(**state, 0.0, 1.0);
}

QString MeetingDetailViewModel::transcribingProgressText() const
{
    const auto state = transcribingState();
    return state ? progressText(*state) : QString();
}

QString MeetingDetailViewModel::progressText(std::optional<double> progress)
{
    if (!progress || !std::isfinite(*progress))
        return {};
    // Rounded to the nearest whole percent: 0.456 gives 45.6 and so "46%".
    return QString::number(std::llround(*progress * 100)) + QLatin1Char('%');
}

// Called at the end of every completed reload(), so it must do nothing until the meeting has ended
// and has a transcript, and then act once per transcript.
void MeetingDetailViewModel::openWhenCompleted()
{
    if (!m_services.opensCompletedTranscript || !m_meeting || !m_meeting->endedAt() || !m_transcript
        || !canOpenTranscripts())
        return;
    if (m_completedOpened == m_transcript->id())
        return;
    // Set before the call is queued; a further reload() before the event loop runs it would
    // otherwise queue a second opening.
    m_completedOpened = m_transcript->id();
    meetingDetailLog().info(u"The meeting is complete: opening its transcript");
    // After the current change has settled: the page may be in the middle
    // of being built or of a save.
    QMetaObject::invokeMethod(
        this, [this, id = m_transcript->id()] { openTranscript(id.toString(QUuid::WithoutBraces)); },
        Qt::QueuedConnection);
}

QString MeetingDetailViewModel::liveSummary() const
{
    return m_meeting ? m_meeting->liveSummary().value_or(QString()) : QString();
}

QString MeetingDetailViewModel::displayMode() const
{
    return m_services.defaults.value(MeetingSettings::displayMode);
}

// Only writes the setting; the signals and new rows come from the callback registered in the
// constructor. Unknown names are dropped, as is the live mode for a meeting that has ended.
void MeetingDetailViewModel::setDisplayMode(const QString &mode)
{
    if (mode != kTranscript && mode != kSegments && mode != kLive)
        return;
    if (mode == kLive && !isLive())
        return;
    m_services.defaults.setValue(MeetingSettings::displayMode, mode);
}

// The stored mode is shared by all meetings, so it may not suit this one. A stored live mode falls
// back to the transcript once the meeting has ended; conversely, a live meeting with no transcript
// yet shows the live view although the transcript is stored.
QString MeetingDetailViewModel::effectiveDisplayMode() const
{
    const QString stored = displayMode();
    if (stored == kLive)
        return isLive() ? kLive : kTranscript;
    if (stored == kSegments)
        return kSegments;
    return isLive() && !m_transcript ? kLive : kTranscript;
}

QStringList MeetingDetailViewModel::availableModes() const
{
    if (isLive())
        return {kTranscript, kSegments, kLive};
    return {kTranscript, kSegments};
}

bool MeetingDetailViewModel::speakerGrouping() const
{
    return m_services.defaults.value(MeetingSettings::speakerGrouping);
}

void MeetingDetailViewModel::setSpeakerGrouping(bool on)
{
    m_services.defaults.setValue(MeetingSettings::speakerGrouping, on);
}

bool MeetingDetailViewModel::favoritesOnly() const
{
    return m_services.defaults.value(MeetingSettings::favoritesOnly);
}

void MeetingDetailViewModel::setFavoritesOnly(bool on)
{
    m_services.defaults.setValue(MeetingSettings::favoritesOnly, on);
}

bool MeetingDetailViewModel::groupWithoutSpeakers() const
{
    return m_services.defaults.value(MeetingSettings::groupWithoutSpeakers);
}

void MeetingDetailViewModel::setGroupWithoutSpeakers(bool on)
{
    m_services.defaults.setValue(MeetingSettings::groupWithoutSpeakers, on);
}

// The limits are applied on reading too, since the stored number may not have come through
// setFontSize(). A value that is not finite gives the default, because clamping cannot repair NaN.
double MeetingDetailViewModel::fontSize() const
{
    const double stored = m_services.defaults.value(MeetingSettings::fontSize);
    if (!std::isfinite(stored))
        return MeetingSettings::fontSize.defaultValue();
    return std::clamp(stored, MeetingSettings::kMinFontSize, MeetingSettings::kMaxFontSize);
}

void MeetingDetailViewModel::setFontSize(double points)
{
    if (!std::isfinite(points))
        return;
    m_services.defaults.setValue(
        MeetingSettings::fontSize,
        std::clamp(std::round(points), MeetingSettings::kMinFontSize, MeetingSettings::kMaxFontSize));
}

bool MeetingDetailViewModel::compactMode() const
{
    return m_services.defaults.value(MeetingSettings::compactMode);
}

void MeetingDetailViewModel::setCompactMode(bool on)
{
    m_services.defaults.setValue(MeetingSettings::compactMode, on);
}

void MeetingDetailViewModel::setSearchText(const QString &text)
{
    if (text == m_searchText)
        return;
    m_searchText = text;
    Q_EMIT searchTextChanged();
}

void MeetingDetailViewModel::setInspectorVisible(bool visible)
{
    if (visible == m_inspectorVisible)
        return;
    m_inspectorVisible = visible;
    Q_EMIT inspectorVisibleChanged();
}

void MeetingDetailViewModel::setAddSpeakerDraft(const QString &text)
{
    if (text == m_addSpeakerDraft)
        return;
    m_addSpeakerDraft = text;
    Q_EMIT addSpeakerDraftChanged();
}

double MeetingDetailViewModel::startTimestampOffset() const
{
    return m_transcript ? m_transcript->startTimestampOffset() : 0;
}

bool MeetingDetailViewModel::canOpenTranscripts() const
{
    return m_services.navigator && m_services.navigator->canOpen(kTranscript);
}

// Also receives the player's ticks, so it only records and announces the position. Telling the
// player to move is left to seek(); doing it here would make each tick a seek.
void MeetingDetailViewModel::setPlaybackPosition(double fraction)
{
    if (!std::isfinite(fraction) || fraction == m_position)
        return;
    m_position = fraction;
    Q_EMIT playbackPositionChanged();
}

void MeetingDetailViewModel::seek(double fraction)
{
    if (!std::isfinite(fraction))
        return;
    // The position is stored even without a player, and togglePlayback() later starts from it. 1.3
    // becomes 1.
    setPlaybackPosition(std::clamp(fraction, 0.0, 1.0));
    if (m_playback)
        m_playback->seek(m_position);
}

void MeetingDetailViewModel::togglePlayback()
{
    if (m_playback && m_playback->toggle(m_position, m_speed))
        Q_EMIT playbackStateChanged();
}

// Replaces the player when another recording is shown. It runs on each reload(), so it must leave
// the player alone for an unchanged recording; otherwise saving a note would stop the sound.
void MeetingDetailViewModel::followRecordingForPlayback()
{
    const std::optional<QUuid> shown = m_recording ? std::optional(m_recording->id()) : std::nullopt;
    if (shown == m_playbackRecording && (m_playback || !shown))
        return;
    // Read before the old player is dropped, so that the end of the method can tell whether
    // availability or playing really changed.
    const bool wasAvailable = hasPlayableAudio();
    const bool wasPlaying = isPlaying();
    m_playback.reset();
    m_playbackRecording = shown;
    if (m_recording) {
        const QString folder = m_services.recordingsDirectory.isEmpty()
            ? MixedPlaybackResolver::defaultRecordingsDirectory()
            : m_services.recordingsDirectory;
        auto source = TranscriptPlayback::resolveSource(*m_recording, folder);
        if (!source)
            meetingDetailLog().notice(u"no playable audio for recording %1",
                                      pub(m_recording->id().toString(QUuid::WithoutBraces)));
        // Created even when no source was found: a player that exists marks this recording as
        // handled, so later reloads neither resolve the files nor log the notice again.
        m_playback = std::make_unique<TranscriptPlayback>(
            m_services.playback, std::move(source),
            m_transcript ? m_transcript->id().toString(QUuid::WithoutBraces) : QString());
        m_playback->onTick = [this](double fraction) { setPlaybackPosition(fraction); };
        m_playback->onEnded = [this] { Q_EMIT playbackStateChanged(); };
    }
    if (hasPlayableAudio() != wasAvailable || isPlaying() != wasPlaying)
        Q_EMIT playbackStateChanged();
}

void MeetingDetailViewModel::setPlaybackSpeed(double rate)
{
    // m_speed was snapped in the same way, so the exact comparison below is enough to spot a
    // request that changes nothing.
    const double snapped = ReadingFormat::snapSpeed(rate);
    playbackLog().info(u"Playback speed (meeting) → %1×", pub(QString::number(snapped, 'f', 2)));
    if (snapped == m_speed)
        return;
    m_speed = snapped;
    m_services.defaults.setValue(MeetingSettings::lastSpeed, snapped);
    if (m_playback)
        m_playback->setRate(snapped);
    Q_EMIT playbackSpeedChanged();
}

QString MeetingDetailViewModel::formatTimestamp(double seconds)
{
    return ReadingFormat::time(seconds);
}

// Builds plain text for the stored display mode from the same segments and filters as the lists.
// An empty result means there is nothing to copy, which copyRenderedText() relies on.
QString MeetingDetailViewModel::renderedText() const
{
    if (!m_meeting)
        return {};
    const QString mode = displayMode();
    if (mode == kLive) {
        // The live mode gives the summary, then the notes, with a blank line between; a missing or
        // empty part leaves no stray separator.
        QStringList parts;
        for (const auto &part : {m_meeting->liveSummary(), m_meeting->userNotes()}) {
            if (part && !part->isEmpty())
                parts << *part;
        }
        return parts.join(QStringLiteral("\n\n"));
    }
    QString text;
    const auto segments = sortedSegments();
    if (mode == kSegments) {
        const bool favorites = favoritesOnly();
        for (const auto &segment : segments) {
            if (favorites && !segment->isFavorite())
                continue;
            // One line per segment: the start in brackets, the speaker's label, a colon and the
            // text.
            text += QLatin1Char('[') + formatTimestamp(segment->startSeconds()) + QStringLiteral("] ")
                + speakerLabel(segment->speaker()) + QStringLiteral(": ") + segment->text() + QLatin1Char('\n');
        }
        return text;
    }
    // Uses displayedBlocks() as publish() does, so the copied blocks match the ones listed. Each
    // is a heading of speaker and start, the joined text, then a blank line.
    for (const Block &block : displayedBlocks(segments, speakerGrouping(), groupWithoutSpeakers(), favoritesOnly())) {
        text += speakerLabel(block.speaker) + QStringLiteral(" \u00B7 ") + formatTimestamp(block.startSeconds())
            + QLatin1Char('\n') + block.joined() + QStringLiteral("\n\n");
    }
    return text;
}

// True only once the clipboard has accepted the text. Empty text is merely logged, while a missing
// or refusing clipboard also shows an error.
bool MeetingDetailViewModel::copyRenderedText()
{
    const QString text = renderedText();
    if (text.isEmpty()) {
        meetingDetailLog().error(u"Copy skipped — no rendered text for current Display Mode + filters");
        return false;
    }
    if (!m_services.setClipboard || !m_services.setClipboard(text)) {
        meetingDetailLog().error(u"The clipboard refused the copied text");
        //% "The text could not be copied to the clipboard."
        showError(QT_TRID_NOOP("meeting.error.copyFailed"));
        return false;
    }
    return true;
}

// Returns a list because the edit service works on lists; it is empty without a transcript, and
// callers then make no edit.
std::vector<std::shared_ptr<Segment>> MeetingDetailViewModel::segment(const QString &segmentId) const
{
    return m_transcript ? TranscriptEditService::segments(*m_transcript, {segmentId})
                        : std::vector<std::shared_ptr<Segment>>{};
}

// The common end of every edit. A failure reloads the page and shows an error. Without a failure,
// an earlier error is cleared only if the edit was saved, and the result tells whether it was
// kept.
bool MeetingDetailViewModel::kept(const TranscriptEdit &edit)
{
    if (!edit.failed()) {
        if (edit.isSaved())
            clearError();
        return edit.isKept();
    }
    // The store shows what the file holds again; so does the page.
    reload();
    //% "The change could not be saved."
    showError(QT_TRID_NOOP("meeting.error.saveFailed"));
    return false;
}

void MeetingDetailViewModel::toggleMeetingFavorite()
{
    if (m_meeting)
        kept(m_edits.setMeetingFavorite(m_meeting, !m_meeting->isFavorite()));
}

void MeetingDetailViewModel::toggleFavorite(const QString &segmentId)
{
    const auto targets = segment(segmentId);
    // The new value is the opposite of the first match's and is applied to all matches, so they
    // end up alike.
    if (!targets.empty())
        kept(m_edits.setFavorite(targets, !targets.front()->isFavorite()));
}

void MeetingDetailViewModel::toggleIgnored(const QString &segmentId)
{
    const auto targets = segment(segmentId);
    if (!targets.empty())
        kept(m_edits.setIgnored(targets, !targets.front()->isIgnored()));
}

void MeetingDetailViewModel::reassignSpeaker(const QString &segmentId, const QString &speakerId)
{
    const auto targets = segment(segmentId);
    if (targets.empty())
        return;
    std::shared_ptr<Speaker> speaker;
    // An empty id means "no speaker" and passes null on to clear the assignment. An id that finds
    // nobody must return instead, or an outdated id would clear it as well.
    if (!speakerId.isEmpty()) {
        speaker = m_edits.speaker(speakerId);
        if (!speaker)
            return;
    }
    kept(m_edits.assignSpeaker(targets, speaker));
}

// The outcome is reported to the page through kept(); the caller judges success by the returned
// pointer.
std::shared_ptr<Speaker> MeetingDetailViewModel::createSpeaker(const QString &name)
{
    const TranscriptEdit edit = m_edits.addSpeaker(name);
    kept(edit);
    return edit.speaker;
}

void MeetingDetailViewModel::commitAddSpeaker()
{
    // The draft is emptied before the speaker is created, so a second commit arriving meanwhile
    // finds nothing to add. Text of spaces only also clears the field but creates nobody.
    const QString taken = std::exchange(m_addSpeakerDraft, QString());
    if (!taken.isEmpty())
        Q_EMIT addSpeakerDraftChanged();
    if (taken.trimmed().isEmpty())
        return;
    if (!createSpeaker(taken))
        meetingDetailLog().error(u"commitAddSpeaker: createSpeaker returned nil for %1", priv(taken));
}

void MeetingDetailViewModel::setNotesSaving(bool saving)
{
    if (saving == m_notesSaving)
        return;
    m_notesSaving = saving;
    Q_EMIT notesSavingChanged();
}

// Typing restarts the timer, so the save waits for a pause of the debounce interval. Without a
// meeting the draft is kept in memory but no save is scheduled.
void MeetingDetailViewModel::setNotesDraft(const QString &text)
{
    if (text == m_notesDraft)
        return;
    m_notesDraft = text;
    Q_EMIT notesDraftChanged();
    if (!m_meeting)
        return;
    setNotesSaving(true);
    m_notesTimer.start();
}

// Saves a waiting draft at once. An active timer is the sign that one is waiting, so a call
// without pending edits does nothing.
void MeetingDetailViewModel::flushNotes()
{
    if (!m_notesTimer.isActive())
        return;
    m_notesTimer.stop();
    commitNotes();
}

// Requires m_meeting, and may throw if the store cannot be read; commitNotes() catches that. A
// meeting no longer found gives nullopt, the same as one without notes.
std::optional<QString> MeetingDetailViewModel::storedNotes() const
{
    // Read through a context of its own, so that a write another context
    // made to the file is seen too.
    ModelContext fresh(m_services.context.container());
    const auto stored = fresh.model<Meeting>(m_meeting->persistentModelID());
    return stored ? stored->userNotes() : std::nullopt;
}

// Saves the draft only if the stored notes still equal m_notesBase, the text the draft started
// from. With base "a", stored "a" and draft "ab", "ab" is written and becomes the base. An empty
// draft is stored as no notes.
void MeetingDetailViewModel::commitNotes()
{
    m_notesTimer.stop();
    // Every way out, including the early returns below, has to end the saving state that
    // setNotesDraft() switched on.
    const auto finish = qScopeGuard([this] { setNotesSaving(false); });
    if (!m_meeting)
        return;
    // Held locally because saving can trigger reload(), which replaces m_meeting while the edit is
    // still using the object.
    const auto meeting = m_meeting;
    const std::optional<QString> value = m_notesDraft.isEmpty() ? std::nullopt : std::optional(m_notesDraft);
    std::optional<QString> stored;
    try {
        // With a negative rowId the notes come from the object in hand rather than from a separate
        // read of the store.
        stored = meeting->persistentModelID().rowId < 0 ? meeting->userNotes() : storedNotes();
    } catch (const std::exception &error) {
        meetingDetailLog().error(u"userNotes autosave failed: %1", pub(meetingErrorText(error)));
        //% "The notes could not be saved."
        showError(QT_TRID_NOOP("meeting.notes.error.saveFailed"));
        return;
    }
    // Notes changed elsewhere since this draft began are not replaced: the
    // draft stays in the editor, and the next edit is saved over them.
    if (stored != m_notesBase) {
        meetingDetailLog().info(u"userNotes changed elsewhere; the draft was not saved over them");
        // Moving the base is what lets the next edit through: with stored "ac" and draft "ab",
        // this pass stops, but a change to "abd" finds "ac" equal to the base and is saved.
        m_notesBase = stored;
        //% "These notes were changed elsewhere. Your text was not saved over them; edit it to save it."
        showError(QT_TRID_NOOP("meeting.notes.error.changedElsewhere"));
        return;
    }
    if (value == stored)
        return;
    // The base advances only when the edit was kept. After a failure the draft still differs from
    // it, so the reload() inside kept() does not take the editor for idle and overwrite the text.
    if (kept(m_edits.save(QStringLiteral("user notes %1").arg(noteId(meeting->id())),
                          [&] { meeting->setUserNotes(value); })))
        m_notesBase = value;
}

// Looks only among this meeting's recordings that are not deleted; an id matching none of their
// transcripts opens nothing. The navigator is given the persistent identifier, not the id received
// here.
void MeetingDetailViewModel::openTranscript(const QString &transcriptId)
{
    if (!canOpenTranscripts())
        return;
    const QUuid id(transcriptId);
    for (const auto &recording : liveRecordings()) {
        const auto transcript = recording->transcript();
        if (transcript && transcript->id() == id) {
            m_services.navigator->open({kTranscript, transcript->persistentModelID()});
            return;
        }
    }
}

} // namespace Corvane

#include "moc_MeetingDetailViewModel.cpp"
