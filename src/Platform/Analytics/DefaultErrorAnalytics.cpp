#include "Platform/Analytics/DefaultErrorAnalytics.h"

namespace Corvane {

DefaultErrorAnalytics::DefaultErrorAnalytics(std::shared_ptr<AnalyticsClient> client)
    : m_client(std::move(client))
{
}

AnalyticsProperties DefaultErrorAnalytics::properties(ErrorDomain domain, ErrorKind kind, int retryCount,
                                                      bool isRetryable, bool isUserFacing,
                                                      std::optional<int> httpStatusCode)
{
    AnalyticsProperties props{
        {QStringLiteral("error_domain"), rawValue(domain)},  {QStringLiteral("error_kind"), rawValue(kind)},
        {QStringLiteral("retry_count"), qint64(retryCount)}, {QStringLiteral("is_retryable"), isRetryable},
        {QStringLiteral("is_user_facing"), isUserFacing},
    };
    if (httpStatusCode)
        props[QStringLiteral("http_status_code")] = qint64(*httpStatusCode);
    return props;
}

void DefaultErrorAnalytics::record(ErrorDomain domain, ErrorKind kind, int retryCount, bool isRetryable,
                                   bool isUserFacing, std::optional<int> httpStatusCode)
{
    m_client->capture(QStringLiteral("error_occurred"),
                      properties(domain, kind, retryCount, isRetryable, isUserFacing, httpStatusCode));
}

} // namespace Corvane
