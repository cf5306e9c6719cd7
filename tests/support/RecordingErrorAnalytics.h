#pragma once

// An error reporter that keeps every report it is given, in order, for tests
// that check what a component counted as a failure.

#include "Platform/Analytics/ErrorAnalytics.h"

#include <QList>

namespace Corvane::Testing {

class RecordingErrorAnalytics final : public ErrorAnalytics
{
public:
    void record(const ErrorReport &report) override { reports.append(report); }

    QList<ErrorReport> reports;
};

} // namespace Corvane::Testing
