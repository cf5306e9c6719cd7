#pragma once

#include <QtGlobal>

namespace Corvane {

// How many of a language's eligible vocabulary terms the prompt prefix holds.
struct VocabularyCoverage
{
    qsizetype included = 0;
    qsizetype total = 0;

    bool operator==(const VocabularyCoverage &) const = default;
};

} // namespace Corvane
