/*
 * Resolves the analytics token and host from the two sources handed to read(), which itself
 * touches no global state; current() passes in the process's own sources and keeps the result.
 */
#include "Corvane/App/AnalyticsConfiguration.h"

#include "Platform/Logging/Logger.h"

namespace Corvane {

AnalyticsConfiguration AnalyticsConfiguration::read(const AppEnvironment::InfoTable &info,
                                                    const AppEnvironment::EnvironmentReader &environment)
{
    // Values follow the field order, token then host; swapped, they would still compile.
    return {
        AppEnvironment::infoOrEnvironmentValue(info, environment, QStringLiteral("ANALYTICS_PROJECT_TOKEN"),
                                               "ANALYTICS_PROJECT_TOKEN"),
        AppEnvironment::infoOrEnvironmentValue(info, environment, QStringLiteral("ANALYTICS_HOST"), "ANALYTICS_HOST")};
}

const AnalyticsConfiguration &AnalyticsConfiguration::current()
{
    // Initialised once, even with concurrent first calls; later environment changes go unseen.
    static const AnalyticsConfiguration configuration = [] {
        auto read = AnalyticsConfiguration::read(AppEnvironment::buildInfo(), &AppEnvironment::processEnvironment);
        if (!read.isEnabled()) {
            Logger::make(QStringLiteral("App"))
                .error(u"ANALYTICS_PROJECT_TOKEN missing — analytics is off for this launch.");
        }
        return read;
    }();
    return configuration;
}

} // namespace Corvane
