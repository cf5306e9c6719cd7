#pragma once

#include <QDateTime>
#include <QString>

namespace Corvane {

// The observed input started or stopped being used (or a meeting's call
// window went away), at `at`. A monitor that knows whose call it was names
// the application in `bundleID` (its id, as meeting captures carry it); a
// monitor of the device alone leaves it empty. The lifecycle stops a capture
// on becameInactive only when the event names no application or names the
// capture's own.
struct MicActivityEvent
{
    enum class Kind { becameActive, becameInactive };

    Kind kind = Kind::becameActive;
    QDateTime at;
    QString bundleID;

    static MicActivityEvent becameActive(QDateTime at, QString bundleID = {})
    {
        return {Kind::becameActive, std::move(at), std::move(bundleID)};
    }
    static MicActivityEvent becameInactive(QDateTime at, QString bundleID = {})
    {
        return {Kind::becameInactive, std::move(at), std::move(bundleID)};
    }
    bool operator==(const MicActivityEvent &) const = default;
};

} // namespace Corvane
