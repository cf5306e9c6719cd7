/*
 * Answers with a page address built from the record's id, so the same record gives the same
 * address each time.
 */
#include "Integrations/Notion/FakeNotionExporter.h"

#include "Platform/TextFormat.h"

namespace Corvane {

QCoro::Task<RemoteExportArtifact> FakeNotionExporter::exportTo(TranscriptExportDTO record, RemoteExporterConfig config)
{
    // Taken before the record is moved away below.
    const QString id = uuidText(record.id);
    m_lastExport = std::pair(std::move(record), std::move(config));
    ++m_callCount;
    co_return RemoteExportArtifact{QUrl(QStringLiteral("https://www.notion.so/fake-page/") + id), id,
                                   QDateTime::currentDateTimeUtc()};
}

} // namespace Corvane
