#pragma once

// Where failures are reported as the analytics event "error_occurred". The
// analytics client implements it; callers that may run without one take a
// pointer and skip reporting when it is null.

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
