#pragma once

// Reads a recorder's state subscription in tests.

#include "Platform/AsyncChannel.h"
#include "Recording/RecorderState.h"
#include "support/RunTask.h"

#include <QStringList>

#include <chrono>
#include <vector>

namespace Corvane::Testing {

// Every event already delivered to the subscription (waits `settle` for
// stragglers), as their one-line descriptions.
inline std::vector<RecorderState> drainStates(const AsyncChannel<RecorderState> &channel,
                                              std::chrono::milliseconds settle = std::chrono::milliseconds(50))
{
    spinFor(settle);
    std::vector<RecorderState> states;
    while (auto value = channel.tryReceive())
        states.push_back(std::move(*value));
    return states;
}

inline QStringList describeAll(const std::vector<RecorderState> &states)
{
    QStringList out;
    for (const auto &state : states)
        out << describe(state);
    return out;
}

// Waits until the subscription has produced `count` more events (or the timeout).
inline std::vector<RecorderState> waitForStates(const AsyncChannel<RecorderState> &channel, std::size_t count,
                                                std::chrono::milliseconds timeout = std::chrono::seconds(10))
{
    waitUntil([&] { return channel.bufferedCount() >= count; }, timeout);
    return drainStates(channel, std::chrono::milliseconds(0));
}

} // namespace Corvane::Testing

inline void PrintTo(const QStringList &list, std::ostream *os)
{
    *os << list.join(QStringLiteral(" | ")).toStdString();
}
