#pragma once

#include <QList>
#include <QString>

namespace Corvane {

// One timed piece of recognised text. Times are seconds on the audio's own
// time line; no ordering or range is enforced, engines pass on what their
// recogniser reports.
struct TranscriptionSegmentDTO
{
    double startSeconds = 0;
    double endSeconds = 0;
    QString text;

    bool operator==(const TranscriptionSegmentDTO &) const = default;
};

using TranscriptionSegmentList = QList<TranscriptionSegmentDTO>;

} // namespace Corvane
