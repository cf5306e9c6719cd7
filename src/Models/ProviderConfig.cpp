/*
 * Stores one provider configuration and translates two of its properties between typed and stored
 * form. The kind is kept as text in kindRaw and the extra headers as JSON in customHeadersData;
 * the typed accessors convert on each call and hold no state of their own. Writing through either
 * form is therefore visible through the other at once. make applies the same conversions when it
 * fills a new record.
 */
#include "Models/ProviderConfig.h"

#include "Platform/Store/EntityBuilder.h"

namespace Corvane {

ProviderConfig::ProviderConfig(BackingData data)
    : PersistentModel(std::move(data))
{
}

std::shared_ptr<PersistentModel> ProviderConfig::materialise(BackingData data)
{
    return std::make_shared<ProviderConfig>(std::move(data));
}

const EntityDescriptor &ProviderConfig::entity()
{
    // The order matches the slot numbers in Keys, from id at 0 to customHeadersData at 12. The
    // default for kindRaw is spelled exactly like an enumerator of ProviderKind, so a record left
    // at its defaults still resolves to a kind. The id and the dates use functions, which give a
    // fresh value per record instead of one fixed when this static is built.
    static const EntityDescriptor descriptor =
        EntityBuilder<ProviderConfig>(QStringLiteral("ProviderConfig"))
            .attribute<QUuid>(QStringLiteral("id"), [] { return QUuid::createUuid(); })
            .attribute<QString>(QStringLiteral("kindRaw"), QStringLiteral("anthropic"))
            .attribute<QString>(QStringLiteral("displayName"), QString())
            .attribute<QString>(QStringLiteral("apiKeyReference"), QString())
            .attribute<QString>(QStringLiteral("modelID"), QString())
            .attribute<std::optional<QString>>(QStringLiteral("baseURL"), std::nullopt)
            .attribute<std::optional<QString>>(QStringLiteral("azureDeploymentName"), std::nullopt)
            .attribute<bool>(QStringLiteral("isEnabled"), true)
            .attribute<qint64>(QStringLiteral("sortOrder"), qint64(0))
            .attribute<std::optional<QDateTime>>(QStringLiteral("lastValidatedAt"), std::nullopt)
            .attribute<QDateTime>(QStringLiteral("createdAt"), [] { return QDateTime::currentDateTimeUtc(); })
            .attribute<QDateTime>(QStringLiteral("updatedAt"), [] { return QDateTime::currentDateTimeUtc(); })
            .attribute<std::optional<QByteArray>>(QStringLiteral("customHeadersData"), std::nullopt)
            .build();
    return descriptor;
}

std::shared_ptr<ProviderConfig> ProviderConfig::make(QUuid id, ProviderKind kind, QString displayName,
                                                     QString apiKeyReference, QString modelID,
                                                     std::optional<QString> baseURL,
                                                     std::optional<QString> azureDeploymentName, bool isEnabled,
                                                     qint64 sortOrder, std::optional<QDateTime> lastValidatedAt,
                                                     QDateTime createdAt, QDateTime updatedAt,
                                                     std::optional<Headers> customHeaders)
{
    // The defaults supply a complete record first; the setters below then overwrite them,
    // including the generated id and dates, with the arguments.
    auto record = std::make_shared<ProviderConfig>(BackingData::withDefaults(entity()));
    record->setId(id);
    // The text stored is the enumerator's name: ProviderKind::openAI is written as "openAI".
    // Renaming an enumerator would leave rows already saved under the old name without a kind.
    record->setKindRaw(rawValue(kind));
    record->setDisplayName(displayName);
    record->setApiKeyReference(apiKeyReference);
    record->setModelID(modelID);
    record->setBaseURL(baseURL);
    record->setAzureDeploymentName(azureDeploymentName);
    record->setIsEnabled(isEnabled);
    record->setSortOrder(sortOrder);
    record->setLastValidatedAt(lastValidatedAt);
    record->setCreatedAt(createdAt);
    record->setUpdatedAt(updatedAt);
    record->setCustomHeadersData(encodeCustomHeaders(customHeaders));
    return record;
}

std::optional<ProviderKind> ProviderConfig::kind() const
{
    // Text that matches no enumerator gives an absent result instead of a fallback kind, and
    // isUsable() relies on that.
    return enumFromRaw<ProviderKind>(kindRaw());
}

void ProviderConfig::setKind(ProviderKind kind)
{
    // Changes kindRaw alone. The model, base URL and updatedAt keep their values, so a caller
    // switching kinds has to set those itself where they should change.
    setKindRaw(rawValue(kind));
}

std::optional<ProviderConfig::Headers> ProviderConfig::customHeaders() const
{
    const auto data = customHeadersData();
    if (!data)
        return std::nullopt;
    return tryDecodeJson<Headers>(*data);
}

void ProviderConfig::setCustomHeaders(const std::optional<Headers> &headers)
{
    setCustomHeadersData(encodeCustomHeaders(headers));
}

std::optional<QByteArray> ProviderConfig::encodeCustomHeaders(const std::optional<Headers> &headers)
{
    // An empty map and no map are stored alike, so the difference is lost on reading: after
    // setCustomHeaders with an empty map, customHeaders() returns nullopt. A map with one entry,
    // X-Team to "a", is stored as a JSON object with that one member.
    if (!headers || headers->isEmpty())
        return std::nullopt;
    try {
        return encodeJson(*headers);
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace Corvane
