#pragma once

// Whether the batch speech engine can transcribe right now, and why not when
// it cannot: no capable processor, no default model, or a default model that
// fails its integrity check (the screen offers a fresh download for that one).
// A missing or broken model never stops the application from starting; it only
// makes the engine unavailable until a model is installed or repaired.

#include "Transcription/Selection/EngineSelectorError.h"

#include <optional>

namespace Corvane {

struct EngineAvailability
{
    std::optional<EngineSelectorError> unavailableReason;

    bool isAvailable() const { return !unavailableReason; }
};

} // namespace Corvane
