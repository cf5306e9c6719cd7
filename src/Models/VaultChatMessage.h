#pragma once

#include "Models/ChatRole.h"
#include "Models/Citation.h"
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

// One message of the library-wide chat. `citations` is absent (never empty)
// on a message that cites nothing.
class VaultChatMessage final : public PersistentModel
{
public:
    struct Keys
    {
        static constexpr Key<VaultChatMessage, QUuid> id{0};
        static constexpr Key<VaultChatMessage, ChatRole> role{1};
        static constexpr Key<VaultChatMessage, QString> content{2};
        static constexpr Key<VaultChatMessage, QDateTime> createdAt{3};
        static constexpr Key<VaultChatMessage, std::optional<std::vector<Citation>>> citations{4};
    };

    // The designated initialiser: the declared defaults first, then every
    // argument through the observed write path, in declaration order.
    static std::shared_ptr<VaultChatMessage> make(QUuid id = QUuid::createUuid(), ChatRole role = ChatRole::user,
                                                  QString content = QString(),
                                                  QDateTime createdAt = QDateTime::currentDateTimeUtc(),
                                                  std::optional<std::vector<Citation>> citations = std::nullopt);

    // Builds a record over backing data the store supplies; notifies nothing.
    explicit VaultChatMessage(BackingData data);
    static std::shared_ptr<PersistentModel> materialise(BackingData data);
    static const EntityDescriptor &entity();
    static const std::vector<PropertyDescriptor> &schemaMetadata() { return entity().properties; }

    QUuid id() const { return get(Keys::id); }
    void setId(const QUuid &value) { set(Keys::id, value); }
    ChatRole role() const { return get(Keys::role); }
    void setRole(ChatRole value) { set(Keys::role, value); }
    QString content() const { return get(Keys::content); }
    void setContent(const QString &value) { set(Keys::content, value); }
    QDateTime createdAt() const { return get(Keys::createdAt); }
    void setCreatedAt(const QDateTime &value) { set(Keys::createdAt, value); }
    std::optional<std::vector<Citation>> citations() const { return get(Keys::citations); }
    void setCitations(const std::optional<std::vector<Citation>> &value) { set(Keys::citations, value); }
};

} // namespace Corvane
