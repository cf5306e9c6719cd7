#pragma once

// Colours stored as text (a speaker's colour, for instance).
//
// Reading: white space and line breaks are trimmed from both ends, then every
// "#" at either end; what remains must be exactly six (RRGGBB) or eight
// (RRGGBBAA) hexadecimal digits, in any case. Anything else (the three-digit
// short form included) is not a colour.
//
// Writing: "#RRGGBB" in upper case; each component × 255 rounded half away
// from zero and clamped to 0...255; the opacity is dropped.

#include <QColor>
#include <QString>
#include <QStringView>

#include <optional>

namespace Corvane::ColorHex {

std::optional<QColor> parse(QStringView text);
QString format(const QColor &color);

} // namespace Corvane::ColorHex
