#include "Platform/DBus/BusCallLimit.h"

#include <QStringList>
#include <QVariant>

namespace Corvane::BusCallLimit {

namespace {

qsizetype bytesOf(const QVariant &argument)
{
    switch (argument.typeId()) {
    case QMetaType::QString:
        return argument.toString().size();
    case QMetaType::QByteArray:
        return argument.toByteArray().size();
    case QMetaType::QStringList: {
        qsizetype size = 0;
        for (const QString &item : argument.toStringList())
            size += item.size() + 1;
        return size;
    }
    default:
        return 8;
    }
}

} // namespace

QString refusal(const QDBusMessage &message)
{
    qsizetype bytes = 0;
    for (const QVariant &argument : message.arguments()) {
        if (argument.typeId() == QMetaType::QStringList && argument.toStringList().size() > kMaxListItems)
            return QStringLiteral("The request lists more than %1 items.").arg(kMaxListItems);
        bytes += bytesOf(argument);
    }
    if (bytes > kMaxArgumentBytes)
        return QStringLiteral("The request's arguments are larger than %1 bytes.").arg(kMaxArgumentBytes);
    return {};
}

} // namespace Corvane::BusCallLimit
