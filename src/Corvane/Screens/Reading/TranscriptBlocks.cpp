/*
 * Copies a transcript's records into plain values and turns those values into what the reading
 * view shows. readBlockSource() does the copying and is the part that touches the records; the
 * builders after it work on the values alone and share no state between calls. blocks() merges
 * segments, markers and takes into one time-ordered list and folds runs of segments into
 * paragraphs. The outline and timeline builders sort pointers to their input and format or scale
 * each item, with takeEnd() giving both of them the same end for a take.
 */
#include "Corvane/Screens/Reading/TranscriptBlocks.h"

#include "Models/Marker.h"
#include "Models/Note.h"
#include "Models/Recording.h"
#include "Models/Segment.h"
#include "Models/Speaker.h"
#include "Models/Take.h"
#include "Models/Transcript.h"
#include "Platform/Store/ModelContext.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <QHash>

namespace Corvane {

namespace {

// A time that is not a number sorts after every other, so the order stays a
// strict weak ordering whatever is stored.
double sortTime(double seconds)
{
    return std::isnan(seconds) ? std::numeric_limits<double>::infinity() : seconds;
}

// The negated test also catches a fraction that is not a number, which becomes 0 like a negative
// one. With a total of 120, 30 gives 0.25 and 150 is cut to 1. The callers have already made sure
// that the total is positive.
double clampedFraction(double seconds, double total)
{
    const double fraction = seconds / total;
    if (!(fraction > 0))
        return 0;
    return std::min(fraction, 1.0);
}

bool isHorizontalSpace(QChar c)
{
    // A tab is a control character in Unicode, not a space separator, so it needs its own test.
    // Line breaks match neither test, while a no-break space matches the second.
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

// Returns pointers into `items`, which must outlive the result and must not be resized while it is
// in use. Items with equal keys keep their order in the collection.
template<typename T, typename Key>
std::vector<const T *> sortedBy(const std::vector<T> &items, Key key)
{
    std::vector<const T *> sorted;
    sorted.reserve(items.size());
    for (const T &item : items)
        sorted.push_back(&item);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [&key](const T *a, const T *b) { return sortTime(key(*a)) < sortTime(key(*b)); });
    return sorted;
}

// Where the take at `i` of `sorted` ends: at start + duration when the
// duration is positive, else at the next take's start, else at `total`. The
// voice-memo flow stores no take length, so its takes end by the others.
double takeEnd(const std::vector<const BlockTake *> &sorted, size_t i, double total)
{
    const BlockTake &take = *sorted[i];
    if (take.durationSeconds > 0)
        return take.startOffsetSeconds + take.durationSeconds;
    // The next take is the next in the order of `sorted`, which both callers sort by index and not
    // by time. Two takes without durations that start at 0 and 60, with a total of 100, end at 60
    // and 100.
    if (i + 1 < sorted.size())
        return sorted[i + 1]->startOffsetSeconds;
    return total;
}

} // namespace

QUuid blockId(const TranscriptBlock &block)
{
    // The generic lambda compiles only while each alternative of the variant has an `id`.
    return std::visit([](const auto &data) { return data.id; }, block);
}

BlockSource readBlockSource(const Transcript &transcript)
{
    BlockSource source;
    source.startTimestampOffset = transcript.startTimestampOffset();
    QHash<QUuid, int> speakerIndex;
    // The speakers met so far stay held for the read: a segment's link to a
    // speaker nobody holds reads that speaker's row again, once per segment.
    std::vector<std::shared_ptr<Speaker>> heldSpeakers;
    const auto segments = transcript.segments();
    source.segments.reserve(segments.size());
    for (const auto &segment : segments) {
        // The values are given by position, so they must follow the field order of BlockSegment.
        // The speaker stays empty until the lookup below finds one.
        BlockSegment value{segment->id(),        segment->startSeconds(), segment->endSeconds(), segment->text(),
                           segment->isIgnored(), segment->isFavorite(),   std::nullopt};
        if (auto speaker = segment->speaker()) {
            auto it = speakerIndex.constFind(speaker->id());
            // A speaker is copied once, when first met, and its position becomes its index.
            // Segments spoken by A, B, A and nobody get 0, 1, 0 and no index, with two entries in
            // `speakers`. The id, name and colour must be read before the pointer is moved into
            // heldSpeakers.
            if (it == speakerIndex.cend()) {
                it = speakerIndex.insert(speaker->id(), int(source.speakers.size()));
                source.speakers.push_back({speaker->id(), speaker->name(), speaker->color()});
                heldSpeakers.push_back(std::move(speaker));
            }
            value.speaker = it.value();
        }
        source.segments.push_back(std::move(value));
    }
    // Without a recording the optional stays empty, which blocks() reads as no markers and no
    // takes.
    if (const auto recording = transcript.recording()) {
        BlockRecording marks;
        for (const auto &marker : recording->markers())
            marks.markers.push_back({marker->id(), marker->timecodeSeconds(), marker->label()});
        for (const auto &take : recording->takes())
            marks.takes.push_back({take->id(), take->index(), take->startOffsetSeconds(), take->durationSeconds()});
        for (const auto &note : recording->notes())
            marks.notes.push_back({note->id(), note->timecodeSeconds(), note->body()});
        source.recording = std::move(marks);
    }
    return source;
}

std::optional<BlockSource> readBlockSource(ModelContext &context, const PersistentIdentifier &transcript)
{
    const auto record = context.model<Transcript>(transcript);
    if (!record)
        return std::nullopt;
    return readBlockSource(*record);
}

namespace MarginaliaBlocks {

QString trimHorizontalSpace(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isHorizontalSpace(text.at(begin)))
        ++begin;
    while (end > begin && isHorizontalSpace(text.at(end - 1)))
        --end;
    // Text made up of spaces alone ends with begin equal to end and gives an empty string. Text
    // with nothing to trim is returned as it is.
    return begin == 0 && end == text.size() ? text : text.mid(begin, end - begin);
}

std::vector<TranscriptBlock> blocks(const BlockSource &source, const SpeakerColor &speakerColor,
                                    const SpeakerTag &speakerTag, double playhead, const TimeFormatter &formatTime,
                                    const QString &untitledMarkerTitle)
{
    // One event per record: its kind's rank breaks ties of time (marker,
    // take break, segment), the stable sort keeps collection order after that.
    struct Event
    {
        double time;
        int rank;
        const void *record;
    };
    enum Rank { markerRank = 0, takeRank = 1, segmentRank = 2 };

    // The offset moves segments only. With an offset of 10, a segment starting at 5 sorts at 15,
    // after a marker at 12.
    const double offset = source.startTimestampOffset;
    std::vector<Event> events;
    events.reserve(source.segments.size()
                   + (source.recording ? source.recording->markers.size() + source.recording->takes.size() : 0));
    for (const BlockSegment &segment : source.segments) {
        if (!segment.isIgnored)
            events.push_back({sortTime(segment.startSeconds + offset), segmentRank, &segment});
    }
    if (source.recording) {
        for (const BlockMarker &marker : source.recording->markers)
            events.push_back({sortTime(marker.timecodeSeconds), markerRank, &marker});
        for (const BlockTake &take : source.recording->takes) {
            if (take.index >= 2)
                events.push_back({sortTime(take.startOffsetSeconds), takeRank, &take});
        }
    }
    // Comparing times with == is enough here because sortTime() has removed every value that is
    // not a number. Records without a usable time all stand at infinity and are then ordered by
    // rank.
    std::stable_sort(events.begin(), events.end(), [](const Event &a, const Event &b) {
        return a.time < b.time || (a.time == b.time && a.rank < b.rank);
    });

    std::vector<TranscriptBlock> out;
    // The segments of the paragraph being gathered, all of one speaker. They point into `source`,
    // which outlives the call.
    std::vector<const BlockSegment *> pending;
    // Gives null for an unassigned segment, and close() hands that null on, so both speaker
    // functions must accept it.
    auto speakerOf = [&source](const BlockSegment &segment) -> const BlockSpeaker * {
        return segment.speaker ? &source.speakers.at(size_t(*segment.speaker)) : nullptr;
    };
    auto identityOf = [&source](const BlockSegment &segment) -> std::optional<QUuid> {
        if (!segment.speaker)
            return std::nullopt;
        return source.speakers.at(size_t(*segment.speaker)).id;
    };
    // Turns the pending segments into one paragraph and empties the list. With nothing pending it
    // does nothing, so it can be called before each marker and take break without making empty
    // paragraphs.
    auto close = [&] {
        if (pending.empty())
            return;
        ParagraphData paragraph;
        const BlockSegment &first = *pending.front();
        paragraph.id = first.id;
        paragraph.startSeconds = first.startSeconds + offset;
        paragraph.endSeconds = pending.back()->endSeconds + offset;
        paragraph.segmentIDs.reserve(qsizetype(pending.size()));
        QString body;
        for (const BlockSegment *segment : pending) {
            // The id is added before the text is looked at, so a segment with blank text still
            // belongs to the paragraph and can be found through it, though it adds nothing to the
            // body.
            paragraph.segmentIDs << segment->id;
            const QString text = trimHorizontalSpace(segment->text);
            if (text.isEmpty())
                continue;
            if (!body.isEmpty())
                body += u' ';
            body += text;
        }
        paragraph.body = std::move(body);
        // The paragraph's span is shifted by the display offset; the playhead is
        // a time in the audio.
        paragraph.isCurrent = paragraph.startSeconds <= playhead + offset && playhead + offset < paragraph.endSeconds;
        const BlockSpeaker *speaker = speakerOf(first);
        paragraph.speakerTag = speakerTag(speaker);
        paragraph.speakerColor = speakerColor(speaker);
        paragraph.timecode = formatTime(paragraph.startSeconds);
        out.emplace_back(std::move(paragraph));
        pending.clear();
    };

    for (const Event &event : events) {
        switch (event.rank) {
        case segmentRank: {
            const auto &segment = *static_cast<const BlockSegment *>(event.record);
            // Comparing with the front is enough, since a segment is added only when its speaker
            // matches. The emptiness test comes first because front() needs an element.
            if (pending.empty() || identityOf(segment) != identityOf(*pending.front()))
                close();
            pending.push_back(&segment);
            break;
        }
        case markerRank: {
            close();
            const auto &marker = *static_cast<const BlockMarker *>(event.record);
            out.emplace_back(MarkerData{marker.id, marker.label.isEmpty() ? untitledMarkerTitle : marker.label,
                                        formatTime(marker.timecodeSeconds)});
            break;
        }
        default: {
            close();
            const auto &take = *static_cast<const BlockTake *>(event.record);
            out.emplace_back(TakeBreakData{take.id, take.index, formatTime(take.startOffsetSeconds)});
            break;
        }
        }
    }
    // No later event ends the last paragraph, so it is written out here.
    close();
    return out;
}

std::vector<OutlineEntry> outlineEntries(const std::vector<BlockMarker> &markers, double playhead,
                                         const TimeFormatter &formatTime, const QString &untitledMarkerTitle)
{
    const auto sorted = sortedBy(markers, [](const BlockMarker &m) { return m.timecodeSeconds; });
    std::optional<size_t> current;
    for (size_t i = 0; i < sorted.size(); ++i) {
        // The loop runs on without a break, so the last match wins. With markers at 5, 20 and 40
        // and the playhead at 25, index 1 is current; with the playhead at 3 there is none, and
        // the empty optional equals no index below.
        if (sorted[i]->timecodeSeconds <= playhead)
            current = i;
    }
    std::vector<OutlineEntry> out;
    out.reserve(sorted.size());
    for (size_t i = 0; i < sorted.size(); ++i) {
        const BlockMarker &marker = *sorted[i];
        out.push_back({marker.id, marker.label.isEmpty() ? untitledMarkerTitle : marker.label,
                       formatTime(marker.timecodeSeconds), current == i});
    }
    return out;
}

std::vector<OutlineTake> outlineTakes(const std::vector<BlockTake> &takes, const std::optional<QUuid> &currentTake,
                                      double total, const TimeFormatter &formatTime)
{
    const auto sorted = sortedBy(takes, [](const BlockTake &t) { return double(t.index); });
    std::vector<OutlineTake> out;
    out.reserve(sorted.size());
    for (size_t i = 0; i < sorted.size(); ++i) {
        const BlockTake *take = sorted[i];
        const double length = takeEnd(sorted, i, total) - take->startOffsetSeconds;
        // Takes are sorted by index, so the next one may start earlier and give a negative length;
        // that, like a length that is not a number, is shown as 0. An empty currentTake matches no
        // id.
        out.push_back({take->id, QString::asprintf("Take %02lld", static_cast<long long>(take->index)),
                       formatTime(length > 0 ? length : 0), currentTake == take->id});
    }
    return out;
}

std::vector<TimelineMarker> timelineMarkers(const std::vector<BlockMarker> &markers, double total,
                                            const QString &untitledMarkerTitle)
{
    // Written as a negation so that a total that is not a number also returns early, before
    // anything is divided by it.
    if (!(total > 0))
        return {};
    std::vector<TimelineMarker> out;
    for (const BlockMarker *marker : sortedBy(markers, [](const BlockMarker &m) { return m.timecodeSeconds; })) {
        out.push_back({marker->id, clampedFraction(marker->timecodeSeconds, total),
                       marker->label.isEmpty() ? untitledMarkerTitle : marker->label});
    }
    return out;
}

std::vector<TimelineTake> timelineTakes(const std::vector<BlockTake> &takes, double total)
{
    if (!(total > 0))
        return {};
    const auto sorted = sortedBy(takes, [](const BlockTake &t) { return double(t.index); });
    std::vector<TimelineTake> out;
    for (size_t i = 0; i < sorted.size(); ++i) {
        const BlockTake &take = *sorted[i];
        // With a total of 120, a first take at 0 without a duration and a second at 30 lasting 30
        // give 0 to 0.25 and 0.25 to 0.5.
        out.push_back({take.id, clampedFraction(take.startOffsetSeconds, total),
                       clampedFraction(takeEnd(sorted, i, total), total)});
    }
    return out;
}

std::vector<TimelineNote> timelineNotes(const std::vector<BlockNote> &notes, double total)
{
    if (!(total > 0))
        return {};
    std::vector<TimelineNote> out;
    for (const BlockNote *note : sortedBy(notes, [](const BlockNote &n) { return n.timecodeSeconds; }))
        out.push_back({note->id, clampedFraction(note->timecodeSeconds, total)});
    return out;
}

} // namespace MarginaliaBlocks

} // namespace Corvane
