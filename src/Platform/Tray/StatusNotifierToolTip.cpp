/*
 * Marshals the tooltip structure, filling its pixmap field with an empty list on writing and
 * discarding that field on reading. The local pixmap type exists to give this field its element
 * signature.
 */
#include "Platform/Tray/StatusNotifierToolTip.h"

#include <QDBusMetaType>

namespace Corvane {

namespace {

// One icon pixmap, (iiay); the tooltip never carries any.
struct IconPixmap
{
    int width = 0;
    int height = 0;
    QByteArray argb;
};

} // namespace

} // namespace Corvane

// The macro specialises a Qt template in the global namespace, so Corvane is closed here and
// reopened below.
Q_DECLARE_METATYPE(Corvane::IconPixmap)

namespace Corvane {

namespace {

QDBusArgument &operator<<(QDBusArgument &argument, const IconPixmap &pixmap)
{
    argument.beginStructure();
    argument << pixmap.width << pixmap.height << pixmap.argb;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, IconPixmap &pixmap)
{
    argument.beginStructure();
    argument >> pixmap.width >> pixmap.height >> pixmap.argb;
    argument.endStructure();
    return argument;
}

} // namespace

QDBusArgument &operator<<(QDBusArgument &argument, const StatusNotifierToolTip &toolTip)
{
    argument.beginStructure();
    // Even an empty list writes an array with the right element type, so the structure keeps its
    // four fields.
    argument << toolTip.iconName << QList<IconPixmap>() << toolTip.title << toolTip.description;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, StatusNotifierToolTip &toolTip)
{
    QList<IconPixmap> pixmaps;
    argument.beginStructure();
    // The pixmaps have to be read to reach the title behind them; they are then thrown away.
    argument >> toolTip.iconName >> pixmaps >> toolTip.title >> toolTip.description;
    argument.endStructure();
    return argument;
}

void registerStatusNotifierToolTip()
{
    // All three are registered together, since the tooltip's signature is built from the pixmap
    // and its list.
    static const bool registered = [] {
        qDBusRegisterMetaType<IconPixmap>();
        qDBusRegisterMetaType<QList<IconPixmap>>();
        qDBusRegisterMetaType<StatusNotifierToolTip>();
        return true;
    }();
    Q_UNUSED(registered);
}

} // namespace Corvane
