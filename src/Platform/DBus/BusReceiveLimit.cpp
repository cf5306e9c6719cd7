/*
 * Sets and reads libdbus's receive limit on the raw connection behind a QDBusConnection; both
 * methods go through handleOf(), which gives null when there is no connection.
 */
#include "Platform/DBus/BusReceiveLimit.h"

#include <dbus/dbus.h>

namespace Corvane {

namespace {

// The pointer is borrowed from Qt: no reference is taken, so callers must not release it.
DBusConnection *handleOf(const QDBusConnection &connection)
{
    return connection.isConnected() ? static_cast<DBusConnection *>(connection.internalPointer()) : nullptr;
}

} // namespace

bool BusReceiveLimit::raise(const QDBusConnection &connection, qint64 bytes)
{
    DBusConnection *handle = handleOf(connection);
    if (!handle)
        return false;
    dbus_connection_set_max_received_size(handle, long(bytes));
    return true;
}

qint64 BusReceiveLimit::current(const QDBusConnection &connection)
{
    DBusConnection *handle = handleOf(connection);
    return handle ? qint64(dbus_connection_get_max_received_size(handle)) : -1;
}

} // namespace Corvane
