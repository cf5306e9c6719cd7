#pragma once

// The ToolTip property of org.kde.StatusNotifierItem, (sa(iiay)ss): an icon
// name, icon pixmaps (none are sent), a title and a description. Hosts show
// it on hover and hand its title to screen readers.

#include <QDBusArgument>
#include <QMetaType>
#include <QString>

namespace Corvane {

struct StatusNotifierToolTip
{
    QString iconName;
    QString title;
    QString description;
};

QDBusArgument &operator<<(QDBusArgument &argument, const StatusNotifierToolTip &toolTip);
const QDBusArgument &operator>>(const QDBusArgument &argument, StatusNotifierToolTip &toolTip);

// Registers the type with Qt's D-Bus type system (once per process).
void registerStatusNotifierToolTip();

} // namespace Corvane

Q_DECLARE_METATYPE(Corvane::StatusNotifierToolTip)
