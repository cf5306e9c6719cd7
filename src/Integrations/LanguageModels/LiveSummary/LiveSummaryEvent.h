#pragma once

// The events of one live summary run: Started first, then any number of
// Updated (a new running summary and what caused it) and Failed (a refresh
// failed; the run goes on), and Stopped last when the run ends through
// stop(). A run replaced by another start() ends without Stopped.

#include "Platform/AsyncChannel.h"

#include <QString>

#include <variant>

namespace Corvane {

enum class LiveSummaryCadence {
    timerFloor,    // the periodic timer fired
    pauseDetected, // the speakers paused
    explicit_,     // a caller asked for a refresh
};

namespace LiveSummaryEvent {
struct Started
{
    bool operator==(const Started &) const = default;
};
struct Updated
{
    QString text;
    LiveSummaryCadence cadenceSource = LiveSummaryCadence::timerFloor;
    bool operator==(const Updated &) const = default;
};
struct Failed
{
    QString description;
    bool operator==(const Failed &) const = default;
};
struct Stopped
{
    bool operator==(const Stopped &) const = default;
};
} // namespace LiveSummaryEvent

using LiveSummaryStreamEvent = std::variant<LiveSummaryEvent::Started, LiveSummaryEvent::Updated,
                                            LiveSummaryEvent::Failed, LiveSummaryEvent::Stopped>;
using LiveSummaryEventStream = AsyncChannel<LiveSummaryStreamEvent>;

} // namespace Corvane
