#pragma once

#include "Models/NotionPropertyMap.h"
#include "Platform/Store/PersistentModel.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <memory>
#include <optional>
#include <vector>

namespace Corvane {

// Where transcripts are exported in Notion: the workspace, the target database
// and its property map (kept as JSON in `propertyMapData`).
class NotionIntegrationConfig final : public PersistentModel
{
public:
    struct Keys
    {
        static constexpr Key<NotionIntegrationConfig, QUuid> id{0};
        static constexpr Key<NotionIntegrationConfig, QString> workspaceName{1};
        static constexpr Key<NotionIntegrationConfig, QString> targetDatabaseID{2};
        static constexpr Key<NotionIntegrationConfig, QString> targetDatabaseName{3};
        static constexpr Key<NotionIntegrationConfig, std::optional<QByteArray>> propertyMapData{4};
        static constexpr Key<NotionIntegrationConfig, QDateTime> createdAt{5};
        static constexpr Key<NotionIntegrationConfig, QDateTime> updatedAt{6};
    };

    // The designated initialiser: `propertyMap` is stored as its JSON in `propertyMapData`.
    static std::shared_ptr<NotionIntegrationConfig> make(QUuid id, QString workspaceName, QString targetDatabaseID,
                                                         QString targetDatabaseName,
                                                         std::optional<NotionPropertyMap> propertyMap,
                                                         QDateTime createdAt, QDateTime updatedAt);

    // Builds a record over backing data the store supplies; notifies nothing.
    explicit NotionIntegrationConfig(BackingData data);
    static std::shared_ptr<PersistentModel> materialise(BackingData data);
    static const EntityDescriptor &entity();
    static const std::vector<PropertyDescriptor> &schemaMetadata() { return entity().properties; }

    QUuid id() const { return get(Keys::id); }
    void setId(const QUuid &value) { set(Keys::id, value); }
    QString workspaceName() const { return get(Keys::workspaceName); }
    void setWorkspaceName(const QString &value) { set(Keys::workspaceName, value); }
    QString targetDatabaseID() const { return get(Keys::targetDatabaseID); }
    void setTargetDatabaseID(const QString &value) { set(Keys::targetDatabaseID, value); }
    QString targetDatabaseName() const { return get(Keys::targetDatabaseName); }
    void setTargetDatabaseName(const QString &value) { set(Keys::targetDatabaseName, value); }
    std::optional<QByteArray> propertyMapData() const { return get(Keys::propertyMapData); }
    void setPropertyMapData(const std::optional<QByteArray> &value) { set(Keys::propertyMapData, value); }
    QDateTime createdAt() const { return get(Keys::createdAt); }
    void setCreatedAt(const QDateTime &value) { set(Keys::createdAt, value); }
    QDateTime updatedAt() const { return get(Keys::updatedAt); }
    void setUpdatedAt(const QDateTime &value) { set(Keys::updatedAt, value); }

    // Decoded afresh on every read; absent when there is no data or it does
    // not decode. Writing does not touch `updatedAt`.
    std::optional<NotionPropertyMap> propertyMap() const;
    void setPropertyMap(const std::optional<NotionPropertyMap> &map);
    static std::optional<QByteArray> encodePropertyMap(const std::optional<NotionPropertyMap> &map);
};

} // namespace Corvane
