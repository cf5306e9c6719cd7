#pragma once

// Reports one failure the product counts as the analytics event
// "error_occurred" with "error_domain", "error_kind", "retry_count",
// "is_retryable", "is_user_facing" and, only when given, "http_status_code".
// One call, one event; never fails.

#include "Platform/ErrorTaxonomy.h"

#include <optional>

namespace Corvane {

class ErrorAnalytics
{
public:
    virtual ~ErrorAnalytics() = default;
    virtual void record(ErrorDomain domain, ErrorKind kind, int retryCount, bool isRetryable, bool isUserFacing,
                        std::optional<int> httpStatusCode = std::nullopt) = 0;
};

} // namespace Corvane
