#pragma once

// What the last probe of one local model server said: up (it answered with
// 2xx), down with a reason ("invalid base URL", "HTTP 404", "non-HTTP
// response", "timeout", "cannot reach host", "offline", "cancelled" or the
// transport's description), or unknown (never probed).

#include <QString>
#include <QUuid>

#include <variant>

namespace Corvane {

namespace LocalHealth {
struct Down
{
    QString reason;
    bool operator==(const Down &) const = default;
};
struct Unknown
{
    bool operator==(const Unknown &) const = default;
};
struct Up
{
    bool operator==(const Up &) const = default;
};
} // namespace LocalHealth

using LocalHealthStatus = std::variant<LocalHealth::Down, LocalHealth::Unknown, LocalHealth::Up>;

inline bool isUp(const LocalHealthStatus &status)
{
    return std::holds_alternative<LocalHealth::Up>(status);
}
inline bool isDown(const LocalHealthStatus &status)
{
    return std::holds_alternative<LocalHealth::Down>(status);
}

// One probe's result for one provider configuration.
struct LocalHealthEvent
{
    QUuid configID;
    LocalHealthStatus status;
    bool operator==(const LocalHealthEvent &) const = default;
};

} // namespace Corvane
