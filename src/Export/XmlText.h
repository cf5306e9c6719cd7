#pragma once

#include <QString>

namespace Corvane::XmlText {

// Drops what XML 1.0 forbids anywhere in a document (C0 controls other than
// tab, line feed and carriage return, lone surrogates, U+FFFE and U+FFFF):
// word processors and strict parsers refuse a file holding them.
QString withoutForbiddenCharacters(const QString &text);

// Text safe inside elements and quoted attributes: forbidden characters
// dropped, then & < > " and ' escaped; the apostrophe's entity is the
// caller's (HTML writes "&#39;", word-processor XML "&apos;").
QString escaped(const QString &text, QLatin1StringView apostrophe);

} // namespace Corvane::XmlText
