#pragma once

// The booth's events on the product-analytics client: "recording_take_started",
// "recording_marker_dropped", "recording_marker_undone" and
// "recording_note_attached", two properties each.

#include "Corvane/VoiceMemos/BoothAnalytics.h"

#include <memory>

namespace Corvane {

class AnalyticsClient;

class DefaultBoothAnalytics final : public BoothAnalytics
{
public:
    // A null client captures nothing.
    explicit DefaultBoothAnalytics(std::shared_ptr<AnalyticsClient> analytics);

    void takeStarted(qint64 takeIndex, double recordingDurationSeconds) override;
    void markerDropped(double timecodeSeconds, bool hasLabel) override;
    void markerUndone(double timecodeSeconds, qint64 elapsedSinceDropMs) override;
    void noteAttached(double timecodeSeconds, qint64 bodyLength) override;

private:
    std::shared_ptr<AnalyticsClient> m_analytics;
};

} // namespace Corvane
