/*
 * Picks a template, fills it with the record and returns the note as UTF-8 bytes. Both the direct
 * path and the asynchronous one use the same two steps, so they give the same file for the same
 * template and record.
 */
#include "Export/MarkdownExporter.h"

#include "Export/ExportSettings.h"
#include "Export/ExportTemplate.h"
#include "Export/PlainText.h"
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
    // This early return also protects the line below: with a fixed template the settings pointer
    // is null.
    if (m_template)
        return *m_template;
    const QString stored = m_userDefaults->value(ExportSettings::markdownTemplate);
    return stored.isEmpty() ? ExportTemplate::defaultTemplate() : stored;
}

namespace {

// Front matter escapes what YAML cannot hold; anywhere else a control
// character is dropped.
QByteArray note(const QString &templateText, const TranscriptExportDTO &record)
{
    // Cleaning follows rendering, so it covers the template's own text as well as the record's
    // values.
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
    QCoro::Task<> task = buildAndWriteOnWorker([templateText, record] { return note(templateText, record); }, filePath);
    co_await std::move(task);
}

} // namespace Corvane
