/*
 * Declares the stored shape of a chat message, including its link to a transcript, and creates new
 * messages. make() fills a record from the defaults in entity() and then applies its arguments,
 * while materialise() only wraps the data handed to it. The transcript accessors live here because
 * this file includes the full Transcript type, which the header only forward-declares.
 */
#include "Models/ChatMessage.h"

#include "Models/Transcript.h"
#include "Platform/Store/EntityBuilder.h"

namespace Corvane {

ChatMessage::ChatMessage(BackingData data)
    : PersistentModel(std::move(data))
{
}

std::shared_ptr<PersistentModel> ChatMessage::materialise(BackingData data)
{
    return std::make_shared<ChatMessage>(std::move(data));
}

const EntityDescriptor &ChatMessage::entity()
{
    // The descriptor is built once, so the id and date defaults are lambdas that can give a fresh
    // value per record. The link names its counterpart "chatMessages" as text, which the compiler
    // cannot check against Transcript.
    static const EntityDescriptor descriptor =
        EntityBuilder<ChatMessage>(QStringLiteral("ChatMessage"))
            .attribute<QUuid>(QStringLiteral("id"), [] { return QUuid::createUuid(); })
            .attribute<ChatRole>(QStringLiteral("role"), ChatRole::user)
            .attribute<QString>(QStringLiteral("content"), QString())
            .attribute<QDateTime>(QStringLiteral("createdAt"), [] { return QDateTime::currentDateTimeUtc(); })
            .attribute<std::optional<QUuid>>(QStringLiteral("providerConfigID"), std::nullopt)
            .toOne<Transcript>(QStringLiteral("transcript"), QStringLiteral("chatMessages"))
            .build();
    return descriptor;
}

std::shared_ptr<ChatMessage> ChatMessage::make(QUuid id, ChatRole role, QString content, QDateTime createdAt,
                                               std::optional<QUuid> providerConfigID,
                                               std::shared_ptr<Transcript> transcript)
{
    auto record = std::make_shared<ChatMessage>(BackingData::withDefaults(entity()));
    record->setId(id);
    record->setRole(role);
    record->setContent(content);
    record->setCreatedAt(createdAt);
    record->setProviderConfigID(providerConfigID);
    // Linked last, when the message already has its id, role and content. A null transcript leaves
    // the message unattached.
    record->setTranscript(transcript);
    return record;
}

std::shared_ptr<Transcript> ChatMessage::transcript() const
{
    return get(Keys::transcript);
}

void ChatMessage::setTranscript(const std::shared_ptr<Transcript> &value)
{
    set(Keys::transcript, value);
}

} // namespace Corvane
