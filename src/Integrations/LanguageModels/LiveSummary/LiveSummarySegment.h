#pragma once

// One recognised segment of a meeting in progress, as fed to a live summary
// engine: start and end in seconds from the start of the recording, and text.

#include <QString>

namespace Corvane {

struct LiveSummarySegment
{
    double startSeconds = 0;
    double endSeconds = 0;
    QString text;

    friend bool operator==(const LiveSummarySegment &, const LiveSummarySegment &) = default;
};

} // namespace Corvane
