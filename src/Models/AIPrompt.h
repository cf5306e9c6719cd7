/*
 * Gives typed access to a stored prompt. The accessors pass a constant from Keys to the inherited
 * get and set, so the record keeps no value members of its own. The descriptor from entity() and
 * the positions in Keys describe the same properties and have to agree.
 */
#pragma once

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

// A prompt of the user's prompt library (a summary template).
class AIPrompt final : public PersistentModel
{
public:
    // The numbers follow the order of the attributes in entity(): title is declared second and has
    // key 1. Adding, removing or moving an attribute means renumbering here, and a key's value
    // type must be the type declared there.
    struct Keys
    {
        static constexpr Key<AIPrompt, QUuid> id{0};
        static constexpr Key<AIPrompt, QString> title{1};
        static constexpr Key<AIPrompt, QString> body{2};
        static constexpr Key<AIPrompt, QDateTime> createdAt{3};
        static constexpr Key<AIPrompt, QDateTime> updatedAt{4};
        static constexpr Key<AIPrompt, std::optional<QUuid>> defaultProviderConfigID{5};
    };

    // The designated initialiser: the declared defaults first, then every
    // argument through the observed write path, in declaration order.
    static std::shared_ptr<AIPrompt> make(QUuid id = QUuid::createUuid(), QString title = QString(),
                                          QString body = QString(),
                                          QDateTime createdAt = QDateTime::currentDateTimeUtc(),
                                          QDateTime updatedAt = QDateTime::currentDateTimeUtc(),
                                          std::optional<QUuid> defaultProviderConfigID = std::nullopt);

    // Builds a record over backing data the store supplies; notifies nothing.
    explicit AIPrompt(BackingData data);
    // Returns the base type, so a caller can create a record through this function without naming
    // the class.
    static std::shared_ptr<PersistentModel> materialise(BackingData data);
    static const EntityDescriptor &entity();
    // The reference stays valid because it points into the static descriptor held by entity().
    static const std::vector<PropertyDescriptor> &schemaMetadata() { return entity().properties; }

    QUuid id() const { return get(Keys::id); }
    void setId(const QUuid &value) { set(Keys::id, value); }
    QString title() const { return get(Keys::title); }
    void setTitle(const QString &value) { set(Keys::title, value); }
    QString body() const { return get(Keys::body); }
    // Passes on the body key alone. A caller that edits a prompt sets updatedAt itself.
    void setBody(const QString &value) { set(Keys::body, value); }
    QDateTime createdAt() const { return get(Keys::createdAt); }
    void setCreatedAt(const QDateTime &value) { set(Keys::createdAt, value); }
    QDateTime updatedAt() const { return get(Keys::updatedAt); }
    void setUpdatedAt(const QDateTime &value) { set(Keys::updatedAt, value); }
    std::optional<QUuid> defaultProviderConfigID() const { return get(Keys::defaultProviderConfigID); }
    // Passing nullopt clears the provider choice.
    void setDefaultProviderConfigID(const std::optional<QUuid> &value) { set(Keys::defaultProviderConfigID, value); }
};

} // namespace Corvane
