#pragma once

#include <QString>

namespace Corvane {

// Why a running capture was interrupted without its owner stopping it.
struct InterruptionReason
{
    enum class Kind { systemError, routeChange };

    Kind kind = Kind::routeChange;
    QString text; // what the capture machinery reported (systemError only)

    static InterruptionReason systemError(QString text) { return {Kind::systemError, std::move(text)}; }
    static InterruptionReason routeChange() { return {Kind::routeChange, {}}; }

    bool operator==(const InterruptionReason &) const = default;
};

} // namespace Corvane
