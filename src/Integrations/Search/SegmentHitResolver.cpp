/*
 * Checks the segment first and then its transcript, and copies the fields of a hit out of the
 * stored objects.
 */
#include "Integrations/Search/SegmentHitResolver.h"

#include "Models/Recording.h"
#include "Models/Segment.h"
#include "Models/Transcript.h"

namespace Corvane {

std::optional<SearchHit> hitForSegment(const std::shared_ptr<Segment> &segment, double score)
{
    if (!segment || segment->isDeleted())
        return std::nullopt;
    const auto transcript = segment->transcript();
    // A translation's segment is found through its source, never alone.
    if (!transcript || transcript->isDeleted() || transcript->parentTranscriptID())
        return std::nullopt;
    // A missing recording is no reason to drop the hit; its title just stays empty.
    const auto recording = transcript->recording();
    return SearchHit{segment->id(), transcript->id(), score, segment->text(),
                     recording ? recording->title() : QString()};
}

} // namespace Corvane
