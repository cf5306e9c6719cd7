#pragma once

#include <QUuid>

#include <cstdint>

namespace Corvane {

// The answer to starting a new take. A capture opens with take 1 implicitly,
// so the first startNewTake() of a capture returns index 2.
struct TakeStart
{
    QUuid id;
    int64_t index = 1;

    bool operator==(const TakeStart &) const = default;
};

} // namespace Corvane
