/*
 * Checks the text that ExportTemplate::render and PlaceholderResolver produce, for records built
 * by hand and for records read from JSON fixtures. The simpler cases compare strings directly. The
 * front matter cases cut the YAML block out of the rendered note, hand it to a Python process and
 * compare the values it reads back, so they need python3 with its yaml module. Cases whose
 * expected text holds a local date or time first set the process time zone, because created.date
 * and created.time depend on it.
 */
#include "Export/ExportTemplate.h"
#include "Export/PlaceholderResolver.h"
#include "ExportTestSupport.h"

#include <gtest/gtest.h>

using namespace Corvane;

namespace {

// Fixes the creation instant at 14:05 UTC so that date and time have a known answer in each zone a
// test selects. Fields other than title and createdAt keep their defaults, which is why
// ScalarPlaceholders can expect empty text for id, summary and the lists.
TranscriptExportDTO titled(const QString &title)
{
    TranscriptExportDTO record;
    record.title = title;
    record.createdAt = QDateTime::fromString(QStringLiteral("2024-05-01T14:05:00Z"), Qt::ISODate);
    return record;
}

// Has no default speaker, unlike ExportTest::seg, so each call states whether the segment is
// attributed to someone.
SegmentExportDTO segment(double start, const char *text, std::optional<QString> speaker)
{
    return SegmentExportDTO{start, start + 1, QString::fromUtf8(text), std::move(speaker)};
}

} // namespace

TEST(ExportTemplate, DefaultTemplateShape)
{
    const QString &text = ExportTemplate::defaultTemplate();
    // Counted in UTF-8 bytes, not QChars, so a character outside ASCII adds more than one. An edit
    // that changes the template's length has to update this number.
    EXPECT_EQ(text.toUtf8().size(), 279);
    // Splitting gives one part more than there are line feeds: 23 parts mean 22 breaks, and the
    // last part is text because no line feed ends the template.
    EXPECT_EQ(text.split(QLatin1Char('\n')).size(), 23);
    EXPECT_FALSE(text.endsWith(QLatin1Char('\n')));
}

TEST(ExportTemplate, PlaceholderSyntax)
{
    const TranscriptExportDTO record = titled(QStringLiteral("Weekly"));
    struct Row
    {
        const char *templateText;
        const char *expected;
    };
    // White space around a name is trimmed, line breaks included, but a space inside the name or a
    // different case stops the match. Whatever does not resolve stays in the output with its
    // braces, an empty name too. After three opening braces the text also stays whole, so no match
    // may start at the second brace.
    const Row rows[] = {
        {"{{title}}", "Weekly"},
        {"{{ title }}", "Weekly"},
        {"{{\n title \n}}", "Weekly"},
        {"a{{title}}b{{title}}c", "aWeeklybWeeklyc"},
        {"{{Title}}", "{{Title}}"},
        {"{{ti tle}}", "{{ti tle}}"},
        {"{{created.year}}", "{{created.year}}"},
        {"{{}}", "{{}}"},
        {"{{   }}", "{{   }}"},
        {"{{{title}}", "{{{title}}"},
        {"", ""},
        {"no placeholders", "no placeholders"},
    };
    for (const Row &row : rows) {
        // Puts the row's template into a failure message, since all rows fail at the same source
        // line.
        SCOPED_TRACE(row.templateText);
        EXPECT_EQ(ExportTemplate::render(QString::fromUtf8(row.templateText), record), QString::fromUtf8(row.expected));
    }
    // Inserted values are never expanded again.
    EXPECT_EQ(ExportTemplate::render(QStringLiteral("{{title}}"), titled(QStringLiteral("{{id}}"))),
              QStringLiteral("{{id}}"));
}

