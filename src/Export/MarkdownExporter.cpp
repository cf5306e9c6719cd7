#include "Export/MarkdownExporter.h"

#include "Export/ExportSettings.h"
#include "Export/ExportTemplate.h"
#include "Platform/UserDefaults.h"

namespace Corvane {

MarkdownExporter::MarkdownExporter(const UserDefaults &userDefaults)
    : m_userDefaults(&userDefaults)
{
}

MarkdownExporter::MarkdownExporter(QString fixedTemplate)
    : m_template(std::move(fixedTemplate))
{
}

QString MarkdownExporter::chosenTemplate() const
{
    if (m_template)
        return *m_template;
    const QString stored = m_userDefaults->value(ExportSettings::markdownTemplate);
    return stored.isEmpty() ? ExportTemplate::defaultTemplate() : stored;
}

QByteArray MarkdownExporter::fileData(const TranscriptExportDTO &record) const
{
    return ExportTemplate::render(chosenTemplate(), record).toUtf8();
}

QCoro::Task<> MarkdownExporter::exportTo(TranscriptExportDTO record, QString filePath) const
{
    const QString templateText = chosenTemplate();
    QCoro::Task<> task = buildAndWriteOnWorker(
        [templateText, record] { return ExportTemplate::render(templateText, record).toUtf8(); }, filePath);
    co_await std::move(task);
}

} // namespace Corvane
