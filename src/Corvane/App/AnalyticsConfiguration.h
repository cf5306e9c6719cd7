#pragma once

// The product-analytics configuration: the project token and the ingestion
// host, each read from the build's information table, else the environment
// variable of the same name ("ANALYTICS_PROJECT_TOKEN", "ANALYTICS_HOST"); an
// empty value counts as absent. Without a token analytics is off: the launch
// logs it once and goes on (a missing token must never stop the program).

#include "Corvane/App/AppEnvironment.h"

#include <QString>

#include <optional>

namespace Corvane {

struct AnalyticsConfiguration
{
    std::optional<QString> projectToken;
    std::optional<QString> host;

    bool isEnabled() const { return projectToken.has_value(); }

    static AnalyticsConfiguration read(const AppEnvironment::InfoTable &info,
                                       const AppEnvironment::EnvironmentReader &environment);
    // The process's own, read and logged once.
    static const AnalyticsConfiguration &current();
};

} // namespace Corvane