TEST(ExportTemplate, ScalarPlaceholders)
{
    ExportTest::setTimeZone("UTC");
    TranscriptExportDTO record = titled(QStringLiteral("T"));
    // Just short of a full minute: the fraction is cut, not rounded, so the result is 00:00:59 and
    // not 00:01:00.
    record.durationSeconds = 59.99;
    struct Row
    {
        const char *name;
        const char *expected;
    };
    // A known name with nothing to show resolves to an empty string. The time is written with a
    // hyphen, 14-05, not with a colon.
    const Row rows[] = {
        {"created", "2024-05-01T14:05:00Z"},
        {"created.date", "2024-05-01"},
        {"created.time", "14-05"},
        {"duration", "00:00:59"},
        {"id", ""},
        {"summary", ""},
        {"audio.filename", ""},
        {"tags", ""},
        {"speakers", ""},
        {"body", ""},
        {"notes.body", ""},
    };
    for (const Row &row : rows)
        EXPECT_EQ(PlaceholderResolver(record).resolve(QString::fromLatin1(row.name)), QString::fromUtf8(row.expected))
            << row.name;
    // An unknown name gives no value at all, which keeps it apart from a known name whose value is
    // empty.
    EXPECT_FALSE(PlaceholderResolver(record).resolve(QStringLiteral("nope")).has_value());

    // QUuid prints lower case inside braces by default, so the expected text also pins upper case
    // without braces.
    record.id = QUuid::fromString(QStringLiteral("e621e1f8-c36c-495a-93fc-0c247a3e6e5f"));
    // 360000 seconds are exactly 100 hours: the hour field grows to three digits and does not wrap
    // at 24.
    record.durationSeconds = 360000;
    EXPECT_EQ(PlaceholderResolver(record).resolve(QStringLiteral("id")),
              QStringLiteral("E621E1F8-C36C-495A-93FC-0C247A3E6E5F"));
    EXPECT_EQ(PlaceholderResolver(record).resolve(QStringLiteral("duration")), QStringLiteral("100:00:00"));
}

TEST(ExportTemplate, CreatedIsUtcWhileDateAndTimeAreLocal)
{
    // This zone is 14 hours ahead of UTC, so 14:05 on 1 May becomes 04:05 on 2 May. Both the day
    // and the hour change, which makes a mix-up of the two clocks visible in either placeholder.
    ExportTest::setTimeZone("Pacific/Kiritimati");
    const TranscriptExportDTO record = titled(QStringLiteral("T"));
    const PlaceholderResolver resolver(record);
    EXPECT_EQ(resolver.resolve(QStringLiteral("created")), QStringLiteral("2024-05-01T14:05:00Z"));
    EXPECT_EQ(resolver.resolve(QStringLiteral("created.date")), QStringLiteral("2024-05-02"));
    EXPECT_EQ(resolver.resolve(QStringLiteral("created.time")), QStringLiteral("04-05"));
}

TEST(ExportTemplate, BodyGroupsSpeakersAndBreaksAtMarkers)
{
    TranscriptExportDTO record = titled(QStringLiteral("T"));
    record.segments = {segment(0, "Hi.", QStringLiteral("Alice")), segment(4, "Welcome.", QStringLiteral("Alice")),
                       segment(9, "Thanks.", QStringLiteral("Bob"))};
    // Second 5 lies after the starts of both Alice segments (0 and 4) and before Bob's (9), so the
    // heading lands between the groups. Alice's two segments stay one paragraph under the time of
    // the first. Marker times use minutes and seconds, speaker times also hours.
    record.markers = QList<MarkerExportDTO>{{5, QStringLiteral("Intro")}};
    EXPECT_EQ(PlaceholderResolver(record).body(),
              QStringLiteral("**Alice** · 00:00:00\nHi. Welcome.\n\n## Intro · 00:05\n\n**Bob** · 00:00:09\nThanks."));

    // Second 3 lies between Alice's segments at 0 and 4, so her group is cut in two and her name
    // is printed again, now with the second segment's own time.
    record.markers = QList<MarkerExportDTO>{{3, QStringLiteral("Intro")}};
    EXPECT_EQ(PlaceholderResolver(record).body(),
              QStringLiteral("**Alice** · 00:00:00\nHi.\n\n## Intro · 00:03\n\n**Alice** · 00:00:04\nWelcome.\n\n"
                             "**Bob** · 00:00:09\nThanks."));
}

