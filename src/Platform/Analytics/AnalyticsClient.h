#pragma once

// The product-analytics client: captures one named event, alone or with its
// properties. Capturing never fails and never blocks the caller for long;
// what the client does with the event (queue, write, send) is its own
// business. Used from the thread that made it.

#include "Platform/Analytics/AnalyticsValue.h"

#include <QString>

namespace Corvane {

class AnalyticsClient
{
public:
    virtual ~AnalyticsClient() = default;
    virtual void capture(const QString &event, const AnalyticsProperties &properties = {}) = 0;
};

} // namespace Corvane
