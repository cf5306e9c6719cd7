#pragma once

// Rewrites text one UTF-16 unit at a time, for the escaping and cleaning rules
// of the text formats. A well-formed surrogate pair (a character beyond the
// Basic Multilingual Plane) passes unchanged; a lone half of a pair cannot be
// written as UTF-8 and is dropped; every other unit goes to
// `rewrite(unit, out)`, which appends what the format wants in its place.

#include <QString>

namespace Corvane {

template<typename Rewrite>
QString rewrittenByCharacter(const QString &text, Rewrite &&rewrite, qsizetype extraCapacity = 0)
{
    QString out;
    out.reserve(text.size() + extraCapacity);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
            out += text[i];
            out += text[++i];
            continue;
        }
        if (QChar::isSurrogate(c))
            continue;
        rewrite(c, out);
    }
    return out;
}

} // namespace Corvane
