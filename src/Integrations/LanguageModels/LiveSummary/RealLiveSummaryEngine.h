#pragma once

// The live summary over a summary provider. A run keeps the most recent
// `windowSegmentCount` segments and summarises that window with the live
// summary instructions: every `cadenceFloor` (the first one cadence after the
// start, later ones a cadence after the previous refresh completed) and when
// the speakers pause (a segment starting `pauseThreshold` seconds or more
// after the previous one ended; not the first segment of a run; at most one
// pause refresh per `pauseDebounce`, counted from the end of the previous
// one). A refresh over an empty window does nothing.
//
// Refreshes are numbered when they begin. A timer and a pause refresh can be
// in flight together; a result that completes after a newer refresh's result
// was sent is dropped, so an older window's summary never replaces a newer
// one. A provider failure is sent as Failed and the run goes on; a refresh
// cut short by stop() or a new start() sends nothing.
//
// Main thread. The run's tasks hold the engine weakly: a released engine
// ends its runs, whose streams then finish without Stopped.

#include "Integrations/LanguageModels/LiveSummary/LiveSummaryEngine.h"

#include <chrono>
#include <memory>

namespace Corvane {

class SummaryProvider;

class RealLiveSummaryEngine final : public LiveSummaryEngine
{
public:
    struct Settings
    {
        std::chrono::milliseconds cadenceFloor{30000};
        double pauseThresholdSeconds = 2.0;
        std::chrono::milliseconds pauseDebounce{5000};
        int windowSegmentCount = 120;
    };

    RealLiveSummaryEngine(std::shared_ptr<SummaryProvider> provider, Settings settings);
    ~RealLiveSummaryEngine() override;

    LiveSummaryEventStream start(LiveSummarySegmentStream segments, QUuid meetingID) override;
    QCoro::Task<void> stop() override;
    // A refresh now, outside the cadence (its events carry `explicit_`).
    void refreshNow();

    const std::shared_ptr<SummaryProvider> &provider() const;

    // Runs of every engine not yet released (a run lives until its loops
    // have ended); for tests that check that nothing is kept.
    static int liveRunCount();

    struct State;

private:
    std::shared_ptr<State> m_state;
};

} // namespace Corvane
