#include "Export/MarkdownExporter.h"

#include "Export/ExportTemplate.h"

#include <QSettings>

namespace Corvane {

MarkdownExporter::MarkdownExporter(std::optional<QString> fixedTemplate)
    : m_template(std::move(fixedTemplate))
{
}

QString MarkdownExporter::chosenTemplate() const
{
    if (m_template)
        return *m_template;
    const QString stored = QSettings().value(QLatin1String(templateDefaultsKey)).toString();
    return stored.isEmpty() ? ExportTemplate::defaultTemplate() : stored;
}

QByteArray MarkdownExporter::fileData(const TranscriptExportDTO &record) const
{
    return ExportTemplate::render(chosenTemplate(), record).toUtf8();
}

} // namespace Corvane
