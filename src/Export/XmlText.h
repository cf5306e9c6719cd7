#pragma once

#include <QString>

namespace Corvane::XmlText {

// Drops what XML 1.0 forbids anywhere in a document (C0 controls other than
// tab, line feed and carriage return, lone surrogates, U+FFFE and U+FFFF):
// word processors and strict parsers refuse a file holding them.
QString withoutForbiddenCharacters(const QString &text);

} // namespace Corvane::XmlText
