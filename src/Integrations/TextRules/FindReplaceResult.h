#pragma once

#include "Models/FindReplaceApplication.h"

#include <QString>

#include <vector>

namespace Corvane {

// What one pass of the find-and-replace rules made of a text: the new text
// and one audit record per rule that matched, in the order the rules ran.
struct FindReplaceResult
{
    QString text;
    std::vector<FindReplaceApplication> applications;

    bool operator==(const FindReplaceResult &) const = default;
};

} // namespace Corvane
