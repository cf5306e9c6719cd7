#pragma once

// The running summary of a meeting in progress. start() takes the stream of
// recognised segments the caller feeds and the meeting's id and returns at
// once the run's event stream (see LiveSummaryEvent); a second start()
// replaces the running run. stop() returns when the run has ended and its
// stream has finished with Stopped; on an idle engine it does nothing.
// Main thread.

#include "Integrations/LanguageModels/LiveSummary/LiveSummaryEvent.h"
#include "Integrations/LanguageModels/LiveSummary/LiveSummarySegment.h"

#include <QUuid>

#include <qcoro/qcorotask.h>

namespace Corvane {

using LiveSummarySegmentStream = AsyncChannel<LiveSummarySegment>;

class LiveSummaryEngine
{
public:
    virtual ~LiveSummaryEngine() = default;

    virtual LiveSummaryEventStream start(LiveSummarySegmentStream segments, QUuid meetingID) = 0;
    virtual QCoro::Task<void> stop() = 0;
};

} // namespace Corvane
