/*
 * Builds page and file names from free text. forTitle() calls forFile(), which calls sanitized()
 * for the separator and trimming rules, then drops control characters and cuts the result by its
 * UTF-8 length. That order matters: line feeds and tabs are control characters too and must become
 * spaces before the rest are removed, or words would run together.
 */
#include "Export/PageName.h"

#include "Platform/TextFormat.h"

namespace Corvane::PageName {

namespace {

bool isSeparator(QChar c)
{
    return c == QLatin1Char('/') || c == QLatin1Char(':') || c == QLatin1Char('\\') || c == QChar(0)
        || c == QLatin1Char(' ') || c == QLatin1Char('\n') || c == QLatin1Char('\t');
}

bool isHorizontalSpace(QChar c)
{
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

} // namespace

QString sanitized(const QString &text)
{
    QString out;
    out.reserve(text.size());
    bool inRun = false;
    // Only the first separator of a run writes a space, so "a/ :b" becomes "a b".
    for (const QChar c : text) {
        if (isSeparator(c)) {
            if (!inRun)
                out += QLatin1Char(' ');
            inRun = true;
        } else {
            out += c;
            inRun = false;
        }
    }
    qsizetype begin = 0;
    qsizetype end = out.size();
    while (begin < end && isHorizontalSpace(out[begin]))
        ++begin;
    while (end > begin && isHorizontalSpace(out[end - 1]))
        --end;
    out = out.mid(begin, end - begin);
    qsizetype dots = 0;
    while (dots < out.size() && out[dots] == QLatin1Char('.'))
        ++dots;
    return out.mid(dots);
}

QString forFile(const QString &text, qsizetype maxUtf8Bytes)
{
    QString name = sanitized(text);
    // Control characters have no business in a file name, and the note's
    // text rules drop them from links, so the two would never match.
    name.removeIf([](QChar c) { return c.category() == QChar::Other_Control; });
    // A space can lead again here, either one that followed removed full stops or one that stood
    // behind a removed control character.
    while (!name.isEmpty() && isHorizontalSpace(name.front()))
        name.remove(0, 1);
    qsizetype bytes = 0;
    qsizetype keep = 0;
    while (keep < name.size()) {
        const bool pair = name[keep].isHighSurrogate() && keep + 1 < name.size() && name[keep + 1].isLowSurrogate();
        const char32_t code = pair ? QChar::surrogateToUcs4(name[keep], name[keep + 1]) : name[keep].unicode();
        // Counts the UTF-8 bytes of the whole code point before accepting it. With a limit of 4,
        // "aé€" takes 1 + 2 bytes, and the 3 of "€" would make 6, so "aé" is kept.
        const qsizetype width = code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
        if (bytes + width > maxUtf8Bytes)
            break;
        bytes += width;
        keep += pair ? 2 : 1;
    }
    if (keep == name.size())
        return name;
    name.truncate(keep);
    while (!name.isEmpty() && isHorizontalSpace(name.back()))
        name.chop(1);
    return name;
}

QString forTitle(const QString &title, const QUuid &transcriptId)
{
    const QString name = forFile(title);
    return name.isEmpty() ? uuidText(transcriptId).left(8) : name;
}

} // namespace Corvane::PageName
