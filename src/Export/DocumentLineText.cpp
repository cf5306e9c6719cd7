/*
 * Turns single markers, action items, decisions and takes into one line of text each. Times and
 * days come from the shared formatting helpers, and optional details are added only when present.
 */
#include "Export/DocumentLineText.h"

#include "Export/ExportFormatting.h"

#include <QStringList>

namespace Corvane::DocumentLineText {

QString marker(const MarkerExportDTO &marker)
{
    return minuteSecondString(marker.timecodeSeconds) + QLatin1String("  ") + marker.label;
}

QString actionItem(const ActionItemExportDTO &item)
{
    QStringList details;
    // A name made only of spaces counts as absent, so it cannot leave a blank entry before the
    // date.
    if (item.assigneeName && !item.assigneeName->trimmed().isEmpty())
        details.append(*item.assigneeName);
    if (item.dueDate)
        details.append(calendarDayString(*item.dueDate));
    QString text = (item.done ? QStringLiteral("☑") : QStringLiteral("☐")) + QLatin1String("  ") + item.text;
    if (!details.isEmpty())
        text += QLatin1String(" (") + details.join(QStringLiteral(", ")) + QLatin1Char(')');
    return text;
}

QString decision(const DecisionExportDTO &decision)
{
    QString text = decision.text;
    const QString maker = decision.madeBy ? decision.madeBy->trimmed() : QString();
    if (!maker.isEmpty())
        text += QLatin1String(" (") + maker + QLatin1Char(')');
    return text;
}

QString take(const TakeExportDTO &take)
{
    // Minutes run past 59 here: a start offset of 3700 seconds reads "61:40".
    return QLatin1String("Take ") + twoDigits(take.index) + QStringLiteral(" — starts at ")
        + minuteSecondString(take.startOffsetSeconds) + QLatin1String(", runs ")
        + minuteSecondString(take.durationSeconds);
}

} // namespace Corvane::DocumentLineText