TEST(ExportTemplate, BodyOrderAndSpeakerFallback)
{
    TranscriptExportDTO record = titled(QStringLiteral("T"));
    // A segment without a speaker is labelled Speaker and joins a neighbour whose speaker really
    // has that name, so a and b share a paragraph. Names are compared by case, so the lower-case
    // speaker starts a new group.
    record.segments = {segment(10, "a", std::nullopt), segment(11, "b", QStringLiteral("Speaker")),
                       segment(12, "c", QStringLiteral("speaker"))};
    record.markers = QList<MarkerExportDTO>{{10, QStringLiteral("M")}};
    // Take, marker and first segment all start at second 10, which pins the order on a tie: take
    // block, marker heading, then speech. The take number is padded to two digits.
    record.takes = QList<TakeExportDTO>{{7, 10, 5}};
    EXPECT_EQ(PlaceholderResolver(record).body(),
              QStringLiteral("---\n*Take 07 · starts at 00:10*\n---\n\n## M · 00:10\n\n**Speaker** · 00:00:10\na b\n\n"
                             "**speaker** · 00:00:12\nc"));

    // Markers without segments give no body at all.
    record.segments.clear();
    EXPECT_EQ(PlaceholderResolver(record).body(), QString());
}

TEST(ExportTemplate, ListPlaceholders)
{
    ExportTest::setTimeZone("UTC");
    TranscriptExportDTO record = titled(QStringLiteral("T"));
    const QDateTime due = QDateTime::fromString(QStringLiteral("2025-03-05T12:00:00Z"), Qt::ISODate);
    // Covers the shapes of the trailing bracket: a trimmed owner with a date, no bracket when the
    // owner is blank and no date is set, and a date alone. A blank owner therefore counts the same
    // as a missing one.
    record.actionItems = QList<ActionItemExportDTO>{
        {QStringLiteral("Send"), QStringLiteral("  Ann "), due, true},
        {QStringLiteral("Call"), QStringLiteral("   "), std::nullopt, false},
        {QStringLiteral("Pay"), std::nullopt, due, false}};
    record.decisions = QList<DecisionExportDTO>{{QStringLiteral("Go"), QStringLiteral(" Bo ")},
                                                {QStringLiteral("Stay"), std::nullopt}};
    // 3599.5 is cut to 59:59, and 6000 seconds show as 100:00 because minutes run past 59 instead
    // of carrying into hours.
    record.markers = QList<MarkerExportDTO>{{3599.5, QStringLiteral("End")}, {6000, QStringLiteral("Late")}};
    record.takes = QList<TakeExportDTO>{{12, 75.5, 42}};
    // One note has an empty line inside, the other has no text. The list form turns each line
    // break into a space, hence two spaces between a and b. The body form prefixes every line of a
    // note, the empty one too, and separates notes with a bare quote sign. A note without text
    // still shows its time.
    record.notes = QList<NoteExportDTO>{{20, QStringLiteral("a\n\nb")}, {21, QString()}};
    // The plain names give YAML list items, indented and in double quotes; the names ending in
    // .body give Markdown made from the same data.
    const PlaceholderResolver r(record);
    EXPECT_EQ(r.resolve(QStringLiteral("actionItems.body")),
              QStringLiteral("- [x] Send (Ann, 2025-03-05)\n- [ ] Call\n- [ ] Pay (2025-03-05)"));
    EXPECT_EQ(r.resolve(QStringLiteral("actionItems")),
              QStringLiteral("  - \"Send (Ann, 2025-03-05)\"\n  - \"Call\"\n  - \"Pay (2025-03-05)\""));
    EXPECT_EQ(r.resolve(QStringLiteral("decisions.body")), QStringLiteral("- Go (Bo)\n- Stay"));
    EXPECT_EQ(r.resolve(QStringLiteral("markers")), QStringLiteral("  - \"End (59:59)\"\n  - \"Late (100:00)\""));
    EXPECT_EQ(r.resolve(QStringLiteral("markers.body")), QStringLiteral("## End · 59:59\n\n## Late · 100:00"));
    EXPECT_EQ(r.resolve(QStringLiteral("takes")), QStringLiteral("  - \"Take 12: starts 01:15, runs 00:42\""));
    EXPECT_EQ(r.resolve(QStringLiteral("takes.body")), QStringLiteral("- **Take 12** · starts at 01:15 · 00:42"));
    EXPECT_EQ(r.resolve(QStringLiteral("notes")), QStringLiteral("  - \"00:20: a  b\"\n  - \"00:21: \""));
    EXPECT_EQ(r.resolve(QStringLiteral("notes.body")), QStringLiteral("> [00:20] a\n> \n> b\n>\n> [00:21] "));
}

