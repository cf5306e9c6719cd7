#pragma once

#include <QString>

#include <optional>

namespace Corvane {

// One calendar a calendar hook can watch, for per-calendar rules.
struct CalendarSummary
{
    QString id;
    QString title;
    std::optional<QString> colorHex; // "#RRGGBB", upper case
    QString sourceTitle;             // the account; empty when none

    bool operator==(const CalendarSummary &) const = default;
};

} // namespace Corvane
