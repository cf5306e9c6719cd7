/*
 * Builds the flat export record from a stored transcript and its recording.
 * TranscriptExportDTO::from copies the plain fields, lets the helpers filter and sort segments and
 * speakers, and then adds markers, takes and notes from the recording. All sorts are stable, so
 * entries with equal keys keep their stored order. Only values are copied out, so the result holds
 * no pointer to a stored object.
 */
#include "Export/TranscriptExportDTO.h"

#include "Models/Marker.h"
#include "Models/Note.h"
#include "Models/Recording.h"
#include "Models/Segment.h"
#include "Models/Speaker.h"
#include "Models/Take.h"
#include "Models/Transcript.h"

#include <QCollator>
#include <QSet>

#include <algorithm>

namespace Corvane {

namespace {

QList<SegmentExportDTO> exportedSegments(const std::vector<std::shared_ptr<Segment>> &stored, double offset)
{
    std::vector<std::shared_ptr<Segment>> kept;
    kept.reserve(stored.size());
    // Null entries go out together with the ignored ones, which lets the sort and the loop below
    // dereference without a check.
    std::copy_if(stored.begin(), stored.end(), std::back_inserter(kept),
                 [](const std::shared_ptr<Segment> &segment) { return segment && !segment->isIgnored(); });
    std::stable_sort(kept.begin(), kept.end(),
                     [](const auto &a, const auto &b) { return a->startSeconds() < b->startSeconds(); });
    QList<SegmentExportDTO> out;
    out.reserve(qsizetype(kept.size()));
    for (const auto &segment : kept) {
        const auto speaker = segment->speaker();
        // With an offset of 60, a segment stored at 2.5 to 4 is exported at 62.5 to 64. The offset
        // is the same for all segments, so sorting by the stored start still gives the right
        // order.
        out.append({segment->startSeconds() + offset, segment->endSeconds() + offset, segment->text(),
                    speaker ? std::optional(speaker->name()) : std::nullopt});
    }
    return out;
}

// Every speaker heard in the transcript, ignored segments included, once each.
QList<SpeakerExportDTO> exportedSpeakers(const std::vector<std::shared_ptr<Segment>> &stored)
{
    std::vector<std::shared_ptr<Speaker>> speakers;
    QSet<QUuid> seen;
    for (const auto &segment : stored) {
        auto speaker = segment ? segment->speaker() : nullptr;
        // Speakers are told apart by id and not by name, so two speakers who share a name are both
        // listed.
        if (!speaker || seen.contains(speaker->id()))
            continue;
        // The id has to be read before the next line moves the pointer away and leaves it null.
        seen.insert(speaker->id());
        speakers.push_back(std::move(speaker));
    }
    // Names are ordered by the locale's collation without regard to case; speakers whose names
    // compare equal stay in the order in which they were first heard.
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(speakers.begin(), speakers.end(),
                     [&collator](const auto &a, const auto &b) { return collator.compare(a->name(), b->name()) < 0; });
    QList<SpeakerExportDTO> out;
    out.reserve(qsizetype(speakers.size()));
    for (const auto &speaker : speakers)
        out.append({speaker->name(), speaker->color(), speaker->avatarSymbol()});
    return out;
}

// Takes the list by value and sorts that copy, so the caller's list keeps its order unless it was
// moved in. The key function receives the object itself, so no entry may be null.
template<typename Stored, typename Key>
std::vector<std::shared_ptr<Stored>> sortedBy(std::vector<std::shared_ptr<Stored>> items, Key key)
{
    std::stable_sort(items.begin(), items.end(), [&key](const auto &a, const auto &b) { return key(*a) < key(*b); });
    return items;
}

} // namespace

TranscriptExportDTO TranscriptExportDTO::from(const Transcript &transcript, const std::optional<QString> &audioFilename,
                                              const QString &untitledMarkerFallback)
{
    const auto recording = transcript.recording();
    const auto storedSegments = transcript.segments();

    TranscriptExportDTO record;
    record.title = recording ? recording->title() : QString();
    record.createdAt = transcript.createdAt();
    record.language = transcript.language();
    record.modelName = transcript.modelName();
    record.source = recording ? rawValue(recording->source()) : QString();
    record.speakers = exportedSpeakers(storedSegments);
    record.segments = exportedSegments(storedSegments, transcript.startTimestampOffset());
    record.id = transcript.id();
    record.durationSeconds = recording ? recording->durationSeconds() : 0.0;
    record.tags = {QStringLiteral("corvane"), QStringLiteral("transcript")};
    record.summary = transcript.summary();
    record.audioFilename = audioFilename;

    // An empty list that is present stays present here, while markers, takes and notes further
    // down are left absent when there are none. Equality tells the two cases apart.
    if (const auto items = transcript.actionItems()) {
        QList<ActionItemExportDTO> list;
        for (const ActionItem &item : *items)
            list.append({item.text, item.assigneeName, item.dueDate, item.done});
        record.actionItems = list;
    }
    if (const auto decisions = transcript.decisions()) {
        QList<DecisionExportDTO> list;
        for (const Decision &decision : *decisions)
            list.append({decision.text, decision.madeBy});
        record.decisions = list;
    }
    // A transcript without a recording ends here, with an empty title and source, a duration of 0
    // and no markers, takes or notes.
    if (!recording)
        return record;

    // Markers, takes and notes keep their recorded times: they are moments
    // of the recording, not of the transcript's clock.
    const auto markers = sortedBy(recording->markers(), [](const Marker &m) { return m.timecodeSeconds(); });
    if (!markers.empty()) {
        QList<MarkerExportDTO> list;
        for (const auto &marker : markers) {
            const QString label = marker->label();
            list.append({marker->timecodeSeconds(), label.isEmpty() ? untitledMarkerFallback : label});
        }
        record.markers = list;
    }

    auto takes = recording->takes();
    // Takes with an index below 2 are not exported: of the indexes 1, 2 and 3, the takes 2 and 3
    // remain. A recording with only take 1 therefore has no takes in its record.
    std::erase_if(takes, [](const std::shared_ptr<Take> &take) { return take->index() < 2; });
    takes = sortedBy(std::move(takes), [](const Take &t) { return t.startOffsetSeconds(); });
    if (!takes.empty()) {
        QList<TakeExportDTO> list;
        for (const auto &take : takes)
            list.append({int(take->index()), take->startOffsetSeconds(), take->durationSeconds()});
        record.takes = list;
    }

    const auto notes = sortedBy(recording->notes(), [](const Note &n) { return n.timecodeSeconds(); });
    if (!notes.empty()) {
        QList<NoteExportDTO> list;
        for (const auto &note : notes)
            list.append({note->timecodeSeconds(), note->body()});
        record.notes = list;
    }
    return record;
}

} // namespace Corvane
