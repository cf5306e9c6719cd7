#include "Export/PageName.h"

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

} // namespace Corvane::PageName
