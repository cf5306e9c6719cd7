/*
 * Builds a Markdown note with a fixed layout: YAML front matter, the title as a heading, then the
 * body. Only the body goes through the template renderer.
 */
#include "Export/FakeMarkdownExporter.h"

#include "Export/ExportFormatting.h"
#include "Platform/TextFormat.h"
#include "Export/ExportTemplate.h"
#include "Export/YamlScalar.h"

namespace Corvane {

QString FakeMarkdownExporter::note(const TranscriptExportDTO &record)
{
    using YamlScalar::scalar;
    QStringList lines{
        QStringLiteral("---"),
        QLatin1String("title: ") + scalar(record.title),
        QLatin1String("source: ") + scalar(record.source),
        QLatin1String("created: ") + scalar(iso8601(record.createdAt)),
        QLatin1String("language: ") + scalar(record.language),
        QLatin1String("model: ") + scalar(record.modelName),
    };
    if (record.speakers.isEmpty()) {
        // An explicit empty list is written because a bare "speakers:" key would read as null in
        // YAML.
        lines.append(QStringLiteral("speakers: []"));
    } else {
        lines.append(QStringLiteral("speakers:"));
        for (const SpeakerExportDTO &speaker : record.speakers)
            lines.append(QLatin1String("  - ") + scalar(speaker.name));
    }
    lines.append(QStringLiteral("---"));

    // The title is joined on outside the rendered template, so placeholder text such as "{{id}}"
    // in a title stays as written.
    return lines.join(QLatin1Char('\n')) + QLatin1String("\n\n# ") + record.title + QLatin1String("\n\n")
        + ExportTemplate::render(QStringLiteral("{{body.flat}}"), record);
}

QByteArray FakeMarkdownExporter::fileData(const TranscriptExportDTO &record) const
{
    return note(record).toUtf8();
}

} // namespace Corvane
