#pragma once

#include "Export/FileExporter.h"

#include <optional>

namespace Corvane {

// A Markdown note rendered from the export template: a template fixed at
// construction, else the user's "export.template" setting (read at every
// export, so a change applies at once), else the default template.
class MarkdownExporter : public FileExporter
{
public:
    static constexpr ExportFormat kFormat = ExportFormat::markdown;
    static constexpr const char *templateDefaultsKey = "export.template";

    explicit MarkdownExporter(std::optional<QString> fixedTemplate = std::nullopt);

    ExportFormat format() const override { return kFormat; }
    QByteArray fileData(const TranscriptExportDTO &record) const override;

    QString chosenTemplate() const;

private:
    std::optional<QString> m_template;
};

} // namespace Corvane
