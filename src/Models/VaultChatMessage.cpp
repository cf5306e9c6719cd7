/*
 * Describes how a chat message is stored and builds new ones: make() takes the defaults declared
 * in entity() and overwrites them through the setters, while materialise() wraps existing data
 * unchanged.
 */
#include "Models/VaultChatMessage.h"

#include "Platform/Store/EntityBuilder.h"

namespace Corvane {

VaultChatMessage::VaultChatMessage(BackingData data)
    : PersistentModel(std::move(data))
{
}

std::shared_ptr<PersistentModel> VaultChatMessage::materialise(BackingData data)
{
    return std::make_shared<VaultChatMessage>(std::move(data));
}

const EntityDescriptor &VaultChatMessage::entity()
{
    // Shared by all messages, so id and createdAt are given as lambdas that yield a fresh value
    // per record. The order matches Keys, 0 to 4.
    static const EntityDescriptor descriptor =
        EntityBuilder<VaultChatMessage>(QStringLiteral("VaultChatMessage"))
            .attribute<QUuid>(QStringLiteral("id"), [] { return QUuid::createUuid(); })
            .attribute<ChatRole>(QStringLiteral("role"), ChatRole::user)
            .attribute<QString>(QStringLiteral("content"), QString())
            .attribute<QDateTime>(QStringLiteral("createdAt"), [] { return QDateTime::currentDateTimeUtc(); })
            .attribute<std::optional<std::vector<Citation>>>(QStringLiteral("citations"), std::nullopt)
            .build();
    return descriptor;
}

std::shared_ptr<VaultChatMessage> VaultChatMessage::make(QUuid id, ChatRole role, QString content, QDateTime createdAt,
                                                         std::optional<std::vector<Citation>> citations)
{
    auto record = std::make_shared<VaultChatMessage>(BackingData::withDefaults(entity()));
    record->setId(id);
    record->setRole(role);
    record->setContent(content);
    record->setCreatedAt(createdAt);
    // Stored as passed: an empty vector is not turned into an absent value here, so callers with
    // no citations pass std::nullopt.
    record->setCitations(citations);
    return record;
}

} // namespace Corvane
