/*
 * Works on the text of a name alone, never on the file itself, and cuts at the last dot.
 */
#include "Corvane/Shell/DroppedFileName.h"

namespace Corvane {

std::optional<QString> DroppedFileName::safe(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return std::nullopt;
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            return std::nullopt;
    }
    return name;
}

QString DroppedFileName::extension(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A dot at index 0 counts like none: ".bashrc" has no extension, "a.tar.gz" has "gz".
    if (dot <= 0)
        return {};
    return name.mid(dot + 1).toLower();
}

QString DroppedFileName::title(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // Same test as in extension(), so ".m4a" stays whole.
    if (dot <= 0)
        return name;
    return name.left(dot);
}

} // namespace Corvane
