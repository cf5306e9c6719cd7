/*
 * Gives the automation entities locale-aware dates and cuts at grapheme boundaries.
 */
#include "Corvane/Automation/EntityText.h"

#include <QLocale>
#include <QTextBoundaryFinder>

namespace Corvane::EntityText {

QString formattedDate(const QDateTime &date)
{
    return QLocale().toString(date.toLocalTime(), QLocale::ShortFormat);
}

QString firstCharacters(const QString &text, int count)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int taken = 0;
    while (taken < count) {
        // A negative result means the text ended first: "ab" with count 3 passes two boundaries,
        // then returns whole.
        if (finder.toNextBoundary() < 0)
            return text;
        ++taken;
    }
    return text.left(finder.position());
}

} // namespace Corvane::EntityText
