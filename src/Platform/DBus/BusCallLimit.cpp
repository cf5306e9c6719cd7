/*
 * Adds up the size of a call's arguments and turns the first limit passed into an error text.
 * refusal() takes the arguments in order, bytesOf() sizes each by its type, and utf8Bytes() does
 * the counting for text.
 */
#include "Platform/DBus/BusCallLimit.h"

#include <QStringList>
#include <QVariant>

namespace Corvane::BusCallLimit {

namespace {

// The bytes `text` takes on the bus (UTF-8), counted without converting it:
// a character outside the Basic Latin block takes two to four bytes but one
// or two UTF-16 units.
qsizetype utf8Bytes(QStringView text)
{
    qsizetype bytes = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        if (unit < 0x80) {
            bytes += 1;
        } else if (unit < 0x800) {
            bytes += 2;
        } else if (QChar::isHighSurrogate(unit) && i + 1 < text.size()
                   && QChar::isLowSurrogate(text[i + 1].unicode())) {
            // A surrogate pair is one character in two units: U+1F600 counts 4, and the extra step
            // keeps its second half from being counted again.
            bytes += 4;
            ++i;
        } else {
            // A surrogate without its partner lands here too.
            bytes += 3;
        }
    }
    return bytes;
}

qsizetype bytesOf(const QVariant &argument)
{
    switch (argument.typeId()) {
    case QMetaType::QString:
        return utf8Bytes(argument.toString());
    case QMetaType::QByteArray:
        return argument.toByteArray().size();
    case QMetaType::QStringList: {
        // The extra byte per item makes empty strings count as well: 1000 of them come to 1000
        // bytes.
        qsizetype size = 0;
        for (const QString &item : argument.toStringList())
            size += utf8Bytes(item) + 1;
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
        // Exactly kMaxListItems items still pass.
        if (argument.typeId() == QMetaType::QStringList && argument.toStringList().size() > kMaxListItems)
            return QStringLiteral("The request lists more than %1 items.").arg(kMaxListItems);
        bytes += bytesOf(argument);
    }
    if (bytes > kMaxArgumentBytes)
        return QStringLiteral("The request's arguments are larger than %1 bytes.").arg(kMaxArgumentBytes);
    return {};
}

} // namespace Corvane::BusCallLimit
