/*
 * Converts between hexadecimal text and QColor. parse() reads an opacity byte that format() does
 * not write, so eight-digit text comes back as six digits.
 */
#include "Corvane/DesignSystem/ColorHex.h"

#include <cmath>

namespace Corvane::ColorHex {

namespace {

// One component as a byte: 0.5 gives 127.5, which rounds to 128 and is written as "80".
int channel(double component)
{
    const double scaled = std::round(component * 255.0); // std::round: halves away from zero
    // The negated comparison also catches NaN, for which every comparison is false; it becomes 0
    // instead of reaching the int cast.
    if (!(scaled > 0))
        return 0;
    return scaled > 255 ? 255 : int(scaled);
}

} // namespace

std::optional<QColor> parse(QStringView text)
{
    QStringView digits = text.trimmed();
    while (digits.startsWith(u'#'))
        digits = digits.mid(1);
    while (digits.endsWith(u'#'))
        digits.chop(1);
    if (digits.size() != 6 && digits.size() != 8)
        return std::nullopt;
    // toUInt would accept a sign or "0x"; only digits are a colour.
    for (QChar c : digits) {
        const char16_t u = c.unicode();
        const bool hex = (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
        if (!hex)
            return std::nullopt;
    }
    bool ok = false;
    // Eight digits fill 32 bits exactly, so no accepted text overflows.
    const quint32 value = digits.toUInt(&ok, 16);
    if (!ok)
        return std::nullopt;
    // The opacity is the lowest byte: "FF800040" is red 255, green 128, blue 0, alpha 64.
    if (digits.size() == 8)
        return QColor::fromRgb((value >> 24) & 0xff, (value >> 16) & 0xff, (value >> 8) & 0xff, value & 0xff);
    return QColor::fromRgb((value >> 16) & 0xff, (value >> 8) & 0xff, value & 0xff);
}

QString format(const QColor &color)
{
    // Extended-range colours keep components outside 0...1; they clamp here.
    const QColor rgb = color.toExtendedRgb();
    return QStringLiteral("#%1%2%3")
        .arg(channel(rgb.redF()), 2, 16, QLatin1Char('0'))
        .arg(channel(rgb.greenF()), 2, 16, QLatin1Char('0'))
        .arg(channel(rgb.blueF()), 2, 16, QLatin1Char('0'))
        .toUpper();
}

} // namespace Corvane::ColorHex