// Reads the rendered block back with a real YAML parser, so the test accepts any way of quoting
// that preserves the values.
TEST(ExportTemplate, FrontMatterStaysValidYamlWhateverTheValues)
{
    // Quotes, colons, a leading list dash, a hash and line breaks: each would
    // break the block if written verbatim; the body keeps them as written.
    TranscriptExportDTO record = ExportTest::fixture(QStringLiteral("meeting"));
    record.title = QStringLiteral("- Q3: \"Roadmap\" #1 'x'");
    record.summary = QStringLiteral("Line one: yes\nLine \\two\t\x01");
    // Needs the meeting fixture to list at least one speaker.
    record.speakers[0].name = QStringLiteral("Ann \"The Boss\"");
    const QString note = ExportTemplate::render(ExportTemplate::defaultTemplate(), record);

    // The note opens with a line of three dashes, so section 0 is empty and section 1 is the text
    // up to the closing dashes. A value that itself put three dashes before a line feed would cut
    // the block short.
    const QString frontMatter = note.section(QStringLiteral("---\n"), 1, 1);
    // The script applies str() to created because yaml loads it as a datetime, which json cannot
    // write. That is why the expected text has a space and +00:00 instead of T and Z.
    const auto parsed = ExportTest::runTool(
        QStringLiteral("python3"),
        {QStringLiteral("-c"),
         QStringLiteral("import sys, yaml, json; d = yaml.safe_load(sys.stdin.read()); "
                        "print(json.dumps([d['title'], d['summary'], d['speakers'][0], str(d['created'])]))")},
        frontMatter.toUtf8());
    // Stops here on failure, because the output then holds Python's error text rather than JSON to
    // parse.
    ASSERT_EQ(parsed.exitCode, 0) << parsed.output.toStdString();
    EXPECT_EQ(Json::parse(parsed.output.toStdString()),
              Json::parse(R"(["- Q3: \"Roadmap\" #1 'x'", "Line one: yes\nLine \\two\t\u0001",
                              "[[Ann \"The Boss\"]]", "2025-03-01 23:30:09+00:00"])"));

    EXPECT_TRUE(note.contains(QStringLiteral("\n# - Q3: \"Roadmap\" #1 'x'\n")));
    // A link names the page as its file is named: separators become spaces.
    EXPECT_TRUE(note.contains(QStringLiteral("> Source: [[Source - - Q3 \"Roadmap\" #1 'x']]")));
}

TEST(ExportTemplate, DefaultTemplateWithNothingToList)
{
    const QString note = ExportTemplate::render(ExportTemplate::defaultTemplate(),
                                                ExportTest::fixture(QStringLiteral("empty")));
    // An empty list leaves its key followed by a blank line, while a missing scalar leaves the key
    // and one space, without a pair of empty quotes.
    EXPECT_TRUE(note.contains(QStringLiteral("\ntags:\n\nspeakers:\n\nlanguage: \n")));
    EXPECT_TRUE(note.startsWith(QStringLiteral("---\nid: \ntitle: \n")));
}

// Words a YAML reader would take as null, a boolean or a number stay text:
// Norwegian ("no") must not come back as false, a title "null" not vanish.
TEST(ExportTemplate, FrontMatterValuesStayTextForYamlReaders)
{
    TranscriptExportDTO record = ExportTest::fixture(QStringLiteral("meeting"));
    record.title = QStringLiteral("null");
    record.language = QStringLiteral("no");
    // Unquoted, this would load as a float, 2024 as an integer and ~ as null. The JSON comparison
    // would then fail, since it keeps strings apart from numbers and null.
    record.modelName = QStringLiteral("1.5");
    record.source = QStringLiteral("2024");
    record.summary = QStringLiteral("~");
    const QString note = ExportTemplate::render(ExportTemplate::defaultTemplate(), record);
    const QString frontMatter = note.section(QStringLiteral("---\n"), 1, 1);
    const auto parsed = ExportTest::runTool(
        QStringLiteral("python3"),
        {QStringLiteral("-c"),
         QStringLiteral("import sys, yaml, json; d = yaml.safe_load(sys.stdin.read()); "
                        "print(json.dumps([d['title'], d['language'], d['model'], d['source'], d['summary']]))")},
        frontMatter.toUtf8());
    ASSERT_EQ(parsed.exitCode, 0) << parsed.output.toStdString();
    EXPECT_EQ(Json::parse(parsed.output.toStdString()), Json::parse(R"(["null", "no", "1.5", "2024", "~"])"));
    EXPECT_TRUE(note.contains(QStringLiteral("\n# null\n"))); // the body shows it as written
}

