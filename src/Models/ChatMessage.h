/*
 * Gives typed access to a stored chat message and its transcript. Plain values are read and
 * written inline through the inherited get and set, using the constants in Keys. The transcript is
 * a relationship to another record, and its two accessors are only declared here.
 */
#pragma once

#include "Models/ChatRole.h"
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

// A forward declaration is enough for the shared pointers and the key below, and spares users of
// this header the whole Transcript header.
class Transcript;

// One message of a transcript's chat; deleted with its transcript.
class ChatMessage final : public PersistentModel
{
public:
    // The numbers repeat the declaration order in entity(), with the relationship counted after
    // the five attributes: transcript is the sixth property and has key 5. A new attribute placed
    // before it there would shift that number.
    struct Keys
    {
        static constexpr Key<ChatMessage, QUuid> id{0};
        static constexpr Key<ChatMessage, ChatRole> role{1};
        static constexpr Key<ChatMessage, QString> content{2};
        static constexpr Key<ChatMessage, QDateTime> createdAt{3};
        static constexpr Key<ChatMessage, std::optional<QUuid>> providerConfigID{4};
        static constexpr Key<ChatMessage, ToOne<Transcript>> transcript{5};
    };

    // The designated initialiser: the declared defaults first, then every
    // argument through the observed write path, in declaration order.
    static std::shared_ptr<ChatMessage> make(QUuid id = QUuid::createUuid(), ChatRole role = ChatRole::user,
                                             QString content = QString(),
                                             QDateTime createdAt = QDateTime::currentDateTimeUtc(),
                                             std::optional<QUuid> providerConfigID = std::nullopt,
                                             std::shared_ptr<Transcript> transcript = nullptr);

    // Builds a record over backing data the store supplies; notifies nothing.
    explicit ChatMessage(BackingData data);
    // Same signature as in the other models, so a record can be created from backing data through
    // the base type.
    static std::shared_ptr<PersistentModel> materialise(BackingData data);
    static const EntityDescriptor &entity();
    // Points into the static descriptor of entity(), so the reference does not expire.
    static const std::vector<PropertyDescriptor> &schemaMetadata() { return entity().properties; }

    QUuid id() const { return get(Keys::id); }
    void setId(const QUuid &value) { set(Keys::id, value); }
    ChatRole role() const { return get(Keys::role); }
    void setRole(ChatRole value) { set(Keys::role, value); }
    QString content() const { return get(Keys::content); }
    void setContent(const QString &value) { set(Keys::content, value); }
    QDateTime createdAt() const { return get(Keys::createdAt); }
    void setCreatedAt(const QDateTime &value) { set(Keys::createdAt, value); }
    std::optional<QUuid> providerConfigID() const { return get(Keys::providerConfigID); }
    // nullopt means that no provider configuration is recorded for the message.
    void setProviderConfigID(const std::optional<QUuid> &value) { set(Keys::providerConfigID, value); }
    std::shared_ptr<Transcript> transcript() const;
    void setTranscript(const std::shared_ptr<Transcript> &value);
};

} // namespace Corvane
