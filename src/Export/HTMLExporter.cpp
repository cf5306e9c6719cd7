/*
 * Builds the whole page as one string and encodes it as UTF-8 for the base class to write. The
 * head comes first, then the sections in a fixed order, each gathered as a list of lines and
 * joined by one helper. Sections without data are left out, except the transcript body, which is
 * there even for a record without segments. Every text taken from the record goes through escape
 * once, just before it is joined to markup. Nothing is kept between calls but the constant
 * stylesheet, so the rendering can run on the worker thread that exportTo uses.
 */
#include "Export/HTMLExporter.h"

#include "Export/ExportFormatting.h"
#include "Platform/TextFormat.h"
#include "Export/XmlText.h"

#include <cmath>

namespace Corvane {

namespace {

const QString kLf = QStringLiteral("\n");

// The last line gets its line feed too, so blocks can be appended to the page one after another:
// "<ul>" and "</ul>" become "<ul>\n</ul>\n".
QString block(const QStringList &lines)
{
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// A blank line separates paragraphs. A single line break stays inside its paragraph, where a
// browser shows it as a space: "a\nb\n\nc" gives "a\nb" and "c".
QStringList summaryParagraphs(const QString &summary)
{
    QStringList pieces = summary.split(QStringLiteral("\n\n"), Qt::SkipEmptyParts);
    // A summary of nothing but line breaks, such as "\n\n", splits into no pieces. The text itself
    // then stands as the one paragraph, so the caller always gets at least one.
    if (pieces.isEmpty())
        pieces.append(summary);
    return pieces;
}

} // namespace

QString HTMLExporter::escape(const QString &value)
{
    // The apostrophe is written as a numeric reference because HTML 4 does not define &apos;.
    // Escape a text only once: a second pass would turn "&amp;" into "&amp;amp;".
    return XmlText::escaped(value, QLatin1StringView("&#39;"));
}

// Used for the duration and the segment times. It goes through the same formatter as the PDF
// export, so both show a time alike.
QString HTMLExporter::clockTime(double seconds)
{
    return clockString(seconds);
}

// The shorter form, for single points and lengths: markers, takes and notes.
QString HTMLExporter::shortTime(double seconds)
{
    return minuteSecondString(seconds);
}

// Built on the first call and then shared. C++ initialises a local static once even when several
// threads arrive together, so exports on different workers can all call this. The returned
// reference stays valid until the program ends.
const QString &HTMLExporter::stylesheet()
{
    // The colours are custom properties, so the dark scheme only redefines the variables and the
    // rules below serve both. The selectors rely on the class names written by render: rename one
    // there and its rule here stops matching. In a segment, the speaker and the time share the
    // first column while the text fills the second across both rows. The sheet goes into the page
    // unescaped, so it must not contain a closing style tag.
    static const QString css = QStringLiteral(
        ":root {\n"
        "  color-scheme: light dark;\n"
        "  --bg: #ffffff;\n"
        "  --fg: #1a1a1a;\n"
        "  --muted: #6b6b6b;\n"
        "  --rule: #e5e5e5;\n"
        "  --accent: #0a66c2;\n"
        "  --code-bg: #f4f4f5;\n"
        "}\n"
        "@media (prefers-color-scheme: dark) {\n"
        "  :root {\n"
        "    --bg: #1a1a1a;\n"
        "    --fg: #ececec;\n"
        "    --muted: #9a9a9a;\n"
        "    --rule: #2c2c2c;\n"
        "    --accent: #4ea1ff;\n"
        "    --code-bg: #262628;\n"
        "  }\n"
        "}\n"
        "html, body { background: var(--bg); color: var(--fg); }\n"
        "body {\n"
        "  font-family: -apple-system, BlinkMacSystemFont, \"SF Pro Text\", \"Segoe UI\", Roboto, system-ui, "
        "sans-serif;\n"
        "  line-height: 1.55;\n"
        "  margin: 0;\n"
        "  padding: 2rem 1rem;\n"
        "}\n"
        "article.transcript { max-width: 48rem; margin: 0 auto; }\n"
        "h1 { font-size: 1.75rem; margin: 0 0 0.5rem; }\n"
        "h2 { font-size: 1.15rem; margin: 2rem 0 0.5rem; padding-bottom: 0.25rem; border-bottom: 1px solid "
        "var(--rule); }\n"
        "header dl.meta { display: grid; grid-template-columns: max-content 1fr; gap: 0.25rem 1rem; font-size: 0.9rem; "
        "color: var(--muted); margin: 0 0 1rem; }\n"
        "header dl.meta dt { font-weight: 600; }\n"
        "header dl.meta dd { margin: 0; }\n"
        ".tag { display: inline-block; padding: 0 0.4rem; border: 1px solid var(--rule); border-radius: 0.25rem; "
        "font-size: 0.8rem; margin-right: 0.25rem; }\n"
        "section.transcript-body ol { list-style: none; padding: 0; margin: 0; }\n"
        "li.segment { display: grid; grid-template-columns: max-content 1fr; gap: 0.25rem 1rem; padding: 0.5rem 0; "
        "border-bottom: 1px solid var(--rule); }\n"
        "li.segment .speaker { font-weight: 600; color: var(--accent); }\n"
        "li.segment .timecode { font-family: ui-monospace, SFMono-Regular, Menlo, monospace; color: var(--muted); "
        "font-size: 0.85rem; grid-column: 1; }\n"
        "li.segment p.text { margin: 0; grid-column: 2; grid-row: 1 / span 2; align-self: start; }\n"
        ".timecode { font-family: ui-monospace, SFMono-Regular, Menlo, monospace; color: var(--muted); }\n"
        "section.markers ul, section.action-items ul, section.decisions ul, section.takes ul, section.speakers ul { "
        "padding-left: 1.25rem; margin: 0.5rem 0; }\n"
        "section.notes blockquote { border-left: 3px solid var(--rule); margin: 0.75rem 0; padding: 0.25rem 1rem; "
        "color: var(--fg); background: var(--code-bg); }\n"
        "section.notes blockquote p { margin: 0.25rem 0; }\n"
        "footer { margin-top: 2rem; padding-top: 1rem; border-top: 1px solid var(--rule); color: var(--muted); "
        "font-size: 0.85rem; text-align: center; }\n");
    return css;
}

QString HTMLExporter::render(const TranscriptExportDTO &r)
{
    // One string serves both as the machine-readable datetime attribute and as the visible date,
    // so the two cannot differ.
    const QString timestamp = escape(iso8601(r.createdAt));
    QString page;
    // Only an estimate, to save reallocations while appending: ten segments reserve 4096 + 2000 =
    // 6096 characters. A longer page still grows as needed.
    page.reserve(4096 + r.segments.size() * 200);
    page += QLatin1String("<!DOCTYPE html>\n");
    // The lang attribute falls back to "en" when the language is empty. The Language row further
    // down is left out in that case, so the fallback is not shown as a fact about the recording.
    page += QLatin1String("<html lang=\"") + (r.language.isEmpty() ? QStringLiteral("en") : escape(r.language))
        + QLatin1String("\">\n");
    page += QLatin1String("<head>\n<meta charset=\"utf-8\">\n"
                          "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n");
    page += QLatin1String("<title>") + escape(r.title) + QLatin1String("</title>\n");
    page += QLatin1String("<style>\n") + stylesheet() + QLatin1String("</style>\n");
    page += QLatin1String("</head>\n<body>\n<article class=\"transcript\">\n");

    // Title and date are written for every record. The rows after them are added only when they
    // have a value, so no label stands without one.
    QStringList header{QStringLiteral("<header>"), QLatin1String("<h1>") + escape(r.title) + QLatin1String("</h1>"),
                       QStringLiteral("<dl class=\"meta\">"),
                       QLatin1String("<dt>Date</dt><dd><time datetime=\"") + timestamp + QLatin1String("\">")
                           + timestamp + QLatin1String("</time></dd>")};
    // A duration of zero or less counts as unknown and gets no row.
    if (r.durationSeconds > 0)
        header.append(QLatin1String("<dt>Duration</dt><dd>") + escape(clockTime(r.durationSeconds))
                      + QLatin1String("</dd>"));
    if (!r.modelName.isEmpty())
        header.append(QLatin1String("<dt>Model</dt><dd>") + escape(r.modelName) + QLatin1String("</dd>"));
    if (!r.language.isEmpty())
        header.append(QLatin1String("<dt>Language</dt><dd>") + escape(r.language) + QLatin1String("</dd>"));
    if (!r.source.isEmpty())
        header.append(QLatin1String("<dt>Source</dt><dd>") + escape(r.source) + QLatin1String("</dd>"));
    // The optional must be tested before it is dereferenced. An absent name and an empty one both
    // leave the row out; the optional sections below follow the same pattern.
    if (r.audioFilename && !r.audioFilename->isEmpty())
        header.append(QLatin1String("<dt>Audio</dt><dd>") + escape(*r.audioFilename) + QLatin1String("</dd>"));
    if (!r.tags.isEmpty()) {
        QStringList tags;
        // Each tag is escaped on its own and then wrapped, so the span markup itself stays intact
        // when the tags are joined.
        for (const QString &tag : r.tags)
            tags.append(QLatin1String("<span class=\"tag\">") + escape(tag) + QLatin1String("</span>"));
        header.append(QLatin1String("<dt>Tags</dt><dd>") + tags.join(QLatin1Char(' ')) + QLatin1String("</dd>"));
    }
    header.append(QStringLiteral("</dl>"));
    header.append(QStringLiteral("</header>"));
    page += block(header);

    if (r.summary && !r.summary->isEmpty()) {
        QStringList lines{QStringLiteral("<section class=\"summary\">"), QStringLiteral("<h2>Summary</h2>")};
        // The summary is known to be non-empty here, so at least one paragraph follows the
        // heading.
        for (const QString &paragraph : summaryParagraphs(*r.summary))
            lines.append(QLatin1String("<p>") + escape(paragraph) + QLatin1String("</p>"));
        lines.append(QStringLiteral("</section>"));
        page += block(lines);
    }

    if (!r.speakers.isEmpty()) {
        QStringList lines{QStringLiteral("<section class=\"speakers\">"), QStringLiteral("<h2>Speakers</h2>"),
                          QStringLiteral("<ul>")};
        for (const SpeakerExportDTO &speaker : r.speakers)
            lines.append(QLatin1String("<li>") + escape(speaker.name) + QLatin1String("</li>"));
        lines << QStringLiteral("</ul>") << QStringLiteral("</section>");
        page += block(lines);
    }

    {
        QStringList lines{QStringLiteral("<section class=\"transcript-body\">"), QStringLiteral("<h2>Transcript</h2>")};
        // The other sections vanish when empty; this one says so instead, and no empty list is
        // written.
        if (r.segments.isEmpty()) {
            lines.append(QStringLiteral("<p class=\"empty\">No segments.</p>"));
        } else {
            lines.append(QStringLiteral("<ol>"));
            for (const SegmentExportDTO &s : r.segments) {
                // The + operator binds tighter than <<, so each << adds one finished line, five
                // for a segment. Only an absent speaker name becomes "Speaker"; a name that is
                // present but empty stays empty.
                lines << QStringLiteral("<li class=\"segment\">")
                      << QLatin1String("<span class=\"speaker\">")
                        + escape(s.speakerName.value_or(QStringLiteral("Speaker"))) + QLatin1String("</span>")
                      << QLatin1String("<time class=\"timecode\">") + escape(clockTime(s.startSeconds))
                        + QStringLiteral(" – ") + escape(clockTime(s.endSeconds)) + QLatin1String("</time>")
                      << QLatin1String("<p class=\"text\">") + escape(s.text) + QLatin1String("</p>")
                      << QStringLiteral("</li>");
            }
            lines.append(QStringLiteral("</ol>"));
        }
        lines.append(QStringLiteral("</section>"));
        page += block(lines);
    }

    if (r.markers && !r.markers->isEmpty()) {
        QStringList lines{QStringLiteral("<section class=\"markers\">"), QStringLiteral("<h2>Markers</h2>"),
                          QStringLiteral("<ul>")};
        // Markers keep the order they have in the record; nothing is sorted here.
        for (const MarkerExportDTO &m : *r.markers)
            lines.append(QLatin1String("<li><time class=\"timecode\">") + escape(shortTime(m.timecodeSeconds))
                         + QLatin1String("</time> ") + escape(m.label) + QLatin1String("</li>"));
        lines << QStringLiteral("</ul>") << QStringLiteral("</section>");
        page += block(lines);
    }

    if (r.actionItems && !r.actionItems->isEmpty()) {
        QStringList lines{QStringLiteral("<section class=\"action-items\">"), QStringLiteral("<h2>Action Items</h2>"),
                          QStringLiteral("<ul>")};
        for (const ActionItemExportDTO &a : *r.actionItems) {
            // Collects the details shown in brackets after the text: with an assignee "Ana" and a
            // due date it ends as "(Ana, " followed by the day and ")", with only one of them
            // there is no comma.
            QStringList meta;
            if (a.assigneeName && !a.assigneeName->trimmed().isEmpty())
                meta.append(escape(*a.assigneeName));
            if (a.dueDate)
                meta.append(escape(calendarDayString(*a.dueDate)));
            // The checkbox shows the state only; being disabled, it cannot be ticked in the
            // browser.
            QString line = QLatin1String("<li>")
                + QLatin1String(a.done ? "<input type=\"checkbox\" disabled checked>"
                                       : "<input type=\"checkbox\" disabled>")
                + QLatin1Char(' ') + escape(a.text);
            // Without this test an item that has neither assignee nor date would end in empty
            // brackets.
            if (!meta.isEmpty())
                line += QLatin1String(" <span class=\"meta\">(") + meta.join(QStringLiteral(", "))
                    + QLatin1String(")</span>");
            lines.append(line + QLatin1String("</li>"));
        }
        lines << QStringLiteral("</ul>") << QStringLiteral("</section>");
        page += block(lines);
    }

    if (r.decisions && !r.decisions->isEmpty()) {
        QStringList lines{QStringLiteral("<section class=\"decisions\">"), QStringLiteral("<h2>Decisions</h2>"),
                          QStringLiteral("<ul>")};
        for (const DecisionExportDTO &d : *r.decisions) {
            QString line = QLatin1String("<li>") + escape(d.text);
            // Trimming comes before the test, so a name made only of spaces counts as no name and
            // adds no brackets. An absent name becomes an empty string and takes the same path.
            const QString maker = d.madeBy ? d.madeBy->trimmed() : QString();
            if (!maker.isEmpty())
                line += QLatin1String(" <span class=\"meta\">(") + escape(maker) + QLatin1String(")</span>");
            lines.append(line + QLatin1String("</li>"));
        }
        lines << QStringLiteral("</ul>") << QStringLiteral("</section>");
        page += block(lines);
    }

    if (r.takes && !r.takes->isEmpty()) {
        QStringList lines{QStringLiteral("<section class=\"takes\">"), QStringLiteral("<h2>Takes</h2>"),
                          QStringLiteral("<ul>")};
        // The start is an offset and the second time a length, not an end: a take from second 60
        // to second 90 shows the times for 60 and 30.
        for (const TakeExportDTO &t : *r.takes)
            lines.append(QLatin1String("<li><strong>Take ") + escape(twoDigits(t.index))
                         + QStringLiteral("</strong> · starts at <time class=\"timecode\">")
                         + escape(shortTime(t.startOffsetSeconds)) + QStringLiteral("</time> · runs ")
                         + escape(shortTime(t.durationSeconds)) + QLatin1String("</li>"));
        lines << QStringLiteral("</ul>") << QStringLiteral("</section>");
        page += block(lines);
    }

    if (r.notes && !r.notes->isEmpty()) {
        QStringList lines{QStringLiteral("<section class=\"notes\">"), QStringLiteral("<h2>Notes</h2>")};
        for (const NoteExportDTO &n : *r.notes) {
            QStringList pieces;
            // The lines are escaped first and joined with the break tag afterwards; the other way
            // round the tag itself would be escaped and appear as text. Empty lines are kept, so
            // "a\n\nb" becomes "a<br><br>b".
            for (const QString &piece : n.body.split(QLatin1Char('\n')))
                pieces.append(escape(piece));
            lines << QStringLiteral("<blockquote>")
                  << QLatin1String("<time class=\"timecode\">") + escape(shortTime(n.timecodeSeconds))
                    + QLatin1String("</time>")
                  << QLatin1String("<p>") + pieces.join(QLatin1String("<br>")) + QLatin1String("</p>")
                  << QStringLiteral("</blockquote>");
        }
        lines.append(QStringLiteral("</section>"));
        page += block(lines);
    }

    // Closes the article, body and html elements opened at the top of the page, so a new section
    // has to be added before this line.
    page += QLatin1String("<footer>Exported by Corvane</footer>\n</article>\n</body>\n</html>\n");
    return page;
}

QByteArray HTMLExporter::fileData(const TranscriptExportDTO &record) const
{
    return render(record).toUtf8();
}

} // namespace Corvane
