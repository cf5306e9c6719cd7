/*
 * Flattens a transcript's shared segment and speaker objects into one plain value. The speakers
 * are gathered in the transcript's own order before the segments are sorted by time, and the two
 * sorted lists then fill the result.
 */
#include "Integrations/LanguageModels/Contracts/SummaryInput.h"

#include "Models/Segment.h"
#include "Models/Speaker.h"
#include "Models/Transcript.h"

#include <QCollator>

#include <algorithm>

namespace Corvane {

SummaryInput summaryInput(const Transcript &transcript)
{
    const std::vector<std::shared_ptr<Segment>> segments = transcript.segments();

    // Distinct speakers by identifier, in the order the transcript holds its segments.
    std::vector<std::shared_ptr<Speaker>> speakers;
    for (const auto &segment : segments) {
        auto speaker = segment->speaker();
        if (!speaker)
            continue;
        const QUuid id = speaker->id();
        // Identifiers decide, not names: two different speakers both called "Anna" give two
        // entries in speakerNames.
        if (std::none_of(speakers.begin(), speakers.end(), [&](const auto &known) { return known->id() == id; }))
            speakers.push_back(std::move(speaker));
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Names that differ only in case compare as equal here, so the stable sort leaves them in
    // order of first appearance.
    std::stable_sort(speakers.begin(), speakers.end(),
                     [&collator](const auto &a, const auto &b) { return collator.compare(a->name(), b->name()) < 0; });

    std::vector<std::shared_ptr<Segment>> byTime = segments;
    std::stable_sort(byTime.begin(), byTime.end(),
                     [](const auto &a, const auto &b) { return a->startSeconds() < b->startSeconds(); });

    SummaryInput input;
    input.transcriptID = transcript.id();
    input.language = transcript.language();
    input.segments.reserve(qsizetype(byTime.size()));
    for (const auto &segment : byTime) {
        const auto speaker = segment->speaker();
        // A segment without a speaker gets nullopt rather than an empty name, so "nobody assigned"
        // stays distinct from a speaker whose name is empty.
        input.segments.append(SegmentInput{segment->startSeconds(), segment->endSeconds(), segment->text(),
                                           speaker ? std::optional<QString>(speaker->name()) : std::nullopt});
    }
    for (const auto &speaker : speakers)
        input.speakerNames.append(speaker->name());
    return input;
}

} // namespace Corvane
