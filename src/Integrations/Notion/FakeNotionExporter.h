#pragma once

// Stands in for the Notion exporter in the demo build: records what it was
// asked and answers with a made-up page, sending nothing.

#include "Export/Exporter.h"

#include <optional>
#include <utility>

namespace Corvane {

class FakeNotionExporter final : public RemoteExporter
{
public:
    ExportFormat format() const override { return ExportFormat::notion; }
    QCoro::Task<RemoteExportArtifact> exportTo(TranscriptExportDTO record, RemoteExporterConfig config) override;

    const std::optional<std::pair<TranscriptExportDTO, RemoteExporterConfig>> &lastExport() const
    {
        return m_lastExport;
    }
    int callCount() const { return m_callCount; }

private:
    std::optional<std::pair<TranscriptExportDTO, RemoteExporterConfig>> m_lastExport;
    int m_callCount = 0;
};

} // namespace Corvane
