/*
 * Stores one export target as a record and converts its property map between a typed value and
 * JSON bytes. make, setPropertyMap and propertyMap meet at the propertyMapData property: the first
 * two encode into it through encodePropertyMap, and the last decodes from it. No decoded copy is
 * kept, so the bytes are the single source for the map.
 */
#include "Models/NotionIntegrationConfig.h"

#include "Platform/Store/EntityBuilder.h"

namespace Corvane {

NotionIntegrationConfig::NotionIntegrationConfig(BackingData data)
    : PersistentModel(std::move(data))
{
}

std::shared_ptr<PersistentModel> NotionIntegrationConfig::materialise(BackingData data)
{
    return std::make_shared<NotionIntegrationConfig>(std::move(data));
}

const EntityDescriptor &NotionIntegrationConfig::entity()
{
    // Built once, on the first call, and shared afterwards. The id and both dates therefore use
    // functions as defaults: a plain currentDateTimeUtc() value would be taken when the descriptor
    // is built and given to records created much later.
    static const EntityDescriptor descriptor =
        EntityBuilder<NotionIntegrationConfig>(QStringLiteral("NotionIntegrationConfig"))
            .attribute<QUuid>(QStringLiteral("id"), [] { return QUuid::createUuid(); })
            .attribute<QString>(QStringLiteral("workspaceName"), QString())
            .attribute<QString>(QStringLiteral("targetDatabaseID"), QString())
            .attribute<QString>(QStringLiteral("targetDatabaseName"), QString())
            .attribute<std::optional<QByteArray>>(QStringLiteral("propertyMapData"), std::nullopt)
            .attribute<QDateTime>(QStringLiteral("createdAt"), [] { return QDateTime::currentDateTimeUtc(); })
            .attribute<QDateTime>(QStringLiteral("updatedAt"), [] { return QDateTime::currentDateTimeUtc(); })
            .build();
    return descriptor;
}

std::shared_ptr<NotionIntegrationConfig> NotionIntegrationConfig::make(QUuid id, QString workspaceName,
                                                                       QString targetDatabaseID,
                                                                       QString targetDatabaseName,
                                                                       std::optional<NotionPropertyMap> propertyMap,
                                                                       QDateTime createdAt, QDateTime updatedAt)
{
    auto record = std::make_shared<NotionIntegrationConfig>(BackingData::withDefaults(entity()));
    record->setId(id);
    record->setWorkspaceName(workspaceName);
    record->setTargetDatabaseID(targetDatabaseID);
    record->setTargetDatabaseName(targetDatabaseName);
    // Encoding happens before the write, so the record receives either complete JSON or no data. A
    // map that fails to encode looks the same here as a map that was not given.
    record->setPropertyMapData(encodePropertyMap(propertyMap));
    record->setCreatedAt(createdAt);
    record->setUpdatedAt(updatedAt);
    return record;
}

std::optional<NotionPropertyMap> NotionIntegrationConfig::propertyMap() const
{
    const auto data = propertyMapData();
    // Tells "no map stored" apart before decoding, since the optional must hold bytes to be
    // dereferenced below.
    if (!data)
        return std::nullopt;
    return tryDecodeJson<NotionPropertyMap>(*data);
}

void NotionIntegrationConfig::setPropertyMap(const std::optional<NotionPropertyMap> &map)
{
    // Replaces the stored bytes in full. Passing no map clears them, and so does a map that cannot
    // be encoded; the earlier map is not kept in either case.
    setPropertyMapData(encodePropertyMap(map));
}

std::optional<QByteArray> NotionIntegrationConfig::encodePropertyMap(const std::optional<NotionPropertyMap> &map)
{
    if (!map)
        return std::nullopt;
    // Exceptions from the encoder stop here and become an absent result, so make and
    // setPropertyMap do not have to handle them.
    try {
        return encodeJson(*map);
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace Corvane
