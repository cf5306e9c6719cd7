#pragma once

// The demo live summary: Started at once, then every `tickInterval` the next
// text of a canned rotation (timerFloor), round and round until stop() (which
// ends the stream with Stopped) or the next start() (which ends it without).
// Segments are read and discarded. An empty rotation, or none, uses the
// built-in rotation. For the demo container only.

#include "Integrations/LanguageModels/LiveSummary/LiveSummaryEngine.h"

#include <QStringList>

#include <chrono>
#include <memory>
#include <optional>

namespace Corvane {

class FakeLiveSummaryEngine final : public LiveSummaryEngine
{
public:
    explicit FakeLiveSummaryEngine(std::chrono::milliseconds tickInterval = std::chrono::seconds(5),
                                   std::optional<QStringList> cannedRotation = std::nullopt);
    ~FakeLiveSummaryEngine() override;

    static QStringList builtInRotation();

    LiveSummaryEventStream start(LiveSummarySegmentStream segments, QUuid meetingID) override;
    QCoro::Task<void> stop() override;

private:
    struct Run;
    std::chrono::milliseconds m_tickInterval;
    QStringList m_rotation;
    std::shared_ptr<Run> m_run;
};

} // namespace Corvane
