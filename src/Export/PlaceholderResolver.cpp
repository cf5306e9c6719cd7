/*
 * Answers template placeholder names from one transcript record that the resolver holds. resolve()
 * is the entry point: it compares the name with the known ones in turn and renders the matching
 * field, as YAML values for front matter and as plain text for the note body. The transcript text
 * takes three steps: paragraphs() groups segments into speaker turns, events() merges those with
 * markers and takes in time order, and body() writes the result as Markdown. These methods are
 * const and recompute their result on each call, so they need no call order.
 */
#include "Export/PlaceholderResolver.h"

#include "Export/ExportFormatting.h"
#include "Export/PageName.h"
#include "Platform/TextFormat.h"
#include "Export/YamlScalar.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Corvane {

namespace {

const QString kSpeaker = QStringLiteral("Speaker");
const QString kItem = QStringLiteral("  - ");

// NaN would break the strict ordering a sort needs; it sorts first instead.
double orderKey(double t)
{
    return std::isnan(t) ? -std::numeric_limits<double>::infinity() : t;
}

// An assignee of only spaces counts as none. An assignee and a due date share one pair of
// brackets, as in "Send draft (assignee, day)"; either one alone gets the brackets to itself, and
// with neither the text stays bare.
QString actionItemLine(const ActionItemExportDTO &item)
{
    QString line = item.text;
    const QString assignee = item.assigneeName ? item.assigneeName->trimmed() : QString();
    if (!assignee.isEmpty()) {
        line += QLatin1String(" (") + assignee;
        if (item.dueDate)
            line += QLatin1String(", ") + calendarDayString(*item.dueDate);
        line += QLatin1Char(')');
    } else if (item.dueDate) {
        line += QLatin1String(" (") + calendarDayString(*item.dueDate) + QLatin1Char(')');
    }
    return line;
}

QString decisionLine(const DecisionExportDTO &decision)
{
    QString line = decision.text;
    const QString maker = decision.madeBy ? decision.madeBy->trimmed() : QString();
    if (!maker.isEmpty())
        line += QLatin1String(" (") + maker + QLatin1Char(')');
    return line;
}

QString takeNumber(int index)
{
    return twoDigits(index);
}

// Takes the fields a record may lack altogether; an absent list and an empty one both give empty
// text. Plain lists need the second overload because template deduction doesn't consider a
// conversion to std::optional.
template<typename T, typename F>
QString joined(const std::optional<QList<T>> &list, const QString &separator, F &&render)
{
    if (!list)
        return {};
    QStringList parts;
    parts.reserve(list->size());
    for (const T &item : *list)
        parts.append(render(item));
    return parts.join(separator);
}

template<typename T, typename F>
QString joined(const QList<T> &list, const QString &separator, F &&render)
{
    QStringList parts;
    parts.reserve(list.size());
    for (const T &item : list)
        parts.append(render(item));
    return parts.join(separator);
}

} // namespace

double PlaceholderResolver::Event::time() const
{
    if (const auto *p = std::get_if<Paragraph>(&payload))
        return p->start;
    if (const auto *m = std::get_if<MarkerExportDTO>(&payload))
        return m->timecodeSeconds;
    return std::get<TakeExportDTO>(payload).startOffsetSeconds;
}

// Order among events at the same time: a take break and a marker heading come before the paragraph
// that starts there, so they stand above the text they introduce.
int PlaceholderResolver::Event::rank() const
{
    if (std::holds_alternative<TakeExportDTO>(payload))
        return 0;
    if (std::holds_alternative<MarkerExportDTO>(payload))
        return 1;
    return 2;
}

PlaceholderResolver::PlaceholderResolver(TranscriptExportDTO dto)
    : m_dto(std::move(dto))
{
}

QList<PlaceholderResolver::Paragraph> PlaceholderResolver::paragraphs() const
{
    // Markers and takes are points where a turn has to be split, because events() can place a
    // heading between paragraphs but not inside one.
    QList<double> breakPoints;
    if (m_dto.markers) {
        for (const auto &marker : *m_dto.markers)
            breakPoints.append(marker.timecodeSeconds);
    }
    if (m_dto.takes) {
        for (const auto &take : *m_dto.takes)
            breakPoints.append(take.startOffsetSeconds);
    }

    QList<Paragraph> result;
    // Runs parallel to result, one entry per paragraph, so the two must be appended to together.
    // The texts are joined once at the end.
    QList<QStringList> lines;
    double previousStart = -1;
    for (const SegmentExportDTO &segment : m_dto.segments) {
        const QString speaker = segment.speakerName.value_or(kSpeaker);
        const double start = segment.startSeconds;
        // The interval is open at the previous start and closed at this one. With segments at 10
        // and 20 s, a marker at 20 splits them, while one at 10 was already dealt with when the
        // segment at 10 was reached. The starting value of -1 keeps the first segment out of the
        // test, and a NaN point fails the comparison and splits nothing.
        const bool crossesBreak = previousStart >= 0
            && std::any_of(breakPoints.begin(), breakPoints.end(),
                           [&](double point) { return previousStart < point && point <= start; });
        if (crossesBreak || result.isEmpty() || result.back().speaker != speaker) {
            result.append(Paragraph{speaker, start, {}});
            lines.append(QStringList{segment.text});
        } else {
            lines.back().append(segment.text);
        }
        previousStart = start;
    }
    for (qsizetype i = 0; i < result.size(); ++i)
        result[i].body = lines[i].join(QLatin1Char(' '));
    return result;
}

