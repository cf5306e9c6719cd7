#pragma once

// What a configuration's summary stream decoder returns for the data of one
// stream event: a piece of summary text (possibly empty) and whether this
// event ends the summary.

#include <QString>

namespace Corvane {

struct SummaryStreamDelta
{
    QString text;
    bool isTerminal = false;

    friend bool operator==(const SummaryStreamDelta &, const SummaryStreamDelta &) = default;
};

} // namespace Corvane