// A user template may quote a placeholder itself; the value is then escaped
// for those quotes, never quoted a second time. YAML (python's reader, as an
// independent check) reads every case back.
TEST(ExportTemplate, PlaceholdersTheTemplateQuotesAreEscapedForTheirQuotes)
{
    // Goes through ExportTest::text because the literal holds a NUL, at which a conversion without
    // a length would stop. Double-quoted and unquoted placeholders must return all of it
    // unchanged.
    const QString hostile = ExportTest::text(u"Q3: \"Road\\map\" it's #1\ttab\nnew\u0000nul\uFFFE\u2028end");
    // A single-quoted scalar has no escapes: breaks and tabs become spaces and
    // what it cannot hold is left out.
    const QString singleQuoted = ExportTest::text(u"Q3: \"Road\\map\" it's #1 tab newnul end");
    struct Case
    {
        const char *line;
        QString title;
        QString expected;
    };
    // The list row quotes its two elements differently, so the kind of quote has to be found for
    // each placeholder and not once per line.
    const Case cases[] = {
        {"t: \"{{title}}\"", QStringLiteral("Q3: Roadmap"), QStringLiteral("Q3: Roadmap")},
        {"t: '{{title}}'", QStringLiteral("Q3: Roadmap"), QStringLiteral("Q3: Roadmap")},
        {"t: {{title}}", QStringLiteral("Q3: Roadmap"), QStringLiteral("Q3: Roadmap")},
        {"t: \"{{title}}\"", hostile, hostile},
        {"t: '{{title}}'", hostile, singleQuoted},
        {"t: {{title}}", hostile, hostile},
        {"t: \"Notes: {{title}} ({{language}})\"", hostile,
         QStringLiteral("Notes: ") + hostile + QStringLiteral(" (en)")},
        {"t: 'Notes: {{title}}'", QStringLiteral("it's"), QStringLiteral("Notes: it's")},
        {"t: [\"{{title}}\", '{{title}}']", QStringLiteral("a\"b'c"), QStringLiteral("a\"b'c")},
        // A quote inside a plain value opens nothing.
        {"t: it's \"{{title}}", QStringLiteral("Q3"), QStringLiteral("it's \"Q3")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        TranscriptExportDTO record = titled(c.title);
        record.language = QStringLiteral("en");
        // The title is placed again after the closing dashes, so one rendering shows both the
        // escaped and the verbatim form.
        const QString note = ExportTemplate::render(
            QStringLiteral("---\n") + QString::fromUtf8(c.line) + QStringLiteral("\n---\n{{title}}"), record);
        // Two adjacent double quotes would mean that a value brought its own quotes into a
        // template that already had them. No title here is empty or holds such a pair, so a hit
        // cannot come from the data.
        EXPECT_FALSE(note.contains(QStringLiteral("\"\""))) << note.toStdString();
        const auto parsed = ExportTest::runTool(
            QStringLiteral("python3"),
            {QStringLiteral("-c"),
             QStringLiteral("import sys, yaml, json; d = yaml.safe_load(sys.stdin.read()); "
                            "v = d['t']; print(json.dumps(v if isinstance(v, list) else [v]))")},
            note.section(QStringLiteral("---\n"), 1, 1).toUtf8());
        ASSERT_EQ(parsed.exitCode, 0) << parsed.output.toStdString() << "\n" << note.toStdString();
        const Json values = Json::parse(parsed.output.toStdString());
        // The script wraps a single value in a list, so this loop serves scalar rows and the list
        // row, whose two elements must both equal the expected text.
        for (const Json &value : values)
            EXPECT_EQ(value, Json(c.expected.toStdString()));
        // The body after the front matter keeps the title as it is.
        EXPECT_TRUE(note.endsWith(c.title));
    }
}
