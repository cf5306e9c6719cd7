#pragma once

#include <QDateTime>
#include <QString>

namespace Corvane {

// The observed input started or stopped being used (or a meeting's call
// window went away), at `at`. A call-window report names the application
// whose call window went away in `bundleID`, so that only the capture of
// that application reacts; a device monitor leaves it empty.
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
