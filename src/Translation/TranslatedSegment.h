#pragma once

// A translation with the times of the piece it came from.

#include <QString>

namespace Corvane {

struct TranslatedSegment
{
    double startSeconds = 0;
    double endSeconds = 0;
    QString text;

    bool operator==(const TranslatedSegment &) const = default;
};

} // namespace Corvane
