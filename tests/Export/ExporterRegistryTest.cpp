/*
 * Checks how ExporterRegistry maps a format to an exporter, with file and remote exporters kept
 * apart, and which formats its ready-made sets contain. Lookups are judged by the pointer they
 * return, null standing for an unserved format. A stub takes the place of a real remote service,
 * so no network is involved.
 */
#include "Export/CSVExporter.h"
#include "Export/ExporterRegistry.h"
#include "Export/FakeMarkdownExporter.h"
#include "Export/MarkdownExporter.h"
#include "support/TestUserDefaults.h"

#include <gtest/gtest.h>

using namespace Corvane;

namespace {

// A remote exporter that only says which format it serves.
class StubRemoteExporter : public RemoteExporter
{
public:
    explicit StubRemoteExporter(ExportFormat format)
        : m_format(format)
    {
    }
    ExportFormat format() const override { return m_format; }
    // Ignores the record and the configuration and finishes without suspending. The artifact has a
    // fixed id, no address and the current time, which is what the last test relies on.
    QCoro::Task<RemoteExportArtifact> exportTo(TranscriptExportDTO, RemoteExporterConfig) override
    {
        co_return RemoteExportArtifact{std::nullopt, QStringLiteral("page-1"), QDateTime::currentDateTimeUtc()};
    }

private:
    ExportFormat m_format;
};

// Comparing as sets leaves the order of registration out of the check.
QSet<ExportFormat> formats(std::initializer_list<ExportFormat> list)
{
    return QSet<ExportFormat>(list.begin(), list.end());
}

} // namespace

TEST(ExporterRegistry, LaterExporterForAFormatWins)
{
    // Both objects have the same class and format, so only pointer identity can tell which one the
    // registry kept.
    auto first = std::make_shared<CSVExporter>();
    auto second = std::make_shared<CSVExporter>();
    const ExporterRegistry registry({first, second});
    EXPECT_EQ(registry.exporter(ExportFormat::csv), second);
}

TEST(ExporterRegistry, FileAndRemoteMapsAreSeparate)
{
    auto notion = std::make_shared<StubRemoteExporter>(ExportFormat::notion);
    const ExporterRegistry registry({std::make_shared<FakeMarkdownExporter>()}, {notion});
    // Each map is asked for a format that only the other one holds; a shared map would return an
    // exporter here.
    EXPECT_EQ(registry.exporter(ExportFormat::notion), nullptr);
    EXPECT_EQ(registry.remoteExporter(ExportFormat::markdown), nullptr);
    EXPECT_EQ(registry.remoteExporter(ExportFormat::notion), notion);
    EXPECT_EQ(registry.supportedRemoteFormats(), formats({ExportFormat::notion}));
}

TEST(ExporterRegistry, EmptyRegistryAnswersNothing)
{
    const ExporterRegistry registry;
    for (ExportFormat format : allCases<ExportFormat>()) {
        EXPECT_EQ(registry.exporter(format), nullptr);
        EXPECT_EQ(registry.remoteExporter(format), nullptr);
    }
}

TEST(ExporterRegistry, ProductionAndDemoSets)
{
    Corvane::Testing::TestUserDefaults defaults;
    const ExporterRegistry production(ExporterRegistry::productionFileExporters(*defaults));
    EXPECT_EQ(production.supportedFormats(),
              formats({ExportFormat::markdown, ExportFormat::srt, ExportFormat::vtt, ExportFormat::csv,
                       ExportFormat::logseq}));
    // The set of formats cannot tell the real Markdown exporter from the demo one, as both serve
    // markdown, so the class itself is checked.
    EXPECT_NE(dynamic_cast<const MarkdownExporter *>(production.exporter(ExportFormat::markdown).get()), nullptr);
    // These four are in the default list tested below, yet the production set leaves them out.
    for (ExportFormat unavailable : {ExportFormat::html, ExportFormat::pdf, ExportFormat::docx, ExportFormat::roam})
        EXPECT_EQ(production.exporter(unavailable), nullptr);

    const ExporterRegistry demo(ExporterRegistry::demoFileExporters());
    EXPECT_EQ(demo.supportedFormats(), production.supportedFormats());
    EXPECT_NE(dynamic_cast<const FakeMarkdownExporter *>(demo.exporter(ExportFormat::markdown).get()), nullptr);
}

TEST(ExporterRegistry, DefaultFileExportersInOrder)
{
    QList<ExportFormat> order;
    for (const auto &exporter : ExporterRegistry::defaultFileExporters())
        order.append(exporter->format());
    // Compared as a list because order matters here. Markdown is not among the eight, so a caller
    // that wants it has to add its own exporter.
    EXPECT_EQ(order,
              (QList<ExportFormat>{ExportFormat::srt, ExportFormat::vtt, ExportFormat::csv, ExportFormat::html,
                                   ExportFormat::pdf, ExportFormat::docx, ExportFormat::logseq, ExportFormat::roam}));
    // Equal addresses show that both calls return the same list object and not a fresh one each
    // time.
    EXPECT_EQ(&ExporterRegistry::defaultFileExporters(), &ExporterRegistry::defaultFileExporters());
}

TEST(RemoteExportArtifact, WithoutAddressStillCarriesIdAndTime)
{
    StubRemoteExporter notion(ExportFormat::notion);
    const RemoteExportArtifact artifact = QCoro::waitFor(
        notion.exportTo(TranscriptExportDTO{}, RemoteExporterConfig{QStringLiteral("t"), QStringLiteral("db"), {}}));
    EXPECT_FALSE(artifact.canonicalURL.has_value());
    EXPECT_EQ(artifact.externalID, QStringLiteral("page-1"));
    EXPECT_TRUE(artifact.createdAt.isValid());
}
