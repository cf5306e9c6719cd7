#include "Export/DOCXExporter.h"
#include "Export/ExporterRegistry.h"
#include "Export/HTMLExporter.h"
#include "Export/MarkdownExporter.h"
#include "Export/RoamExporter.h"
#include "ExportTestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Corvane;

namespace {

// Every file exporter the app knows, looked up the way callers do.
ExporterRegistry everyFileExporter()
{
    ExporterRegistry::ExporterList list = ExporterRegistry::defaultFileExporters();
    list.append(std::make_shared<MarkdownExporter>());
    return ExporterRegistry(list);
}

struct GoldenCase {
    ExportFormat format;
    const char *fixture;
    const char *golden;
};

} // namespace

// Byte-for-byte output of every text format (and the DOCX package) for the
// fixtures, under a fixed time zone. Regenerate with CORVANE_UPDATE_GOLDEN=1
// after a deliberate format change, and review the diff.
TEST(GoldenExport, EveryFormatMatchesItsGoldenFile)
{
    ExportTest::setTimeZone("UTC");
    const GoldenCase cases[] = {
        {ExportFormat::markdown, "meeting", "meeting.md"}, {ExportFormat::markdown, "empty", "empty.md"},
        {ExportFormat::csv, "meeting", "meeting.csv"},     {ExportFormat::logseq, "meeting", "meeting.logseq.md"},
        {ExportFormat::logseq, "empty", "empty.logseq.md"}, {ExportFormat::srt, "meeting", "meeting.srt"},
        {ExportFormat::vtt, "meeting", "meeting.vtt"},     {ExportFormat::roam, "meeting", "meeting.roam.json"},
        {ExportFormat::html, "meeting", "meeting.html"},   {ExportFormat::html, "empty", "empty.html"},
        {ExportFormat::docx, "meeting", "meeting.docx"},
    };
    const ExporterRegistry registry = everyFileExporter();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const GoldenCase &c : cases) {
        SCOPED_TRACE(c.golden);
        const auto exporter = registry.exporter(c.format);
        ASSERT_NE(exporter, nullptr);
        const QString path = dir.filePath(QString::fromLatin1(c.golden));
        ExportTest::runExport(*exporter, ExportTest::fixture(QString::fromLatin1(c.fixture)), path);
        ExportTest::expectMatchesGolden(ExportTest::readFile(path), QString::fromLatin1(c.golden));
    }
}

// The dates that follow the local time zone move to the next day east of UTC
// (the fixture is created at 23:30 UTC); the UTC timestamps do not.
TEST(GoldenExport, LocalDatesFollowTheTimeZone)
{
    ExportTest::setTimeZone("Pacific/Kiritimati");
    const TranscriptExportDTO record = ExportTest::fixture(QStringLiteral("meeting"));
    const QString roam = QString::fromUtf8(RoamExporter::encode(record));
    EXPECT_TRUE(roam.contains(QStringLiteral("created:: 2025-03-02")));
    const QString html = HTMLExporter::render(record);
    EXPECT_TRUE(html.contains(QStringLiteral("datetime=\"2025-03-01T23:30:09Z\"")));
    EXPECT_TRUE(html.contains(QStringLiteral("(  Ann , 2025-03-06)")));
    const QString docx = DOCXExporter::documentXML(record);
    EXPECT_TRUE(docx.contains(QStringLiteral("Date: 2025-03-01T23:30:09Z")));
    EXPECT_TRUE(docx.contains(QStringLiteral("(  Ann , 2025-03-06)")));
}
