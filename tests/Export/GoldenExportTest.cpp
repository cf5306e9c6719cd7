#include "Export/DOCXExporter.h"
#include "Export/ExportTemplate.h"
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
    list.append(std::make_shared<MarkdownExporter>(ExportTemplate::defaultTemplate()));
    return ExporterRegistry(list);
}

struct GoldenCase
{
    ExportFormat format;
    const char *fixture;
    const char *golden;
};

// The file one exporter of the registry writes for a fixture.
QByteArray exportedBytes(const GoldenCase &c)
{
    static const ExporterRegistry registry = everyFileExporter();
    const auto exporter = registry.exporter(c.format);
    if (!exporter) {
        ADD_FAILURE() << "no exporter for " << c.golden;
        return {};
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QString::fromLatin1(c.golden));
    ExportTest::runExport(*exporter, ExportTest::fixture(QString::fromLatin1(c.fixture)), path);
    return ExportTest::readFile(path);
}

} // namespace

// Byte-for-byte output of every text format (and the DOCX package) for the
// fixtures, under a fixed time zone. Regenerate with CORVANE_UPDATE_GOLDEN=1
// after a deliberate format change, and review the diff.
TEST(GoldenExport, EveryFormatMatchesItsGoldenFile)
{
    ExportTest::setTimeZone("UTC");
    const GoldenCase cases[] = {
        {ExportFormat::markdown, "meeting", "meeting.md"},  {ExportFormat::markdown, "empty", "empty.md"},
        {ExportFormat::csv, "meeting", "meeting.csv"},      {ExportFormat::logseq, "meeting", "meeting.logseq.md"},
        {ExportFormat::logseq, "empty", "empty.logseq.md"}, {ExportFormat::srt, "meeting", "meeting.srt"},
        {ExportFormat::vtt, "meeting", "meeting.vtt"},      {ExportFormat::roam, "meeting", "meeting.roam.json"},
        {ExportFormat::html, "meeting", "meeting.html"},    {ExportFormat::html, "empty", "empty.html"},
        {ExportFormat::docx, "meeting", "meeting.docx"},
    };
    for (const GoldenCase &c : cases) {
        SCOPED_TRACE(c.golden);
        ExportTest::expectMatchesGolden(exportedBytes(c), QString::fromLatin1(c.golden));
    }
}

// East of UTC the note's timestamps (UTC) and the subtitle and CSV times
// (offsets) stay byte for byte the same; only the local calendar day of the
// Logseq page moves, to the next day.
TEST(GoldenExport, SameFilesInAZoneWhereTheDayDiffers)
{
    ExportTest::setTimeZone("Pacific/Kiritimati");
    const GoldenCase unchanged[] = {
        {ExportFormat::markdown, "meeting", "meeting.md"},
        {ExportFormat::csv, "meeting", "meeting.csv"},
        {ExportFormat::srt, "meeting", "meeting.srt"},
        {ExportFormat::vtt, "meeting", "meeting.vtt"},
    };
    for (const GoldenCase &c : unchanged) {
        SCOPED_TRACE(c.golden);
        EXPECT_EQ(exportedBytes(c), ExportTest::readFile(ExportTest::fixturePath(QString::fromLatin1(c.golden))));
    }
    QByteArray logseq = ExportTest::readFile(ExportTest::fixturePath(QStringLiteral("meeting.logseq.md")));
    logseq.replace("\ncreated:: 2025-03-01\n", "\ncreated:: 2025-03-02\n");
    EXPECT_EQ(exportedBytes({ExportFormat::logseq, "meeting", "meeting.logseq.md"}), logseq);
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
