#include "Models/LocalAICommandRecord.h"

#include "Platform/Store/EntityBuilder.h"

namespace Corvane {

LocalAICommandRecord::LocalAICommandRecord(BackingData data)
    : PersistentModel(std::move(data))
{
}

std::shared_ptr<PersistentModel> LocalAICommandRecord::materialise(BackingData data)
{
    return std::make_shared<LocalAICommandRecord>(std::move(data));
}

const EntityDescriptor &LocalAICommandRecord::entity()
{
    static const EntityDescriptor descriptor =
        EntityBuilder<LocalAICommandRecord>(QStringLiteral("LocalAICommandRecord"))
            .attribute<QUuid>(QStringLiteral("id"), [] { return QUuid::createUuid(); })
            .attribute<QByteArray>(QStringLiteral("payload"), QByteArray(""))
            .attribute<qint64>(QStringLiteral("orderIndex"), qint64(0))
            .attribute<QDateTime>(QStringLiteral("createdAt"), [] { return QDateTime::currentDateTimeUtc(); })
            .attribute<QDateTime>(QStringLiteral("updatedAt"), [] { return QDateTime::currentDateTimeUtc(); })
            .build();
    return descriptor;
}

std::shared_ptr<LocalAICommandRecord> LocalAICommandRecord::make(QUuid id, QByteArray payload, qint64 orderIndex,
                                                                 QDateTime createdAt, QDateTime updatedAt)
{
    auto record = std::make_shared<LocalAICommandRecord>(BackingData::withDefaults(entity()));
    record->setId(id);
    record->setPayload(payload);
    record->setOrderIndex(orderIndex);
    record->setCreatedAt(createdAt);
    record->setUpdatedAt(updatedAt);
    return record;
}

std::shared_ptr<LocalAICommandRecord> LocalAICommandRecord::make(const LocalAICommand &command, qint64 orderIndex)
{
    QByteArray payload;
    try {
        payload = encodeJson(command);
    } catch (...) {
        return nullptr;
    }
    const QDateTime createdAt = QDateTime::currentDateTimeUtc();
    const QDateTime updatedAt = QDateTime::currentDateTimeUtc();
    return make(command.id, payload, orderIndex, createdAt, updatedAt);
}

std::optional<LocalAICommand> LocalAICommandRecord::command() const
{
    return tryDecodeJson<LocalAICommand>(payload());
}

bool LocalAICommandRecord::update(const LocalAICommand &command)
{
    QByteArray payload;
    try {
        payload = encodeJson(command);
    } catch (...) {
        return false;
    }
    setPayload(payload);
    setId(command.id);
    setUpdatedAt(QDateTime::currentDateTimeUtc());
    return true;
}

} // namespace Corvane
