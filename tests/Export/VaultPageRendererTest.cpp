/*
 * Checks the Markdown text of source and speaker pages by exact comparison and, where a title or
 * name could upset the front matter, by a round trip through PyYAML. The tests render records with
 * fixed UTC dates in memory and compare the resulting strings, so no vault or store is involved.
 * The created date is also followed the other way, from a page back to the reader that recovers
 * it. The YAML checks start python3, which must be able to import yaml.
 */
#include "Export/SourcePageRenderer.h"
#include "ExportTestSupport.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using namespace Corvane;

namespace {

// The 750 milliseconds are there to be dropped: the pages are expected to show 14:05:09Z, with
// neither a fraction nor rounding up to 14:05:10.
const QDateTime kCreated(QDate(2025, 3, 7), QTime(14, 5, 9, 750), Qt::UTC);

TranscriptExportDTO record(const QString &title, const std::optional<QString> &summary)
{
    TranscriptExportDTO r;
    r.title = title;
    r.createdAt = kCreated;
    r.summary = summary;
    return r;
}

// The front matter between the two "---" lines, read by PyYAML.
Json frontMatterAsJson(const QString &page)
{
    // Section 0 is the empty text before the opening line, so section 1 is what follows it.
    const QString frontMatter = page.section(QStringLiteral("---\n"), 1, 1);
    // YAML reads an unquoted created value as a datetime, which json.dumps cannot write, so every
    // value but a list goes through str(). Lists stay as they are, to let the tags be compared
    // item by item.
    const auto parsed = ExportTest::runTool(
        QStringLiteral("python3"),
        {QStringLiteral("-c"),
         QStringLiteral("import sys, yaml, json; d = yaml.safe_load(sys.stdin.read()); "
                        "print(json.dumps({k: str(v) if not isinstance(v, list) else v for k, v in d.items()}))")},
        frontMatter.toUtf8());
    EXPECT_EQ(parsed.exitCode, 0) << parsed.output.toStdString();
    // EXPECT_EQ lets the function run on, so a failed run returns an empty Json instead of parsing
    // an error message.
    return parsed.exitCode == 0 ? Json::parse(parsed.output.toStdString()) : Json();
}

} // namespace

TEST(SourcePageRenderer, TwelveLinesWithoutASummary)
{
    const QString expected = QStringLiteral("---\n"
                                            "title: Source - Weekly sync\n"
                                            "created: 2025-03-07T14:05:09Z\n"
                                            "transcript: \"[[Weekly sync]]\"\n"
                                            "tags:\n"
                                            "  - corvane\n"
                                            "  - source\n"
                                            "---\n"
                                            "\n"
                                            "# Source - Weekly sync\n"
                                            "\n"
                                            "> Raw transcript: [[Weekly sync]]\n");
    // An absent summary, a null string and one of white space alone must all leave out the Summary
    // section and give the same page.
    for (const std::optional<QString> &summary :
         {std::optional<QString>(), std::optional(QString()), std::optional(QStringLiteral("  \n\t \n"))}) {
        SCOPED_TRACE(summary.value_or(QStringLiteral("<absent>")).toStdString());
        EXPECT_EQ(SourcePageRenderer::render(record(QStringLiteral("Weekly sync"), summary)), expected);
    }
}

TEST(SourcePageRenderer, TrimmedSummarySection)
{
    const QString page = SourcePageRenderer::render(
        record(QStringLiteral("T"), QStringLiteral("\n  Key points\nmore  \n")));
    EXPECT_TRUE(page.endsWith(QStringLiteral("> Raw transcript: [[T]]\n\n## Summary\n\nKey points\nmore\n")));
}

TEST(SourcePageRenderer, EmptyTitle)
{
    const QStringList lines = SourcePageRenderer::render(record(QString(), std::nullopt)).split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 13); // twelve lines and the final line feed
    // "Source - " ends in a space, which a plain YAML scalar would lose.
    EXPECT_EQ(lines[1], QStringLiteral("title: \"Source - \""));
    EXPECT_EQ(lines[3], QStringLiteral("transcript: \"[[]]\""));
    EXPECT_EQ(lines[9], QStringLiteral("# Source - "));
    EXPECT_EQ(lines[11], QStringLiteral("> Raw transcript: [[]]"));
    EXPECT_EQ(lines[12], QString());
}

