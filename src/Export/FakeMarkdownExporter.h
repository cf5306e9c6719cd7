#pragma once

#include "Export/FileExporter.h"

namespace Corvane {

// The fixed, template-free Markdown note of the demo build; also the fallback
// of the scripting export when no Markdown exporter is registered.
class FakeMarkdownExporter : public FileExporter
{
public:
    static constexpr ExportFormat kFormat = ExportFormat::markdown;

    ExportFormat format() const override { return kFormat; }
    QByteArray fileData(const TranscriptExportDTO &record) const override;
    static QString note(const TranscriptExportDTO &record);
};

} // namespace Corvane
