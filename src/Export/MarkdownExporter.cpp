#include "Export/MarkdownExporter.h"

#include "Export/ExportTemplate.h"
#include "Export/PlainText.h"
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

namespace {

// Front matter escapes what YAML cannot hold; anywhere else a control
// character is dropped.
QByteArray note(const QString &templateText, const TranscriptExportDTO &record)
{
    return PlainText::withoutControlCharacters(ExportTemplate::render(templateText, record)).toUtf8();
}

} // namespace

QByteArray MarkdownExporter::fileData(const TranscriptExportDTO &record) const
{
    return note(chosenTemplate(), record);
}

QCoro::Task<> MarkdownExporter::exportTo(TranscriptExportDTO record, QString filePath) const
{
    const QString templateText = chosenTemplate();
    QCoro::Task<> task = buildAndWriteOnWorker(
        [templateText, record] { return note(templateText, record); }, filePath);
    co_await std::move(task);
}

} // namespace Corvane
