/*
 * Declares the stored shape of a prompt and creates new ones. entity() describes the properties
 * once, and make() starts a record from those defaults and then overwrites them with its
 * arguments. materialise() takes the other path, wrapping backing data it is given without setting
 * a value.
 */
#include "Models/AIPrompt.h"

#include "Platform/Store/EntityBuilder.h"

namespace Corvane {

AIPrompt::AIPrompt(BackingData data)
    : PersistentModel(std::move(data))
{
}

std::shared_ptr<PersistentModel> AIPrompt::materialise(BackingData data)
{
    return std::make_shared<AIPrompt>(std::move(data));
}

const EntityDescriptor &AIPrompt::entity()
{
    // Built on the first call and shared afterwards. The id and both dates are therefore lambdas:
    // plain values would be computed once, here, and repeated in later records.
    static const EntityDescriptor descriptor =
        EntityBuilder<AIPrompt>(QStringLiteral("AIPrompt"))
            .attribute<QUuid>(QStringLiteral("id"), [] { return QUuid::createUuid(); })
            .attribute<QString>(QStringLiteral("title"), QString())
            .attribute<QString>(QStringLiteral("body"), QString())
            .attribute<QDateTime>(QStringLiteral("createdAt"), [] { return QDateTime::currentDateTimeUtc(); })
            .attribute<QDateTime>(QStringLiteral("updatedAt"), [] { return QDateTime::currentDateTimeUtc(); })
            .attribute<std::optional<QUuid>>(QStringLiteral("defaultProviderConfigID"), std::nullopt)
            .build();
    return descriptor;
}

std::shared_ptr<AIPrompt> AIPrompt::make(QUuid id, QString title, QString body, QDateTime createdAt,
                                         QDateTime updatedAt, std::optional<QUuid> defaultProviderConfigID)
{
    // The record is returned without being inserted into a context here; that is left to the
    // caller.
    auto record = std::make_shared<AIPrompt>(BackingData::withDefaults(entity()));
    record->setId(id);
    record->setTitle(title);
    record->setBody(body);
    record->setCreatedAt(createdAt);
    record->setUpdatedAt(updatedAt);
    record->setDefaultProviderConfigID(defaultProviderConfigID);
    return record;
}

} // namespace Corvane
