#pragma once

#include "Export/FileExporter.h"

#include <optional>

namespace Corvane {

class UserDefaults;

// A Markdown note rendered from the export template: a template fixed at
// construction (even an empty one), else the user's "export.template" setting
// when not empty (read at every export, so a change applies at once), else the
// default template.
class MarkdownExporter : public FileExporter
{
public:
    static constexpr ExportFormat kFormat = ExportFormat::markdown;
    static constexpr const char *templateDefaultsKey = "export.template";

    // Without a store the app's shared settings are read.
    explicit MarkdownExporter(std::optional<QString> fixedTemplate = std::nullopt, UserDefaults *userDefaults = nullptr);

    ExportFormat format() const override { return kFormat; }
    // Settings are read on the calling thread; rendering and writing run on a
    // worker.
    QCoro::Task<> exportTo(TranscriptExportDTO record, QString filePath) const override;
    QByteArray fileData(const TranscriptExportDTO &record) const override;

    QString chosenTemplate() const;

private:
    std::optional<QString> m_template;
    UserDefaults *m_userDefaults;
};

} // namespace Corvane
