#include "Export/MarkdownExporter.h"

#include "Export/ExportTemplate.h"
#include "Platform/UserDefaults.h"

namespace Corvane {

MarkdownExporter::MarkdownExporter(std::optional<QString> fixedTemplate, UserDefaults *userDefaults)
    : m_template(std::move(fixedTemplate))
    , m_userDefaults(userDefaults)
{
}

QString MarkdownExporter::chosenTemplate() const
{
    if (m_template)
        return *m_template;
    const UserDefaults &defaults = m_userDefaults ? *m_userDefaults : UserDefaults::shared();
    const QString stored = defaults.stringValue(QLatin1String(templateDefaultsKey));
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