QList<PlaceholderResolver::Event> PlaceholderResolver::events() const
{
    QList<Event> events;
    for (const Paragraph &paragraph : paragraphs())
        events.append(Event{paragraph});
    if (m_dto.markers) {
        for (const auto &marker : *m_dto.markers)
            events.append(Event{marker});
    }
    if (m_dto.takes) {
        for (const auto &take : *m_dto.takes)
            events.append(Event{take});
    }
    // The sort is stable, so events equal in both time and rank keep the order they have in the
    // record.
    std::stable_sort(events.begin(), events.end(), [](const Event &a, const Event &b) {
        const double ta = orderKey(a.time());
        const double tb = orderKey(b.time());
        if (ta != tb)
            return ta < tb;
        return a.rank() < b.rank();
    });
    return events;
}

QString PlaceholderResolver::body() const
{
    // Without segments the body is empty even when there are markers or takes; those still resolve
    // through their own names.
    if (m_dto.segments.isEmpty())
        return {};
    // The middle dot stands in QStringLiteral because QLatin1String would turn each byte of its
    // UTF-8 form into a character of its own.
    return joined(events(), QStringLiteral("\n\n"), [](const Event &event) -> QString {
        if (const auto *p = std::get_if<Paragraph>(&event.payload))
            return QLatin1String("**") + p->speaker + QStringLiteral("** · ") + clockString(p->start)
                + QLatin1Char('\n') + p->body;
        if (const auto *m = std::get_if<MarkerExportDTO>(&event.payload))
            return QLatin1String("## ") + m->label + QStringLiteral(" · ") + minuteSecondString(m->timecodeSeconds);
        const auto &take = std::get<TakeExportDTO>(event.payload);
        return QLatin1String("---\n*Take ") + takeNumber(take.index) + QStringLiteral(" · starts at ")
            + minuteSecondString(take.startOffsetSeconds) + QLatin1String("*\n---");
    });
}

