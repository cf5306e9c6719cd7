#pragma once

#include <chrono>

namespace Corvane {

// How a server-side job is polled: wait `interval` before each poll request,
// give up once `maxDuration` has passed since polling began.
struct CloudSTTPollPolicy
{
    std::chrono::milliseconds interval{std::chrono::seconds(2)};
    std::chrono::milliseconds maxDuration{std::chrono::seconds(600)};

    bool operator==(const CloudSTTPollPolicy &) const = default;
};

} // namespace Corvane
