/*
 * Builds a page's properties and blocks from a transcript and sends them through the API client.
 * exportTo makes both before the first request, then looks for an earlier page and either updates,
 * wipes and refills it or creates a new one. The metadata map steers this: propertyMapMetadata
 * writes it, while target() and exportTo read from it which properties can be written and
 * searched. Both sides must agree on the keys and on the text form of the transcript's id, or an
 * earlier page is not found.
 */
#include "Integrations/Notion/NotionExporter.h"

#include "Platform/TextFormat.h"

#include <cmath>

namespace Corvane {

namespace {

// The service refuses commas in select option names.
QString optionName(const QString &name)
{
    QString out = name;
    // "Q1, plan" keeps its length and gets U+201A in place of the comma; names that differ only in
    // that character become the same option.
    out.replace(QLatin1Char(','), QChar(0x201A));
    return out;
}

// Drops empty names, so a list of nothing but empty names comes back empty and makeProperties
// leaves the whole property out.
QStringList optionNames(const QStringList &names)
{
    QStringList out;
    for (const QString &name : names) {
        if (!name.isEmpty())
            out << optionName(name);
    }
    return out;
}

// The title key doubles as the sign that a map is present: propertyMapMetadata writes it for every
// map and leaves it out without one.
bool hasMap(const QMap<QString, QString> &metadata)
{
    return metadata.contains(NotionExporter::titleKey);
}

// Where a property goes: its mapped id, its fixed name without a map, or
// nowhere when the map does not have it.
std::optional<QString> target(const QMap<QString, QString> &metadata, QLatin1StringView key, const char *fixedName)
{
    if (!hasMap(metadata))
        return QString::fromLatin1(fixedName);
    // A missing key reads as an empty string, so a property that is absent from the map and one
    // with an empty id are both skipped.
    const QString id = metadata.value(key);
    return id.isEmpty() ? std::nullopt : std::optional(id);
}

} // namespace

NotionExporter::NotionExporter(NotionAPIClient &client)
    : m_client(client)
    , m_logger(Logger::make(QStringLiteral("NotionExporter")))
{
}

QMap<QString, QString> NotionExporter::propertyMapMetadata(const std::optional<NotionPropertyMap> &map)
{
    QMap<QString, QString> out;
    if (!map) {
        out.insert(corvaneIdKey, defaultIdProperty);
        return out;
    }
    out.insert(titleKey, map->titlePropertyID);
    const std::pair<QLatin1StringView, const std::optional<QString> *> fields[] = {
        {createdKey, &map->createdPropertyID},     {durationKey, &map->durationPropertyID},
        {modelKey, &map->modelPropertyID},         {languageKey, &map->languagePropertyID},
        {speakersKey, &map->speakersPropertyID},   {tagsKey, &map->tagsPropertyID},
        {corvaneIdKey, &map->corvaneIdPropertyID},
    };
    // Unset and empty ids are left out altogether, which lets exportTo take the mere presence of
    // the id key as proof that there is a column to search.
    for (const auto &[key, value] : fields) {
        if (*value && !(*value)->isEmpty())
            out.insert(key, **value);
    }
    return out;
}

QString NotionExporter::formatTimestamp(double seconds)
{
    qint64 whole = 0;
    // Converting a double beyond the range of qint64 is undefined, so values from 9.2e18 up, just
    // below that limit, are capped. NaN, infinities and negative values keep the 0.
    if (std::isfinite(seconds) && seconds > 0)
        whole = seconds >= 9.2e18 ? std::numeric_limits<qint64>::max() : qint64(seconds);
    // 3725.9 is cut to 3725 and gives 01:02:05; the width of 2 is a minimum, so 360000 seconds
    // print as 100:00:00.
    return QStringLiteral("%1:%2:%3")
        .arg(whole / 3600, 2, 10, QLatin1Char('0'))
        .arg((whole % 3600) / 60, 2, 10, QLatin1Char('0'))
        .arg(whole % 60, 2, 10, QLatin1Char('0'));
}

NotionAPIClient::Properties NotionExporter::makeProperties(const TranscriptExportDTO &record,
                                                           const QMap<QString, QString> &metadata)
{
    NotionAPIClient::Properties properties;
    auto put = [&](QLatin1StringView key, const char *fixedName, NotionPropertyValue value) {
        // Inserting replaces an earlier entry, so when two keys are mapped to the same id the
        // later put wins.
        if (const auto name = target(metadata, key, fixedName))
            properties.insert(*name, std::move(value));
    };
    // A number that is not finite would make NotionPropertyValue::toJson throw and stop the
    // export, so such a duration is written as 0.
    const double duration = std::isfinite(record.durationSeconds) && record.durationSeconds > 0 ? record.durationSeconds
                                                                                                : 0;

    put(titleKey, "Title", {NotionPropertyValue::Title{record.title}});
    put(createdKey, "Created", {NotionPropertyValue::Date{record.createdAt}});
    put(durationKey, "Duration", {NotionPropertyValue::Number{duration}});
    put(modelKey, "Model", {NotionPropertyValue::RichText{record.modelName}});
    if (!record.language.isEmpty())
        put(languageKey, "Language", {NotionPropertyValue::Select{optionName(record.language)}});
    QStringList speakers;
    for (const SpeakerExportDTO &speaker : record.speakers)
        speakers << speaker.name;
    if (const QStringList names = optionNames(speakers); !names.isEmpty())
        put(speakersKey, "Speakers", {NotionPropertyValue::MultiSelect{names}});
    if (const QStringList names = optionNames(record.tags); !names.isEmpty())
        put(tagsKey, "Tags", {NotionPropertyValue::MultiSelect{names}});
    // Must be the same text that exportTo puts in its filter, since the lookup compares for
    // equality.
    put(corvaneIdKey, "Corvane ID", {NotionPropertyValue::RichText{uuidText(record.id)}});
    return properties;
}

// Each segment gives a heading and a paragraph, so 3 segments make 6 blocks. The summary stands in
// only when there are no segments; with neither, the list is empty.
QList<NotionBlock> NotionExporter::makeBlocks(const TranscriptExportDTO &record)
{
    QList<NotionBlock> blocks;
    for (const SegmentExportDTO &segment : record.segments) {
        const QString speaker = segment.speakerName.value_or(QStringLiteral("Unknown speaker"));
        blocks << NotionBlock::heading2(speaker + QStringLiteral(" \u00B7 ") + formatTimestamp(segment.startSeconds));
        blocks << NotionBlock::paragraph(segment.text);
    }
    if (record.segments.isEmpty() && record.summary && !record.summary->isEmpty())
        blocks << NotionBlock::paragraph(*record.summary);
    return blocks;
}

QCoro::Task<RemoteExportArtifact> NotionExporter::exportTo(TranscriptExportDTO record, RemoteExporterConfig config)
{
    // A reference into config, which was taken by value and lives in the coroutine's frame, so it
    // stays valid across every co_await below.
    const QString &token = config.apiTokenPlaintext;
    const NotionAPIClient::Properties properties = makeProperties(record, config.configMetadata);
    const QList<NotionBlock> blocks = makeBlocks(record);

    // With a map that has no id property the id is not written, so there is
    // nothing to find the page by: every export makes a page.
    std::optional<QString> idProperty;
    // Empty metadata still leads to a lookup, under the same fixed name that makeProperties then
    // writes the id to.
    if (!hasMap(config.configMetadata))
        idProperty = config.configMetadata.value(corvaneIdKey, defaultIdProperty);
    else if (config.configMetadata.contains(corvaneIdKey))
        idProperty = config.configMetadata.value(corvaneIdKey);

    // Only the first page with this id is needed: the lookup stops there.
    std::optional<NotionDatabaseQueryResult> existing;
    if (idProperty) {
        auto querying = m_client.firstMatch(config.targetID, NotionFilter{*idProperty, uuidText(record.id)}, token);
        existing = co_await std::move(querying);
    }

    NotionPage page;
    if (existing) {
        const QString pageID = existing->id;
        // The properties go first: if this request fails, the old blocks have not been touched
        // yet.
        auto updating = m_client.updatePage(pageID, properties, token);
        page = co_await std::move(updating);
        try {
            auto listing = m_client.listBlockChildren(pageID, token);
            // The listing is complete before the first deletion, so removing blocks cannot shift
            // what the loop walks over.
            const QList<NotionBlockReference> children = co_await std::move(listing);
            for (const NotionBlockReference &child : children) {
                auto deleting = m_client.deleteBlock(child.id, token);
                co_await std::move(deleting);
            }
        } catch (const CorvaneError &error) {
            // Logs and passes the same error on, which skips the append below. Blocks deleted
            // before the failure stay deleted, and the next export lists whatever is left.
            m_logger.error(u"Failed to wipe existing children on re-export; not appending: %1", pub(error.message()));
            throw;
        }
        if (!blocks.isEmpty()) {
            auto appending = m_client.appendBlockChildren(pageID, blocks, token);
            co_await std::move(appending);
        }
    } else {
        auto creating = m_client.createPage(config.targetID, properties, blocks, token);
        page = co_await std::move(creating);
    }

    RemoteExportArtifact artifact;
    if (page.url) {
        const QUrl url(*page.url, QUrl::StrictMode);
        // A relative address can be valid yet has no scheme. Such an address is left out of the
        // artifact, and the export still succeeds.
        if (url.isValid() && !url.scheme().isEmpty())
            artifact.canonicalURL = url;
    }
    artifact.externalID = page.id;
    artifact.createdAt = QDateTime::currentDateTimeUtc();
    co_return artifact;
}

} // namespace Corvane
