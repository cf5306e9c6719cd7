#pragma once

// Exports one transcript as one page of the user's Notion database. The
// page's properties carry the transcript's metadata, its body one heading
// ("<speaker> · HH:MM:SS") and one paragraph per segment. A transcript
// exported again replaces its earlier page in place: the page is found by
// the property that holds the transcript's id, its properties are updated,
// every old child block is deleted and the new ones appended.
//
// Properties are written under the ids of the database's property map when
// the config carries one (propertyMapMetadata): the title under the
// database's own title property, each other property only when the database
// has it. Without a map they go under their fixed names ("Title",
// "Created", ..., "Corvane ID"). Empty selects are left out and commas in
// option names (which the service refuses) become U+201A.
//
// Errors are the client's NotionAPIError, unchanged. A re-export whose wipe
// of the old blocks fails stops with that error before appending, so a page
// never silently holds old and new content together.

#include "Export/Exporter.h"
#include "Integrations/Notion/NotionAPIClient.h"
#include "Models/NotionPropertyMap.h"
#include "Platform/Logging/Logger.h"

#include <QMap>
#include <QString>

namespace Corvane {

class NotionExporter final : public RemoteExporter
{
public:
    // Keys of RemoteExporterConfig::configMetadata.
    static constexpr QLatin1StringView titleKey{"titlePropertyID"};
    static constexpr QLatin1StringView createdKey{"createdPropertyID"};
    static constexpr QLatin1StringView durationKey{"durationPropertyID"};
    static constexpr QLatin1StringView modelKey{"modelPropertyID"};
    static constexpr QLatin1StringView languageKey{"languagePropertyID"};
    static constexpr QLatin1StringView speakersKey{"speakersPropertyID"};
    static constexpr QLatin1StringView tagsKey{"tagsPropertyID"};
    static constexpr QLatin1StringView corvaneIdKey{"corvaneIdPropertyID"};
    static constexpr QLatin1StringView defaultIdProperty{"Corvane ID"};

    explicit NotionExporter(NotionAPIClient &client);

    ExportFormat format() const override { return ExportFormat::notion; }
    QCoro::Task<RemoteExportArtifact> exportTo(TranscriptExportDTO record, RemoteExporterConfig config) override;

    // The metadata every caller passes for a configuration: its property
    // map, or only the id property's fixed name when it has none. A map
    // whose database has no id column names none, so the id is neither
    // written nor looked up and each export makes a page of its own: naming
    // a column the database lacks makes the service refuse the whole page.
    static QMap<QString, QString> propertyMapMetadata(const std::optional<NotionPropertyMap> &map);

    static NotionAPIClient::Properties makeProperties(const TranscriptExportDTO &record,
                                                      const QMap<QString, QString> &metadata);
    static QList<NotionBlock> makeBlocks(const TranscriptExportDTO &record);
    // "HH:MM:SS", hours unbounded; negative and non-finite times are 0.
    static QString formatTimestamp(double seconds);

private:
    NotionAPIClient &m_client;
    Logger m_logger;
};

} // namespace Corvane
