#pragma once

#include <QtGlobal>

namespace Corvane {

// One match of a regular expression: its span in UTF-16 code units.
struct RegexMatch
{
    qsizetype start = 0;
    qsizetype length = 0;

    bool operator==(const RegexMatch &) const = default;
};

} // namespace Corvane
