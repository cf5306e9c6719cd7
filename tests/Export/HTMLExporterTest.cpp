/*
 * Checks the HTML export at three levels: the escaping of single values, the fragments that render
 * puts in or leaves out, and a whole exported page read by outside parsers. The page test writes a
 * real file through runExport and needs the xmllint program. It reads the page once as HTML and
 * once, after small rewrites, as strict XML, which shows up unbalanced tags that an HTML parser
 * may tolerate.
 */
#include "Export/HTMLExporter.h"
#include "ExportTestSupport.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>

using namespace Corvane;

TEST(HTMLExporter, Stylesheet)
{
    const QString &css = HTMLExporter::stylesheet();
    EXPECT_EQ(css.toUtf8().size(), 2262);
    // The last line feed ends the text, so 43 of them mean 43 lines.
    EXPECT_EQ(css.count(QLatin1Char('\n')), 43);
    EXPECT_TRUE(css.endsWith(QLatin1Char('\n')));
}

TEST(HTMLExporter, EscapesValuesAndDropsCharactersXmlForbids)
{
    // Input is taken as raw text: an entity already in it is escaped again, so a value must pass
    // through here only once.
    EXPECT_EQ(HTMLExporter::escape(QStringLiteral("<a & \"b\" 'c'> &amp;")),
              QStringLiteral("&lt;a &amp; &quot;b&quot; &#39;c&#39;&gt; &amp;amp;"));
    // Tab and line feed stay while the other control characters go. The lone surrogate 0xD800 and
    // the noncharacter 0xFFFF go too, but the emoji stays because its two surrogates form a valid
    // pair.
    EXPECT_EQ(
        HTMLExporter::escape(QStringLiteral("a\x01\x1F\tb\nc") + QChar(0xD800) + QChar(0xFFFF) + QStringLiteral("😀")),
        QStringLiteral("a\tb\nc😀"));
}

// The page parses as HTML, and with its void elements closed it is
// well-formed XML: every value is escaped and every block balanced.
TEST(HTMLExporter, PageParsesWithIndependentReaders)
{
    QTemporaryDir dir;
    TranscriptExportDTO record = ExportTest::fixture(QStringLiteral("meeting"));
    record.title = QStringLiteral("<script>alert('x')</script> & \x02 co");
    // XML 1.0 forbids U+000B here and U+0002 in the title, so the strict reading below would fail
    // if either reached the page.
    record.segments[0].text = QStringLiteral("a </p> b \x0B c");
    const QString path = dir.filePath(QStringLiteral("t.html"));
    ExportTest::runExport(HTMLExporter(), record, path);

    const auto html = ExportTest::runTool(QStringLiteral("xmllint"),
                                          {QStringLiteral("--html"), QStringLiteral("--noout"), path});
    ASSERT_EQ(html.exitCode, 0) << html.output.toStdString();
    // libxml2's HTML parser predates HTML5's sectioning tags; anything else is a fault.
    for (const QString &line : QString::fromUtf8(html.output).split(QLatin1Char('\n'))) {
        if (!line.contains(QLatin1String("parser error")))
            continue;
        EXPECT_TRUE(
            line.contains(QRegularExpression(QStringLiteral("Tag (article|header|section|time|footer) invalid"))))
            << line.toStdString();
    }

    QString xml = QString::fromUtf8(ExportTest::readFile(path));
    xml.remove(QStringLiteral("<!DOCTYPE html>\n"));
    // Has to come before the attribute steps: it adds the closing slash that the last replacement
    // looks for. An input ending in disabled first becomes disabled/ and then gets an empty value,
    // since XML does not allow an attribute without one.
    xml.replace(QRegularExpression(QStringLiteral("<(meta|input)([^>]*)>")), QStringLiteral("<\\1\\2/>"));
    xml.replace(QStringLiteral("<br>"), QStringLiteral("<br/>"));
    xml.replace(QStringLiteral(" disabled checked"), QStringLiteral(" disabled=\"\" checked=\"\""));
    xml.replace(QStringLiteral(" disabled/"), QStringLiteral(" disabled=\"\"/"));
    const auto strict = ExportTest::runTool(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("-")},
                                            xml.toUtf8());
    EXPECT_EQ(strict.exitCode, 0) << strict.output.toStdString();
    EXPECT_FALSE(xml.contains(QLatin1String("<script>")));
}

TEST(HTMLExporter, OptionalRowsAndBlocks)
{
    TranscriptExportDTO record = ExportTest::fixture(QStringLiteral("empty"));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // NaN is listed apart from zero and negative values because each ordered comparison with it is
    // false, so a plain test for zero or less would let it through.
    for (double duration : {0.0, -5.0, nan}) {
        record.durationSeconds = duration;
        EXPECT_FALSE(HTMLExporter::render(record).contains(QLatin1String("<dt>Duration</dt>"))) << duration;
    }
    // Values that are set but empty must hide their rows and blocks.
    record.audioFilename = QString();
    record.summary = QString();
    record.markers = QList<MarkerExportDTO>{};
    const QString page = HTMLExporter::render(record);
    EXPECT_TRUE(page.contains(QLatin1String("<html lang=\"en\">")));
    for (const char *absent : {"<dt>Audio</dt>", "<dt>Tags</dt>", "<dt>Model</dt>", "class=\"summary\"",
                               "class=\"markers\"", "class=\"speakers\"", "<ol>"})
        EXPECT_FALSE(page.contains(QLatin1String(absent))) << absent;
    EXPECT_TRUE(page.contains(QLatin1String("<p class=\"empty\">No segments.</p>")));
}

TEST(HTMLExporter, SummaryParagraphsAndTimes)
{
    TranscriptExportDTO record = ExportTest::fixture(QStringLiteral("empty"));
    // Paragraphs split at two line feeds, so of the three in the first row one stays at the start
    // of the second paragraph. A summary of line feeds or spaces alone is kept whole as a single
    // paragraph, unlike the empty one in the test above, which drops the block.
    const std::pair<const char *, const char *> summaries[] = {
        {"one\n\n\ntwo", "<p>one</p>\n<p>\ntwo</p>\n"},
        {"\n\n\n\n", "<p>\n\n\n\n</p>\n"},
        {"   ", "<p>   </p>\n"},
    };
    for (const auto &[summary, paragraphs] : summaries) {
        record.summary = QString::fromUtf8(summary);
        EXPECT_TRUE(
            HTMLExporter::render(record).contains(QStringLiteral("<h2>Summary</h2>\n") + QString::fromUtf8(paragraphs)))
            << summary;
    }
    // The negative start is shown as 00:00:00 while the end keeps its own value of 3 seconds. The
    // marker at 65.9 is cut to 01:05, not rounded to 01:06.
    record.segments = {{-2, 3, QStringLiteral("x"), std::nullopt}};
    record.markers = QList<MarkerExportDTO>{{65.9, QStringLiteral("m")}};
    const QString page = HTMLExporter::render(record);
    EXPECT_TRUE(page.contains(QStringLiteral("<time class=\"timecode\">00:00:00 – 00:00:03</time>")));
    EXPECT_TRUE(page.contains(QStringLiteral("<li><time class=\"timecode\">01:05</time> m</li>")));
}
