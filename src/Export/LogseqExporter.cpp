/*
 * Turns a record into an outline page: property lines first, then one time-ordered list of
 * segments, markers, takes and notes. The four kinds are wrapped in a common event type whose time
 * and rank give the sort its keys. A single pass over the sorted events then writes the lines,
 * remembering the open speaker block to decide on new headings and on indentation.
 */
#include "Export/LogseqExporter.h"

#include "Export/ExportFormatting.h"
#include "Export/PageName.h"
#include "Export/PlainText.h"
#include "Export/TimelineOrder.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Corvane {

namespace {

// An absent list and an empty one both add nothing.
template<typename T>
void appendAll(QList<LogseqExporter::Event> &events, const std::optional<QList<T>> &list)
{
    if (list) {
        for (const T &item : *list)
            events.append(LogseqExporter::Event{item});
    }
}

} // namespace

double LogseqExporter::Event::time() const
{
    return std::visit(
        [](const auto &e) -> double {
            using T = std::decay_t<decltype(e)>;
            // The branches are chosen at compile time because the payload types name their time
            // fields differently. The last one serves markers and notes; a new payload type
            // without timecodeSeconds fails to compile here.
            if constexpr (std::is_same_v<T, SegmentExportDTO>)
                return e.startSeconds;
            else if constexpr (std::is_same_v<T, TakeExportDTO>)
                return e.startOffsetSeconds;
            else
                return e.timecodeSeconds;
        },
        payload);
}

// Settles ties in time. When a take and a segment both start at second 10, the break comes first
// and the segment falls below it.
int LogseqExporter::Event::rank() const
{
    if (std::holds_alternative<TakeExportDTO>(payload))
        return 0;
    if (std::holds_alternative<SegmentExportDTO>(payload))
        return 2;
    return 1;
}

QString LogseqExporter::timecode(double seconds)
{
    return minuteSecondString(seconds);
}

// Each property and block is one line of the outline: a line break of any
// kind (VT, FF, CR, NEL, U+2028 too) would start a new one, and controls
// are dropped.
QString LogseqExporter::pageProperties(const TranscriptExportDTO &r)
{
    QStringList lines;
    const QString title = PlainText::singleLine(r.title).trimmed();
    if (!title.isEmpty())
        lines.append(QLatin1String("title:: ") + title);
    // Written for every record, so the properties are never empty.
    lines.append(QLatin1String("created:: ") + calendarDayString(r.createdAt));
    const QString model = PlainText::singleLine(r.modelName).trimmed();
    if (!model.isEmpty())
        lines.append(QLatin1String("model:: ") + model);
    if (!r.tags.isEmpty()) {
        QStringList tags;
        for (const QString &tag : r.tags)
            tags.append(QLatin1Char('#') + PlainText::singleLine(tag));
        lines.append(QLatin1String("tags:: ") + tags.join(QStringLiteral(", ")));
    }
    return lines.join(QLatin1Char('\n'));
}

QString LogseqExporter::blocks(const TranscriptExportDTO &r)
{
    QList<Event> events;
    for (const SegmentExportDTO &segment : r.segments)
        events.append(Event{segment});
    appendAll(events, r.markers);
    appendAll(events, r.takes);
    appendAll(events, r.notes);
    sortByTimeThenRank(events);

    QStringList lines;
    // The speaker whose block is open, or nothing at the start and after a take break. Being
    // optional, it tells "no block" apart from a speaker with an empty name.
    std::optional<QString> current;
    const QString tab = QStringLiteral("\t");
    for (const Event &event : events) {
        if (const auto *s = std::get_if<SegmentExportDTO>(&event.payload)) {
            const QString speaker = PlainText::singleLine(s->speakerName.value_or(QStringLiteral("Speaker")));
            if (!current || *current != speaker) {
                lines.append(QLatin1String("- @") + speaker);
                current = speaker;
            }
            lines.append(tab + QLatin1String("- ") + timecode(s->startSeconds) + QStringLiteral(" — ")
                         + PlainText::singleLine(s->text));
        } else if (const auto *m = std::get_if<MarkerExportDTO>(&event.payload)) {
            // Indented under the open speaker block, or at top level when there is none.
            lines.append((current ? tab : QString()) + QLatin1String("- #marker ") + timecode(m->timecodeSeconds)
                         + QLatin1Char(' ') + PlainText::singleLine(m->label));
        } else if (std::holds_alternative<TakeExportDTO>(event.payload)) {
            lines.append(QStringLiteral("---"));
            // Closes the speaker block: if Ana speaks before and after the break, "- @Ana" is
            // written again below it.
            current.reset();
        } else {
            const auto &n = std::get<NoteExportDTO>(event.payload);
            const QString body = PlainText::singleLine(n.body);
            lines.append((current ? tab : QString()) + QLatin1String("- #note ") + timecode(n.timecodeSeconds)
                         + QLatin1Char(' ') + body);
        }
    }
    return lines.join(QLatin1Char('\n'));
}

QString LogseqExporter::page(const TranscriptExportDTO &record)
{
    QString text = pageProperties(record);
    const QString outline = blocks(record);
    // Without events the page is the properties alone, with no blank line or final line feed.
    if (!outline.isEmpty())
        text += QLatin1String("\n\n") + outline + QLatin1Char('\n');
    return text;
}

QString LogseqExporter::sanitizedPageName(const QString &text)
{
    return PageName::sanitized(text);
}

} // namespace Corvane
