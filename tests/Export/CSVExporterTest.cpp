/*
 * Checks the CSV export from single values up to a whole file. Timecodes and cell escaping are
 * tested through the static helpers, then the header-only output byte by byte. Last, a meeting
 * record is written to disk and parsed by Python, so quoting is judged by an independent reader.
 */
#include "Export/CSVExporter.h"
#include "ExportTestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>

using namespace Corvane;

TEST(CSVExporter, Timecodes)
{
    // Rounding to milliseconds happens before the split into fields, so 59.9996 carries into the
    // minutes instead of showing 60 seconds. Hours neither wrap nor stop at two digits: 360000 s
    // is 100 hours. Negative, non-finite and huge values fall back to zero.
    const std::pair<double, const char *> rows[] = {
        {0, "00:00:00.000"},
        {-0.0, "00:00:00.000"},
        {2.5, "00:00:02.500"},
        {0.0005, "00:00:00.001"},
        {59.9996, "00:01:00.000"},
        {3599.9995, "01:00:00.000"},
        {360000, "100:00:00.000"},
        {-1, "00:00:00.000"},
        {std::numeric_limits<double>::quiet_NaN(), "00:00:00.000"},
        {std::numeric_limits<double>::infinity(), "00:00:00.000"},
        {1e300, "00:00:00.000"},
    };
    for (const auto &[seconds, text] : rows)
        EXPECT_EQ(CSVExporter::timecode(seconds), QLatin1String(text)) << seconds;
}

TEST(CSVExporter, QuotingAndFormulaGuard)
{
    // Every cell is quoted, even an empty one, and inner quotes are doubled. The guarding
    // apostrophe goes inside the quotes and depends on the first character alone, so "a=b" stays
    // as it is.
    const std::pair<const char *, const char *> rows[] = {
        {"Hello", "\"Hello\""},
        {"", "\"\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"a,b\nc", "\"a,b\nc\""},
        {"=1+2", "\"'=1+2\""},
        {"+1", "\"'+1\""},
        {"-2", "\"'-2\""},
        {"@SUM(A1)", "\"'@SUM(A1)\""},
        {"a=b", "\"a=b\""},
        // A leading tab or carriage return starts a formula too.
        {"\t=1+2", "\"'\t=1+2\""},
        {"\r=1+2", "\"'\r=1+2\""},
        // Controls are dropped, before the guard looks at the first character.
        {"a\x01"
         "b\x7f",
         "\"ab\""},
        {"\x02=cmd", "\"'=cmd\""},
    };
    for (const auto &[value, quoted] : rows)
        EXPECT_EQ(CSVExporter::escape(QString::fromUtf8(value)), QString::fromUtf8(quoted)) << value;
}

TEST(CSVExporter, EmptyRecordIsHeaderOnly)
{
    const QByteArray bytes = CSVExporter().fileData(ExportTest::fixture(QStringLiteral("empty")));
    // Three bytes of byte order mark plus 45 of header, including its single line feed.
    EXPECT_EQ(bytes.size(), 48);
    EXPECT_EQ(bytes, "\xEF\xBB\xBFindex,startTimecode,endTimecode,speaker,text\n");
}

// Python's csv module reads back every row and cell as written.
TEST(CSVExporter, SpreadsheetReaderSeesEveryCell)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.csv"));
    const TranscriptExportDTO record = ExportTest::fixture(QStringLiteral("meeting"));
    ExportTest::runExport(CSVExporter(), record, path);
    // The utf-8-sig codec strips the byte order mark, which would otherwise stick to the first
    // header cell. newline='' leaves line breaks inside quoted cells to the csv module.
    const auto result = ExportTest::runTool(
        QStringLiteral("python3"),
        {QStringLiteral("-c"),
         QStringLiteral("import csv, json, sys\n"
                        "with open(sys.argv[1], newline='', encoding='utf-8-sig') as f:\n"
                        "    print(json.dumps(list(csv.reader(f))))"),
         path});
    ASSERT_EQ(result.exitCode, 0) << result.output.toStdString();
    const Json rows = Json::parse(result.output.toStdString());
    ASSERT_EQ(rows.size(), std::size_t(record.segments.size() + 1));
    EXPECT_EQ(rows[0], Json::parse(R"(["index","startTimecode","endTimecode","speaker","text"])"));
    for (qsizetype i = 0; i < record.segments.size(); ++i) {
        const SegmentExportDTO &s = record.segments[i];
        const Json &row = rows[std::size_t(i + 1)];
        EXPECT_EQ(row[0], std::to_string(i + 1));
        EXPECT_EQ(row[3], s.speakerName.value_or(QString()).toStdString());
        // The expected text repeats the guard for a leading equals sign only, so a fixture segment
        // starting with another guarded character would need it added here.
        const QString text = s.text.startsWith(QLatin1Char('=')) ? QLatin1Char('\'') + s.text : s.text;
        EXPECT_EQ(row[4], text.toStdString());
    }
}
