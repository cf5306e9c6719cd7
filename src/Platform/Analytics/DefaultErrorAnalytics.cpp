/*
 * Flattens an error report into a property map and passes it to the shared client as one event; no
 * state is kept besides that client.
 */
#include "Platform/Analytics/DefaultErrorAnalytics.h"

namespace Corvane {

DefaultErrorAnalytics::DefaultErrorAnalytics(std::shared_ptr<AnalyticsClient> client)
    : m_client(std::move(client))
{
}

AnalyticsProperties DefaultErrorAnalytics::properties(const ErrorReport &report)
{
    AnalyticsProperties props{
        {QStringLiteral("error_domain"), rawValue(report.domain)},
        {QStringLiteral("error_kind"), rawValue(report.kind)},
        {QStringLiteral("retry_count"), qint64(report.retryCount)},
        {QStringLiteral("is_retryable"), report.isRetryable},
        {QStringLiteral("is_user_facing"), report.isUserFacing},
    };
    // Without a status the key is left out, so it never appears as zero; a report holding 503 adds
    // the integer 503.
    if (report.httpStatusCode)
        props[QStringLiteral("http_status_code")] = qint64(*report.httpStatusCode);
    return props;
}

void DefaultErrorAnalytics::record(const ErrorReport &report)
{
    m_client->capture(QStringLiteral("error_occurred"), properties(report));
}

} // namespace Corvane
