#pragma once

#include "Export/Exporter.h"

#include <QHash>
#include <QList>
#include <QSet>

#include <memory>

namespace Corvane {

class UserDefaults;

// The exporters the running application offers, keyed by format. Built once
// by the service container and never changed; file and remote exporters live
// in two independent maps, and a later entry for a format replaces an earlier.
class ExporterRegistry
{
public:
    using ExporterList = QList<std::shared_ptr<const Exporter>>;
    using RemoteExporterList = QList<std::shared_ptr<RemoteExporter>>;

    ExporterRegistry(const ExporterList &exporters = {}, const RemoteExporterList &remoteExporters = {});

    std::shared_ptr<const Exporter> exporter(ExportFormat format) const;
    std::shared_ptr<RemoteExporter> remoteExporter(ExportFormat format) const;

    QSet<ExportFormat> supportedFormats() const;
    QSet<ExportFormat> supportedRemoteFormats() const;

    // One of every complete file exporter but Markdown: SRT, VTT, CSV, HTML,
    // PDF, DOCX, Logseq, Roam. Built once on first use.
    static const ExporterList &defaultFileExporters();
    // What the service containers register as file exporters, in order:
    // Markdown (template from the user's settings in `userDefaults`, which
    // must outlive the exporters), SRT, VTT, CSV, Logseq.
    static ExporterList productionFileExporters(const UserDefaults &userDefaults);
    // The same with the fixed, template-free Markdown note of the demo build.
    static ExporterList demoFileExporters();

private:
    QHash<ExportFormat, std::shared_ptr<const Exporter>> m_exporters;
    QHash<ExportFormat, std::shared_ptr<RemoteExporter>> m_remoteExporters;
};

} // namespace Corvane