// Titles that would break the front matter written verbatim come back intact
// through a YAML reader; the body keeps them as written.
TEST(SourcePageRenderer, FrontMatterStaysValidYamlWhateverTheTitle)
{
    // With "Source - " in front, "#1 [draft] {x}" has a space before its hash, which starts a
    // comment in a plain scalar: unquoted, the title would read back as "Source -". The title with
    // a line feed shows that the body heading is not folded.
    const QString titles[] = {
        QStringLiteral("Q3: \"Roadmap\" – Café"), QStringLiteral("#1 [draft] {x}"),
        QStringLiteral("back\\slash 'single'"),   QStringLiteral("line\nbreak"),
        QStringLiteral("trailing colon:"),
    };
    for (const QString &title : titles) {
        SCOPED_TRACE(title.toStdString());
        const QString page = SourcePageRenderer::render(record(title, std::nullopt));
        const Json parsed = frontMatterAsJson(page);
        EXPECT_EQ(parsed.value("title", ""), (QStringLiteral("Source - ") + title).toStdString());
        EXPECT_EQ(parsed.value("transcript", ""), (QStringLiteral("[[") + title + QStringLiteral("]]")).toStdString());
        EXPECT_EQ(parsed["tags"], Json::parse(R"(["corvane", "source"])"));
        EXPECT_TRUE(page.contains(QStringLiteral("\n# Source - ") + title + QLatin1Char('\n')));
    }
}

TEST(SourcePageRenderer, PreservedCreatedDate)
{
    // Differs from the record's own date, so a page showing it proves that the second argument
    // takes precedence.
    const QDateTime earlier(QDate(2024, 12, 31), QTime(23, 59, 59), Qt::UTC);
    const QString page = SourcePageRenderer::render(record(QStringLiteral("T"), std::nullopt), earlier);
    EXPECT_TRUE(page.contains(QStringLiteral("\ncreated: 2024-12-31T23:59:59Z\n")));
    EXPECT_EQ(SourcePageRenderer::readPreservedCreated(page), earlier);

    struct Row
    {
        const char *page;
        std::optional<QDateTime> expected;
    };
    const QDateTime noon(QDate(2025, 1, 2), QTime(12, 0), Qt::UTC);
    // The reader takes the date plain or in either kind of quotes, and answers with nothing when
    // the value is no date or there is no front matter to search.
    const Row rows[] = {
        {"---\ncreated: 2025-01-02T12:00:00Z\n---\n", noon},
        {"---\ncreated: \"2025-01-02T12:00:00Z\"\n---\n", noon},
        {"---\ncreated: '2025-01-02T12:00:00Z'\n---\n", noon},
        {"---\ntitle: x\n---\ncreated: 2025-01-02T12:00:00Z\n", std::nullopt}, // in the body, not the front matter
        {"---\ncreated: yesterday\n---\n", std::nullopt},
        {"no front matter", std::nullopt},
        {"", std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.page);
        EXPECT_EQ(SourcePageRenderer::readPreservedCreated(QString::fromUtf8(row.page)), row.expected);
    }
}

TEST(SpeakerPageRenderer, TwelveLinesEndingWithOneLineFeed)
{
    const QString page = SpeakerPageRenderer::render(
        {QStringLiteral("Ana"), QStringLiteral("#fff"), QStringLiteral("person")}, kCreated);
    EXPECT_EQ(page,
              QStringLiteral("---\nname: Ana\ncreated: 2025-03-07T14:05:09Z\ntags:\n  - corvane\n  - speaker\n---\n"
                             "\n# Ana\n\n_Notes about Ana._\n"));

    // A colon followed by a space and a hash after a space both have a meaning in plain YAML, so
    // this name needs quoting to survive.
    const QString awkward = QStringLiteral("Dr. \"Who\": #1");
    const QString awkwardPage = SpeakerPageRenderer::render({awkward, {}, {}}, kCreated);
    EXPECT_EQ(frontMatterAsJson(awkwardPage).value("name", ""), awkward.toStdString());
    EXPECT_TRUE(awkwardPage.endsWith(QStringLiteral("\n# ") + awkward + QStringLiteral("\n\n_Notes about ") + awkward
                                     + QStringLiteral("._\n")));
}
