#pragma once

// The booth's product events: a take started, a marker dropped or undone, a
// note attached. Never fails.

#include <QtGlobal>

namespace Corvane {

class BoothAnalytics
{
public:
    virtual ~BoothAnalytics() = default;
    virtual void takeStarted(qint64 takeIndex, double recordingDurationSeconds) = 0;
    virtual void markerDropped(double timecodeSeconds, bool hasLabel) = 0;
    virtual void markerUndone(double timecodeSeconds, qint64 elapsedSinceDropMs) = 0;
    virtual void noteAttached(double timecodeSeconds, qint64 bodyLength) = 0;
};

} // namespace Corvane
