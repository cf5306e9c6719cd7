#pragma once

#include "Models/LocalAICommand.h"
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

// One stored local AI command: its JSON and its place in the user's list.
class LocalAICommandRecord final : public PersistentModel
{
public:
    struct Keys
    {
        static constexpr Key<LocalAICommandRecord, QUuid> id{0};
        static constexpr Key<LocalAICommandRecord, QByteArray> payload{1};
        static constexpr Key<LocalAICommandRecord, qint64> orderIndex{2};
        static constexpr Key<LocalAICommandRecord, QDateTime> createdAt{3};
        static constexpr Key<LocalAICommandRecord, QDateTime> updatedAt{4};
    };

    // The designated initialiser: the declared defaults first, then every
    // argument through the observed write path, in declaration order.
    static std::shared_ptr<LocalAICommandRecord> make(QUuid id = QUuid::createUuid(),
                                                      QByteArray payload = QByteArray(""), qint64 orderIndex = 0,
                                                      QDateTime createdAt = QDateTime::currentDateTimeUtc(),
                                                      QDateTime updatedAt = QDateTime::currentDateTimeUtc());

    // Builds a record over backing data the store supplies; notifies nothing.
    explicit LocalAICommandRecord(BackingData data);
    static std::shared_ptr<PersistentModel> materialise(BackingData data);
    static const EntityDescriptor &entity();
    static const std::vector<PropertyDescriptor> &schemaMetadata() { return entity().properties; }

    QUuid id() const { return get(Keys::id); }
    void setId(const QUuid &value) { set(Keys::id, value); }
    QByteArray payload() const { return get(Keys::payload); }
    void setPayload(const QByteArray &value) { set(Keys::payload, value); }
    qint64 orderIndex() const { return get(Keys::orderIndex); }
    void setOrderIndex(qint64 value) { set(Keys::orderIndex, value); }
    QDateTime createdAt() const { return get(Keys::createdAt); }
    void setCreatedAt(const QDateTime &value) { set(Keys::createdAt, value); }
    QDateTime updatedAt() const { return get(Keys::updatedAt); }
    void setUpdatedAt(const QDateTime &value) { set(Keys::updatedAt, value); }

    // A record for `command` at list position `orderIndex` (id = the
    // command's id, both dates now); null when the command does not encode.
    // Not inserted anywhere.
    static std::shared_ptr<LocalAICommandRecord> make(const LocalAICommand &command, qint64 orderIndex);
    // The stored command, decoded afresh; absent when the payload does not decode.
    std::optional<LocalAICommand> command() const;
    // Stores `command` (payload, then id, then `updatedAt` = now); false and
    // nothing written when it does not encode.
    bool update(const LocalAICommand &command);
};

} // namespace Corvane
