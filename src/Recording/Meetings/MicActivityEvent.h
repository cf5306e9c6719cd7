#pragma once

#include <QDateTime>

namespace Corvane {

// The observed input started or stopped being used (or a meeting's call
// window went away), at `at`.
struct MicActivityEvent
{
    enum class Kind { becameActive, becameInactive };

    Kind kind = Kind::becameActive;
    QDateTime at;

    static MicActivityEvent becameActive(QDateTime at) { return {Kind::becameActive, std::move(at)}; }
    static MicActivityEvent becameInactive(QDateTime at) { return {Kind::becameInactive, std::move(at)}; }
    bool operator==(const MicActivityEvent &) const = default;
};

} // namespace Corvane
