#pragma once

#include "Export/FileExporter.h"

namespace Corvane {

// The fixed, template-free Markdown note of the demo build.
class FakeMarkdownExporter : public FileExporter
{
public:
    static constexpr ExportFormat kFormat = ExportFormat::markdown;

    ExportFormat format() const override { return kFormat; }
    QByteArray fileData(const TranscriptExportDTO &record) const override;
    static QString note(const TranscriptExportDTO &record);
};

} // namespace Corvane
