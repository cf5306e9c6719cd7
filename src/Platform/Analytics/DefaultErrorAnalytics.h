#pragma once

// The one failure reporter: builds "error_occurred" and captures it on the
// analytics client it was given.

#include "Platform/Analytics/AnalyticsClient.h"
#include "Platform/Analytics/ErrorAnalytics.h"

#include <memory>

namespace Corvane {

class DefaultErrorAnalytics final : public ErrorAnalytics
{
public:
    explicit DefaultErrorAnalytics(std::shared_ptr<AnalyticsClient> client);

    void record(const ErrorReport &report) override;

    // The properties of one report, as captured.
    static AnalyticsProperties properties(const ErrorReport &report);

private:
    std::shared_ptr<AnalyticsClient> m_client;
};

} // namespace Corvane
