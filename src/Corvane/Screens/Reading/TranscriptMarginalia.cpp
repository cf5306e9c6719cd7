/*
 * Turns a recording's markers, takes and notes into six row lists, three for the outline and three
 * for the timeline, and passes taps on to the page. show stores the marks and the duration; it and
 * followPlayhead both end in publish, which derives all six lists again from what is stored. Taps
 * change none of that state: they report an event, then ask for a scroll. Both go out through
 * hooks that may be unset, in which case the request is dropped.
 */
#include "Corvane/Screens/Reading/TranscriptMarginalia.h"

#include "Corvane/Screens/Reading/ReadingFormat.h"
#include "Corvane/Screens/Reading/TranscriptReadingLog.h"
#include "Platform/Logging/Logger.h"
#include "Platform/TextFormat.h"

#include <algorithm>
#include <limits>

namespace Corvane {

namespace {

// Gives both the id role and the row key, so the two cannot differ for a row.
template<typename T>
QString idOf(const T &value)
{
    return uuidText(value.id);
}

// Each list has a table like this one, built once on first use. The constructor reads the role
// names from it and publish the row values, so a role added here reaches both.
const RoleTable<OutlineEntry> &outlineRoles()
{
    static const RoleTable<OutlineEntry> roles{
        {"entryId", [](const OutlineEntry &e) { return idOf(e); }},
        {"label", [](const OutlineEntry &e) { return e.label; }},
        {"timecode", [](const OutlineEntry &e) { return e.timecode; }},
        {"isCurrent", [](const OutlineEntry &e) { return e.isCurrent; }},
    };
    return roles;
}

const RoleTable<OutlineTake> &outlineTakeRoles()
{
    static const RoleTable<OutlineTake> roles{
        {"takeId", [](const OutlineTake &t) { return idOf(t); }},
        {"name", [](const OutlineTake &t) { return t.name; }},
        {"durationDisplay", [](const OutlineTake &t) { return t.durationDisplay; }},
        {"isCurrent", [](const OutlineTake &t) { return t.isCurrent; }},
    };
    return roles;
}

const RoleTable<OutlineNote> &outlineNoteRoles()
{
    static const RoleTable<OutlineNote> roles{
        {"noteId", [](const OutlineNote &n) { return idOf(n); }},
        {"timecode", [](const OutlineNote &n) { return n.timecode; }},
        {"body", [](const OutlineNote &n) { return n.body; }},
    };
    return roles;
}

const RoleTable<TimelineMarker> &timelineMarkerRoles()
{
    static const RoleTable<TimelineMarker> roles{
        {"markerId", [](const TimelineMarker &m) { return idOf(m); }},
        {"fraction", [](const TimelineMarker &m) { return m.fraction; }},
        {"label", [](const TimelineMarker &m) { return m.label; }},
    };
    return roles;
}

const RoleTable<TimelineNote> &timelineNoteRoles()
{
    static const RoleTable<TimelineNote> roles{
        {"noteId", [](const TimelineNote &n) { return idOf(n); }},
        {"fraction", [](const TimelineNote &n) { return n.fraction; }},
    };
    return roles;
}

const RoleTable<TimelineTake> &timelineTakeRoles()
{
    static const RoleTable<TimelineTake> roles{
        {"takeId", [](const TimelineTake &t) { return idOf(t); }},
        {"startFraction", [](const TimelineTake &t) { return t.startFraction; }},
        {"endFraction", [](const TimelineTake &t) { return t.endFraction; }},
    };
    return roles;
}

} // namespace

TranscriptMarginalia::TranscriptMarginalia(Hooks hooks, QObject *parent)
    : QObject(parent)
    , m_hooks(std::move(hooks))
    , m_outline(outlineRoles().names())
    , m_outlineTakes(outlineTakeRoles().names())
    , m_outlineNotes(outlineNoteRoles().names())
    , m_timelineMarkers(timelineMarkerRoles().names())
    , m_timelineNotes(timelineNoteRoles().names())
    , m_timelineTakes(timelineTakeRoles().names())
{
}

QString TranscriptMarginalia::untitledMarkerTitle()
{
    //% "Untitled marker"
    return qtTrId("transcript.marginalia.untitledMarker");
}

void TranscriptMarginalia::show(const std::optional<BlockRecording> &recording, double totalDuration,
                                double playhead)
{
    // The duration is taken before the recording is looked at, since publish divides the timeline
    // by it. It therefore changes, and the axis with it, even when no recording is given and the
    // rows stay as they are.
    if (totalDuration != m_totalDuration) {
        m_totalDuration = totalDuration;
        Q_EMIT axisChanged();
    }
    if (!recording)
        return;
    m_recording = recording;
    publish(playhead);
}

void TranscriptMarginalia::followPlayhead(double playhead)
{
    // publish dereferences the stored recording without a check, so nothing may be published
    // before show has received one.
    if (m_recording)
        publish(playhead);
}

QStringList TranscriptMarginalia::axisLabels() const
{
    QStringList labels;
    // For 3600 seconds the labels stand for 0, 900, 1800, 2700 and 3600; with no duration yet all
    // five show the time 0.
    for (double quarter : {0.0, 0.25, 0.5, 0.75, 1.0})
        labels << ReadingFormat::time(quarter * m_totalDuration);
    return labels;
}

// Needs m_recording to be set. It runs on every playhead move, and rebuilds the lists that do not
// depend on the playhead along with those that do.
void TranscriptMarginalia::publish(double playhead)
{
    const BlockRecording &marks = *m_recording;
    // Fetched once and used for the outline and the timeline alike, so an untitled marker reads
    // the same in both.
    const QString untitled = untitledMarkerTitle();
    // The current take: the last (by index) that starts at or before the playhead.
    std::optional<QUuid> currentTake;
    // The lowest possible value lets the first take that qualifies win whatever its index is.
    qint64 currentIndex = std::numeric_limits<qint64>::min();
    for (const BlockTake &take : marks.takes) {
        // The takes may come in any order, as the index decides and not the position; among equal
        // indexes the later one in the list wins. With takes 1, 2 and 3 starting at 0, 60 and 120
        // and the playhead at 90, take 2 is current. Before the earliest start there is no current
        // take.
        if (take.startOffsetSeconds <= playhead && take.index >= currentIndex) {
            currentTake = take.id;
            currentIndex = take.index;
        }
    }
    const auto key = [](const auto &value) { return idOf(value); };
    m_outline.setRows(outlineRoles().rows(
        MarginaliaBlocks::outlineEntries(marks.markers, playhead, &ReadingFormat::time, untitled), key));
    m_outlineTakes.setRows(
        outlineTakeRoles().rows(MarginaliaBlocks::outlineTakes(marks.takes, currentTake, m_totalDuration, &ReadingFormat::time), key));
    // Pointers into the stored recording let the notes be sorted without copying their bodies or
    // changing the stored order. They hold because m_recording is not touched during publish.
    std::vector<const BlockNote *> sorted;
    for (const BlockNote &note : marks.notes)
        sorted.push_back(&note);
    // Stable, so notes at the same time keep their stored order instead of changing places between
    // two playhead moves.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const BlockNote *a, const BlockNote *b) { return a->timecodeSeconds < b->timecodeSeconds; });
    std::vector<OutlineNote> notes;
    for (const BlockNote *note : sorted)
        notes.push_back({note->id, ReadingFormat::time(note->timecodeSeconds), note->body});
    m_outlineNotes.setRows(outlineNoteRoles().rows(notes, key));
    m_timelineMarkers.setRows(
        timelineMarkerRoles().rows(MarginaliaBlocks::timelineMarkers(marks.markers, m_totalDuration, untitled), key));
    // The timeline helper is handed the notes in their stored order; the sorting above serves the
    // outline only.
    m_timelineNotes.setRows(
        timelineNoteRoles().rows(MarginaliaBlocks::timelineNotes(marks.notes, m_totalDuration), key));
    m_timelineTakes.setRows(
        timelineTakeRoles().rows(MarginaliaBlocks::timelineTakes(marks.takes, m_totalDuration), key));
}

void TranscriptMarginalia::report(const QString &event, const AnalyticsProperties &properties)
{
    if (m_hooks.report)
        m_hooks.report(event, properties);
}

void TranscriptMarginalia::scrollTo(const QString &blockId)
{
    if (m_hooks.scrollTo)
        m_hooks.scrollTo(blockId);
}

// A marker's id doubles as the id of its block in the body, so it is passed on unchanged. The
// event carries only where the tap came from, not which marker it was.
void TranscriptMarginalia::tapMarker(const QString &markerId, bool fromInline)
{
    report(QStringLiteral("recording_redesign_outline_marker_tapped"), {{QStringLiteral("from_inline"), fromInline}});
    transcriptReadingLog().debug(u"Scroll to marker %1", pub(markerId));
    scrollTo(markerId);
}

void TranscriptMarginalia::tapTake(const QString &takeId)
{
    report(QStringLiteral("recording_redesign_outline_take_tapped"), {});
    // A take's own id is the target unless the loop finds it to be the take with index 1. A later
    // take, an unknown id, or a tap before any recording was shown thus scrolls to the id as
    // given.
    QString target = takeId;
    const QUuid id(takeId);
    if (m_recording) {
        for (const BlockTake &take : m_recording->takes) {
            // The first take has no rule of its own: its place is the first paragraph.
            if (take.id == id && take.index == 1)
                target = m_hooks.firstParagraphId ? m_hooks.firstParagraphId() : QString();
        }
    }
    // Logs the take that was tapped, which for the first take is not the scroll target. That
    // target is empty when the body has no paragraph or the hook is unset, and is still handed on.
    transcriptReadingLog().debug(u"Scroll to take %1", pub(takeId));
    scrollTo(target);
}

} // namespace Corvane

#include "moc_TranscriptMarginalia.cpp"
