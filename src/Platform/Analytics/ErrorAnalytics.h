#pragma once

// Reports one failure the product counts as the analytics event
// "error_occurred" with "error_domain", "error_kind", "retry_count",
// "is_retryable", "is_user_facing" and, only when given, "http_status_code".
// One call, one event; never fails. Callers that may run without a reporter
// hold a null pointer and skip reporting.

#include "Platform/ErrorTaxonomy.h"

#include <optional>

namespace Corvane {

struct ErrorReport
{
    ErrorDomain domain;
    ErrorKind kind;
    int retryCount = 0;
    bool isRetryable = false;
    bool isUserFacing = false;
    std::optional<int> httpStatusCode;

    bool operator==(const ErrorReport &) const = default;
};

class ErrorAnalytics
{
public:
    virtual ~ErrorAnalytics() = default;
    virtual void record(const ErrorReport &report) = 0;
};

} // namespace Corvane
