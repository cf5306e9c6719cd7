#pragma once

// Turns a stored segment into a SearchHit, or nothing when the segment cannot
// be shown: it is gone (deleted), belongs to no transcript (nothing could
// open it) or to a translated copy (read through its source transcript).
// Shared by the semantic and the lexical search.

#include "Integrations/Search/SearchHit.h"

#include <memory>
#include <optional>

namespace Corvane {

class Segment;

std::optional<SearchHit> hitForSegment(const std::shared_ptr<Segment> &segment, double score);

} // namespace Corvane
