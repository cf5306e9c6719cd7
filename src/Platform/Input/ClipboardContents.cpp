/*
 * Offers one string under five text targets, so that readers asking by different names are all
 * served.
 */
#include "Platform/Input/ClipboardContents.h"

namespace Corvane {

ClipboardContents ClipboardContents::plainText(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    ClipboardContents contents;
    // STRING alone carries Latin-1, which cannot hold characters beyond U+00FF; TEXT is answered
    // with the type UTF8_STRING.
    contents.entries = {
        {QStringLiteral("UTF8_STRING"), QStringLiteral("UTF8_STRING"), 8, utf8},
        {QStringLiteral("text/plain;charset=utf-8"), QStringLiteral("text/plain;charset=utf-8"), 8, utf8},
        {QStringLiteral("STRING"), QStringLiteral("STRING"), 8, text.toLatin1()},
        {QStringLiteral("TEXT"), QStringLiteral("UTF8_STRING"), 8, utf8},
        {QStringLiteral("text/plain"), QStringLiteral("text/plain"), 8, utf8},
    };
    return contents;
}

} // namespace Corvane
