/*
 * Writes and reads the menu structures as D-Bus arguments, field by field, and turns key sequences
 * into the protocol's shortcut form. Writer and reader of a type must keep the same field order,
 * since that order is the wire signature. The layout type nests: its children travel inside
 * variants and pass through the same operators again. None of this takes effect for calls until
 * the types have been registered.
 */
#include "Platform/Tray/DBusMenuTypes.h"

#include <QDBusMetaType>

namespace Corvane {

QDBusArgument &operator<<(QDBusArgument &argument, const DBusMenuLayout &layout)
{
    argument.beginStructure();
    argument << layout.id << layout.properties;
    // The elements are declared as variants because a D-Bus signature cannot refer to itself;
    // wrapping each child hides its type from the outer signature.
    argument.beginArray(qMetaTypeId<QDBusVariant>());
    for (const DBusMenuLayout &child : layout.children)
        argument << QDBusVariant(QVariant::fromValue(child));
    argument.endArray();
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, DBusMenuLayout &layout)
{
    argument.beginStructure();
    argument >> layout.id >> layout.properties;
    // The target may already hold children, and the loop below only appends.
    layout.children.clear();
    argument.beginArray();
    while (!argument.atEnd()) {
        QDBusVariant child;
        argument >> child;
        // A structure inside a variant arrives as a still unread QDBusArgument, so it is taken out
        // and read by this same operator, one level deeper.
        const QDBusArgument nested = child.variant().value<QDBusArgument>();
        DBusMenuLayout node;
        nested >> node;
        layout.children.append(node);
    }
    argument.endArray();
    argument.endStructure();
    return argument;
}

QDBusArgument &operator<<(QDBusArgument &argument, const DBusMenuItemProperties &item)
{
    argument.beginStructure();
    argument << item.id << item.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, DBusMenuItemProperties &item)
{
    argument.beginStructure();
    argument >> item.id >> item.properties;
    argument.endStructure();
    return argument;
}

QDBusArgument &operator<<(QDBusArgument &argument, const DBusMenuEvent &event)
{
    argument.beginStructure();
    // The order gives the signature isvu; moving a field would change the wire type.
    argument << event.id << event.eventId << event.data << event.timestamp;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, DBusMenuEvent &event)
{
    argument.beginStructure();
    argument >> event.id >> event.eventId >> event.data >> event.timestamp;
    argument.endStructure();
    return argument;
}

QList<QStringList> dbusMenuShortcut(const QString &portableText)
{
    QList<QStringList> chords;
    // "Ctrl+K, Ctrl+C" gives two chords. The separator includes the blank, so the comma in
    // "Ctrl+," stays a key.
    for (const QString &chord : portableText.split(QStringLiteral(", "), Qt::SkipEmptyParts)) {
        QStringList keys;
        // "Ctrl++" names the plus key: the last "+" is a key, not a joint.
        QString rest = chord;
        // "Ctrl++" loses two characters and leaves "Ctrl", which ends as "Control", "plus"; a lone
        // "+" loses one and ends as just "plus".
        const bool plusKey = rest.endsWith(QLatin1String("++")) || rest == QLatin1String("+");
        if (plusKey)
            rest.chop(rest == QLatin1String("+") ? 1 : 2);
        for (const QString &key : rest.split(QLatin1Char('+'), Qt::SkipEmptyParts)) {
            // These two modifiers have other names in the protocol; the remaining parts, such as
            // "Alt", "Shift" or "L", pass through unchanged.
            if (key == QLatin1String("Ctrl"))
                keys.append(QStringLiteral("Control"));
            else if (key == QLatin1String("Meta"))
                keys.append(QStringLiteral("Super"));
            else
                keys.append(key);
        }
        // Added after the loop so that the key follows its modifiers.
        if (plusKey)
            keys.append(QStringLiteral("plus"));
        chords.append(keys);
    }
    return chords;
}

void registerDBusMenuTypes()
{
    // The initialiser of a local static runs once, even with several threads calling, so each
    // adaptor may call this freely.
    static const bool registered = [] {
        // List types are registered besides their elements, because the group calls and the
        // shortcut property carry whole lists.
        qDBusRegisterMetaType<QList<QStringList>>();
        qDBusRegisterMetaType<DBusMenuLayout>();
        qDBusRegisterMetaType<DBusMenuItemProperties>();
        qDBusRegisterMetaType<QList<DBusMenuItemProperties>>();
        qDBusRegisterMetaType<DBusMenuEvent>();
        qDBusRegisterMetaType<QList<DBusMenuEvent>>();
        return true;
    }();
    Q_UNUSED(registered);
}

} // namespace Corvane
