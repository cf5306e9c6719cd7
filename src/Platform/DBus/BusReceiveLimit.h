#pragma once

// How much a D-Bus connection takes in before it stops reading. libdbus stops
// reading a connection while the messages it received and has not freed yet
// add up to more than its limit (63 MB unless set), and resumes once they are
// freed; Qt's connections are then re-enabled from the wrong thread and never
// read again. A single call with an argument over the limit would leave the
// app deaf on the bus until it restarts. A connection that takes calls from
// other programs gets a limit above the largest message a bus delivers
// (128 MB); whoever serves those calls refuses oversized arguments itself.

#include <QDBusConnection>

namespace Corvane {

class BusReceiveLimit
{
public:
    // Four of the largest messages a bus delivers.
    static constexpr qint64 kServiceLimitBytes = 512LL * 1024 * 1024;

    // Sets the connection's limit; false when it has no connection.
    static bool raise(const QDBusConnection &connection, qint64 bytes = kServiceLimitBytes);
    // The connection's current limit, or -1 without a connection.
    static qint64 current(const QDBusConnection &connection);
};

} // namespace Corvane
