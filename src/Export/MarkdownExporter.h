#pragma once

#include "Export/FileExporter.h"

#include <optional>

namespace Corvane {

class UserDefaults;

// A Markdown note rendered from the export template: a template fixed at
// construction (even an empty one), else the user's template setting
// (ExportSettings::markdownTemplate) when not empty (read at every export, so
// a change applies at once), else the default template.
class MarkdownExporter : public FileExporter
{
public:
    static constexpr ExportFormat kFormat = ExportFormat::markdown;
    // The template from the user's settings, read from `userDefaults` (which
    // must outlive the exporter).
    explicit MarkdownExporter(const UserDefaults &userDefaults);
    // Always this template; no settings are read.
    explicit MarkdownExporter(QString fixedTemplate);

    ExportFormat format() const override { return kFormat; }
    // Settings are read on the calling thread; rendering and writing run on a
    // worker.
    QCoro::Task<> exportTo(TranscriptExportDTO record, QString filePath) const override;
    QByteArray fileData(const TranscriptExportDTO &record) const override;

    QString chosenTemplate() const;

private:
    std::optional<QString> m_template;
    const UserDefaults *m_userDefaults = nullptr;
};

} // namespace Corvane
