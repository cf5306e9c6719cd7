#pragma once

namespace Corvane {

// Whether a selector may hand out a demonstration engine. The production
// container never does: where the real engine cannot run, selection fails
// with a reason the screens show. The demo container and previews get the
// demonstration engines instead.
enum class EngineSelectionMode { production, demo };

} // namespace Corvane
