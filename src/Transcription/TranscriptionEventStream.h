#pragma once

#include "Platform/AsyncChannel.h"
#include "Transcription/TranscriptionEvent.h"

namespace Corvane {

// One run's events: unbounded buffer, fed by the engine from any thread, read
// with co_await by the caller. Dropping every reader tells the engine the
// consumer stopped listening.
using TranscriptionEventStream = AsyncChannel<TranscriptionEvent>;

} // namespace Corvane
