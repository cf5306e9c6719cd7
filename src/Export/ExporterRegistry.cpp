/*
 * Fills two hash maps, one for file exporters and one for remote exporters, and answers lookups
 * from them by format. The static functions build the lists of file exporters that a caller can
 * pass to the constructor. The maps are filled only there, so later lookups just read them.
 */
#include "Export/ExporterRegistry.h"

#include "Export/CSVExporter.h"
#include "Export/DOCXExporter.h"
#include "Export/FakeMarkdownExporter.h"
#include "Export/HTMLExporter.h"
#include "Export/LogseqExporter.h"
#include "Export/MarkdownExporter.h"
#include "Export/PDFExporter.h"
#include "Export/RoamExporter.h"
#include "Export/SubtitleExporter.h"

namespace Corvane {

ExporterRegistry::ExporterRegistry(const ExporterList &exporters, const RemoteExporterList &remoteExporters)
{
    for (const auto &exporter : exporters) {
        // Null entries are skipped because the format, which serves as the key, is read from the
        // exporter itself.
        if (exporter)
            m_exporters.insert(exporter->format(), exporter);
    }
    for (const auto &exporter : remoteExporters) {
        if (exporter)
            m_remoteExporters.insert(exporter->format(), exporter);
    }
}

std::shared_ptr<const Exporter> ExporterRegistry::exporter(ExportFormat format) const
{
    // A format with no exporter gives a null pointer, so callers must test the result.
    return m_exporters.value(format);
}

std::shared_ptr<RemoteExporter> ExporterRegistry::remoteExporter(ExportFormat format) const
{
    return m_remoteExporters.value(format);
}

QSet<ExportFormat> ExporterRegistry::supportedFormats() const
{
    // The key list is held in a local because both iterators must come from the same list.
    const auto keys = m_exporters.keys();
    return {keys.begin(), keys.end()};
}

QSet<ExportFormat> ExporterRegistry::supportedRemoteFormats() const
{
    const auto keys = m_remoteExporters.keys();
    return {keys.begin(), keys.end()};
}

const ExporterRegistry::ExporterList &ExporterRegistry::defaultFileExporters()
{
    // These instances are shared by everyone who uses the list, which works because file exporters
    // keep no state.
    static const ExporterList list{
        std::make_shared<SRTExporter>(),    std::make_shared<VTTExporter>(),  std::make_shared<CSVExporter>(),
        std::make_shared<HTMLExporter>(),   std::make_shared<PDFExporter>(),  std::make_shared<DOCXExporter>(),
        std::make_shared<LogseqExporter>(), std::make_shared<RoamExporter>(),
    };
    return list;
}

ExporterRegistry::ExporterList ExporterRegistry::productionFileExporters(const UserDefaults &userDefaults)
{
    // New exporters are made on each call. The Markdown one is tied to the given settings, so this
    // list cannot be a shared static like the default one.
    return {
        std::make_shared<MarkdownExporter>(userDefaults),
        std::make_shared<SRTExporter>(),
        std::make_shared<VTTExporter>(),
        std::make_shared<CSVExporter>(),
        std::make_shared<LogseqExporter>(),
    };
}

ExporterRegistry::ExporterList ExporterRegistry::demoFileExporters()
{
    return {
        std::make_shared<FakeMarkdownExporter>(), std::make_shared<SRTExporter>(),    std::make_shared<VTTExporter>(),
        std::make_shared<CSVExporter>(),          std::make_shared<LogseqExporter>(),
    };
}

} // namespace Corvane
