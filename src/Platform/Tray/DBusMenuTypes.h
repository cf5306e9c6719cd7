#pragma once

// The wire types of com.canonical.dbusmenu: a layout node (ia{sv}av) whose
// children are layout nodes in variants, an item's properties (ia{sv}), and
// one event of a group (isvu).

#include <QDBusArgument>
#include <QDBusVariant>
#include <QList>
#include <QStringList>
#include <QVariantMap>

namespace Corvane {

struct DBusMenuLayout
{
    int id = 0;
    QVariantMap properties;
    QList<DBusMenuLayout> children;
};

struct DBusMenuItemProperties
{
    int id = 0;
    QVariantMap properties;
};

struct DBusMenuEvent
{
    int id = 0;
    QString eventId;
    QDBusVariant data;
    uint timestamp = 0;
};

QDBusArgument &operator<<(QDBusArgument &argument, const DBusMenuLayout &layout);
const QDBusArgument &operator>>(const QDBusArgument &argument, DBusMenuLayout &layout);
QDBusArgument &operator<<(QDBusArgument &argument, const DBusMenuItemProperties &item);
const QDBusArgument &operator>>(const QDBusArgument &argument, DBusMenuItemProperties &item);
QDBusArgument &operator<<(QDBusArgument &argument, const DBusMenuEvent &event);
const QDBusArgument &operator>>(const QDBusArgument &argument, DBusMenuEvent &event);

// A portable key sequence ("Ctrl+Shift+L", "Ctrl+Alt+Meta+.") as the
// protocol's "shortcut" property: one list of key names per chord, modifiers
// first ("Control", "Alt", "Shift", "Super"). Empty for an empty text.
QList<QStringList> dbusMenuShortcut(const QString &portableText);

// Registers the types with Qt's D-Bus type system (once per process).
void registerDBusMenuTypes();

} // namespace Corvane

Q_DECLARE_METATYPE(Corvane::DBusMenuLayout)
Q_DECLARE_METATYPE(Corvane::DBusMenuItemProperties)
Q_DECLARE_METATYPE(Corvane::DBusMenuEvent)