std::optional<QString> PlaceholderResolver::resolve(const QString &name, Context context) const
{
    // Inside quotes written by the template, the value is first resolved as plain body text and
    // then escaped once as a whole. Resolving it as frontMatter instead could add a second pair of
    // quotes. For a list name the whole joined text, item prefixes included, is escaped as one
    // value.
    if (context == Context::frontMatterDoubleQuoted || context == Context::frontMatterSingleQuoted) {
        const std::optional<QString> text = resolve(name, Context::body);
        if (!text)
            return std::nullopt;
        return context == Context::frontMatterDoubleQuoted ? YamlScalar::escapedInsideQuotes(*text)
                                                           : YamlScalar::escapedInsideSingleQuotes(*text);
    }
    const bool yaml = context == Context::frontMatter;
    // A scalar value, quoted when it sits in front matter and needs it.
    auto scalar = [yaml](const QString &value) { return yaml ? YamlScalar::scalar(value) : value; };
    // A "  - "quoted"" list item; the content is escaped in front matter.
    auto quotedItem = [yaml](const QString &content) {
        return kItem + QLatin1Char('"') + (yaml ? YamlScalar::escapedInsideQuotes(content) : content)
            + QLatin1Char('"');
    };
    const QString lf = QStringLiteral("\n");

    if (name == QLatin1String("title"))
        return scalar(m_dto.title);
    if (name == QLatin1String("source"))
        return scalar(m_dto.source);
    if (name == QLatin1String("created"))
        return scalar(iso8601(m_dto.createdAt));
    if (name == QLatin1String("created.date"))
        return scalar(calendarDayString(m_dto.createdAt));
    if (name == QLatin1String("created.time")) {
        // Local time, with a hyphen between hour and minute. For an invalid date QTime::hour() and
        // minute() would return -1, so both fall back to 0.
        const QTime time = m_dto.createdAt.toLocalTime().time();
        const int hour = time.isValid() ? time.hour() : 0;
        const int minute = time.isValid() ? time.minute() : 0;
        return scalar(twoDigits(hour) + QLatin1Char('-') + twoDigits(minute));
    }
    if (name == QLatin1String("duration"))
        return scalar(clockString(m_dto.durationSeconds));
    if (name == QLatin1String("model"))
        return scalar(m_dto.modelName);
    if (name == QLatin1String("language"))
        return scalar(m_dto.language);
    // List names write their own "  - " lines and treat each item separately; passing the joined
    // text through scalar would make one string out of the YAML list.
    if (name == QLatin1String("tags"))
        return joined(m_dto.tags, lf, [&](const QString &tag) { return kItem + scalar(tag); });
    if (name == QLatin1String("speakers"))
        return joined(m_dto.speakers, lf, [&](const SpeakerExportDTO &s) {
            return quotedItem(QLatin1String("[[") + PageName::forFile(s.name) + QLatin1String("]]"));
        });
    if (name == QLatin1String("speakers.list"))
        return scalar(joined(m_dto.speakers, QStringLiteral(", "), [](const SpeakerExportDTO &s) { return s.name; }));
    if (name == QLatin1String("body"))
        return scalar(body());
    // Works from the single segments, so consecutive ones by the same speaker aren't merged, and
    // markers and takes don't appear.
    if (name == QLatin1String("body.flat"))
        return scalar(joined(m_dto.segments, QStringLiteral("\n\n"), [](const SegmentExportDTO &s) {
            return QLatin1String("**") + s.speakerName.value_or(kSpeaker) + QLatin1String(":** [")
                + clockString(s.startSeconds) + QLatin1String(" - ") + clockString(s.endSeconds) + QLatin1String("] ")
                + s.text;
        }));
    if (name == QLatin1String("id"))
        return scalar(m_dto.id.isNull() ? QString() : uuidText(m_dto.id));
    if (name == QLatin1String("summary"))
        return scalar(m_dto.summary.value_or(QString()));
    if (name == QLatin1String("audio.filename"))
        return scalar(m_dto.audioFilename.value_or(QString()));
    if (name == QLatin1String("actionItems"))
        return joined(m_dto.actionItems, lf,
                      [&](const ActionItemExportDTO &a) { return quotedItem(actionItemLine(a)); });
    if (name == QLatin1String("actionItems.body"))
        return scalar(joined(m_dto.actionItems, lf, [](const ActionItemExportDTO &a) {
            return QLatin1String(a.done ? "- [x] " : "- [ ] ") + actionItemLine(a);
        }));
    if (name == QLatin1String("decisions"))
        return joined(m_dto.decisions, lf, [&](const DecisionExportDTO &d) { return quotedItem(decisionLine(d)); });
    if (name == QLatin1String("decisions.body"))
        return scalar(joined(m_dto.decisions, lf,
                             [](const DecisionExportDTO &d) { return QLatin1String("- ") + decisionLine(d); }));
    if (name == QLatin1String("markers"))
        return joined(m_dto.markers, lf, [&](const MarkerExportDTO &m) {
            return quotedItem(m.label + QLatin1String(" (") + minuteSecondString(m.timecodeSeconds) + QLatin1Char(')'));
        });
    if (name == QLatin1String("markers.body"))
        return scalar(joined(m_dto.markers, QStringLiteral("\n\n"), [](const MarkerExportDTO &m) {
            return QLatin1String("## ") + m.label + QStringLiteral(" · ") + minuteSecondString(m.timecodeSeconds);
        }));
    if (name == QLatin1String("takes"))
        return joined(m_dto.takes, lf, [&](const TakeExportDTO &t) {
            return quotedItem(QLatin1String("Take ") + takeNumber(t.index) + QLatin1String(": starts ")
                              + minuteSecondString(t.startOffsetSeconds) + QLatin1String(", runs ")
                              + minuteSecondString(t.durationSeconds));
        });
    if (name == QLatin1String("takes.body"))
        return scalar(joined(m_dto.takes, lf, [](const TakeExportDTO &t) {
            return QLatin1String("- **Take ") + takeNumber(t.index) + QStringLiteral("** · starts at ")
                + minuteSecondString(t.startOffsetSeconds) + QStringLiteral(" · ")
                + minuteSecondString(t.durationSeconds);
        }));
    if (name == QLatin1String("notes"))
        return joined(m_dto.notes, lf, [&](const NoteExportDTO &n) {
            QString body = n.body;
            body.replace(QLatin1Char('\n'), QLatin1Char(' '));
            return quotedItem(minuteSecondString(n.timecodeSeconds) + QLatin1String(": ") + body);
        });
    // Each line after the first needs its own "> " to stay in the quote: the body "a", line feed,
    // "b" gives "> [time] a" and then "> b". The bare ">" line in the separator parts two notes
    // while keeping them in one block quote.
    if (name == QLatin1String("notes.body"))
        return scalar(joined(m_dto.notes, QStringLiteral("\n>\n"), [](const NoteExportDTO &n) {
            const QStringList pieces = n.body.split(QLatin1Char('\n'));
            QString quote = QLatin1String("> [") + minuteSecondString(n.timecodeSeconds) + QLatin1String("] ")
                + pieces.front();
            for (qsizetype i = 1; i < pieces.size(); ++i)
                quote += QLatin1String("\n> ") + pieces[i];
            return quote;
        }));
    // Differs from empty text: a known name with nothing to show returns an empty string, an
    // unknown one returns no value.
    return std::nullopt;
}

} // namespace Corvane
