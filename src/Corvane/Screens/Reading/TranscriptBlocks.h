#pragma once

// The finished-transcript reading view shows one ordered list of display
// blocks: speaker paragraphs (consecutive segments of one speaker), with the
// recording's markers and take breaks set between them at their place in
// time. MarginaliaBlocks::blocks() builds that list from plain values read
// out of the records (BlockSource, see readBlockSource()), so it can run on a
// worker thread while the records stay on the thread of their context.
//
// Ordering: a segment's time is its start plus the transcript's
// start-timestamp offset; markers and takes use their unshifted times. At
// equal times a marker comes first, then a take break, then a segment;
// otherwise the collection order holds (stable sort). Ignored segments are
// dropped before anything else, so they neither show nor split a paragraph.
// Only a change of speaker (compared by id; two absent speakers are equal), a
// marker or a take break (takes with index 2 or more) ends a paragraph.
//
// The outline and timeline builders turn the same markers, takes and notes
// into the rail's rows and the timeline's marks; they use recording times
// (no offset) and clamp every fraction to 0…1.

#include <QColor>
#include <QList>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>
#include <variant>
#include <vector>

namespace Corvane {

class ModelContext;
class Transcript;
struct PersistentIdentifier;

struct BlockSpeaker
{
    QUuid id;
    QString name;
    QString color; // as stored: a hex text, maybe not a colour at all
};

struct BlockSegment
{
    QUuid id;
    double startSeconds = 0;
    double endSeconds = 0;
    QString text;
    bool isIgnored = false;
    bool isFavorite = false;
    // Index into BlockSource::speakers; none for an unassigned segment.
    std::optional<int> speaker;
};

struct BlockMarker
{
    QUuid id;
    double timecodeSeconds = 0;
    QString label;
};

struct BlockTake
{
    QUuid id;
    qint64 index = 0;
    double startOffsetSeconds = 0;
    double durationSeconds = 0;
};

struct BlockNote
{
    QUuid id;
    double timecodeSeconds = 0;
    QString body;
};

struct BlockRecording
{
    std::vector<BlockMarker> markers;
    std::vector<BlockTake> takes;
    std::vector<BlockNote> notes;
};

// What the builders read of a transcript, in the order its relationships
// give the records.
struct BlockSource
{
    std::vector<BlockSegment> segments;
    std::vector<BlockSpeaker> speakers;
    double startTimestampOffset = 0;
    std::optional<BlockRecording> recording;
};

// Reads the records, on the thread of their context.
BlockSource readBlockSource(const Transcript &transcript);
// Reads the transcript with this identity through `context` (a read context
// on a worker, say); none when it is gone.
std::optional<BlockSource> readBlockSource(ModelContext &context, const PersistentIdentifier &transcript);

struct ParagraphData
{
    QUuid id; // the first segment's
    QList<QUuid> segmentIDs;
    QString speakerTag;
    QColor speakerColor;
    QString timecode;
    QString body;
    bool isCurrent = false;
    // The shifted span, so that a new playhead needs no rebuild.
    double startSeconds = 0;
    double endSeconds = 0;
};

struct MarkerData
{
    QUuid id;
    QString label;
    QString timecode;
};

struct TakeBreakData
{
    QUuid id;
    qint64 takeIndex = 0;
    QString startTimecode;
};

using TranscriptBlock = std::variant<ParagraphData, MarkerData, TakeBreakData>;

QUuid blockId(const TranscriptBlock &block);

// The outline rail's rows.
struct OutlineEntry
{
    QUuid id;
    QString label;
    QString timecode;
    bool isCurrent = false;
};

struct OutlineNote
{
    QUuid id;
    QString timecode;
    QString body;
};

struct OutlineTake
{
    QUuid id;
    QString name;
    QString durationDisplay;
    bool isCurrent = false;
};

// The timeline's marks, as fractions of the recording (0…1).
struct TimelineMarker
{
    QUuid id;
    double fraction = 0;
    QString label;
};

struct TimelineTake
{
    QUuid id;
    double startFraction = 0;
    double endFraction = 0;
};

struct TimelineNote
{
    QUuid id;
    double fraction = 0;
};

namespace MarginaliaBlocks {

using SpeakerColor = std::function<QColor(const BlockSpeaker *)>;
using SpeakerTag = std::function<QString(const BlockSpeaker *)>;
using TimeFormatter = std::function<QString(double)>;

// The display blocks. Without a recording in `source` there are only
// paragraphs. Calls each function once per paragraph (tag, colour, time) and
// the formatter once per marker and take break.
std::vector<TranscriptBlock> blocks(const BlockSource &source, const SpeakerColor &speakerColor,
                                    const SpeakerTag &speakerTag, double playhead, const TimeFormatter &formatTime,
                                    const QString &untitledMarkerTitle);

// Trims spaces and tabs (and the other space separators), never line breaks.
QString trimHorizontalSpace(const QString &text);

// Markers sorted by time; the current one is the last at or before the
// playhead.
std::vector<OutlineEntry> outlineEntries(const std::vector<BlockMarker> &markers, double playhead,
                                         const TimeFormatter &formatTime, const QString &untitledMarkerTitle);
// Takes sorted by index, named "Take %02d" (not localised), with their
// lengths (each ends as timelineTakes() ends it; `total` is the recording's
// length); current only when its id is `currentTake`.
std::vector<OutlineTake> outlineTakes(const std::vector<BlockTake> &takes, const std::optional<QUuid> &currentTake,
                                      double total, const TimeFormatter &formatTime);
// Nothing when `total` is not positive.
std::vector<TimelineMarker> timelineMarkers(const std::vector<BlockMarker> &markers, double total,
                                            const QString &untitledMarkerTitle);
// A take ends at start + duration when the duration is positive, else at the
// next take's start, else at the total.
std::vector<TimelineTake> timelineTakes(const std::vector<BlockTake> &takes, double total);
std::vector<TimelineNote> timelineNotes(const std::vector<BlockNote> &notes, double total);

} // namespace MarginaliaBlocks

} // namespace Corvane
