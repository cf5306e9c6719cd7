#pragma once

#include "Models/ProviderKind.h"
#include "Platform/Store/PersistentModel.h"
#include <QMap>

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <memory>
#include <optional>
#include <vector>

namespace Corvane {

// One configured language-model provider. The API key is not here: it lives
// in the keychain under an account built from `id`.
class ProviderConfig final : public PersistentModel
{
public:
    struct Keys
    {
        static constexpr Key<ProviderConfig, QUuid> id{0};
        static constexpr Key<ProviderConfig, QString> kindRaw{1};
        static constexpr Key<ProviderConfig, QString> displayName{2};
        static constexpr Key<ProviderConfig, QString> apiKeyReference{3};
        static constexpr Key<ProviderConfig, QString> modelID{4};
        static constexpr Key<ProviderConfig, std::optional<QString>> baseURL{5};
        static constexpr Key<ProviderConfig, std::optional<QString>> azureDeploymentName{6};
        static constexpr Key<ProviderConfig, bool> isEnabled{7};
        static constexpr Key<ProviderConfig, qint64> sortOrder{8};
        static constexpr Key<ProviderConfig, std::optional<QDateTime>> lastValidatedAt{9};
        static constexpr Key<ProviderConfig, QDateTime> createdAt{10};
        static constexpr Key<ProviderConfig, QDateTime> updatedAt{11};
        static constexpr Key<ProviderConfig, std::optional<QByteArray>> customHeadersData{12};
    };

    using Headers = QMap<QString, QString>;

    // The designated initialiser: `kind` is stored as its raw value in
    // `kindRaw`, `customHeaders` through encodeCustomHeaders.
    static std::shared_ptr<ProviderConfig> make(QUuid id, ProviderKind kind, QString displayName,
                                                QString apiKeyReference, QString modelID,
                                                std::optional<QString> baseURL,
                                                std::optional<QString> azureDeploymentName, bool isEnabled,
                                                qint64 sortOrder, std::optional<QDateTime> lastValidatedAt,
                                                QDateTime createdAt, QDateTime updatedAt,
                                                std::optional<Headers> customHeaders);

    // Builds a record over backing data the store supplies; notifies nothing.
    explicit ProviderConfig(BackingData data);
    static std::shared_ptr<PersistentModel> materialise(BackingData data);
    static const EntityDescriptor &entity();
    static const std::vector<PropertyDescriptor> &schemaMetadata() { return entity().properties; }

    QUuid id() const { return get(Keys::id); }
    void setId(const QUuid &value) { set(Keys::id, value); }
    QString kindRaw() const { return get(Keys::kindRaw); }
    void setKindRaw(const QString &value) { set(Keys::kindRaw, value); }
    QString displayName() const { return get(Keys::displayName); }
    void setDisplayName(const QString &value) { set(Keys::displayName, value); }
    QString apiKeyReference() const { return get(Keys::apiKeyReference); }
    void setApiKeyReference(const QString &value) { set(Keys::apiKeyReference, value); }
    QString modelID() const { return get(Keys::modelID); }
    void setModelID(const QString &value) { set(Keys::modelID, value); }
    std::optional<QString> baseURL() const { return get(Keys::baseURL); }
    void setBaseURL(const std::optional<QString> &value) { set(Keys::baseURL, value); }
    std::optional<QString> azureDeploymentName() const { return get(Keys::azureDeploymentName); }
    void setAzureDeploymentName(const std::optional<QString> &value) { set(Keys::azureDeploymentName, value); }
    bool isEnabled() const { return get(Keys::isEnabled); }
    void setIsEnabled(bool value) { set(Keys::isEnabled, value); }
    qint64 sortOrder() const { return get(Keys::sortOrder); }
    void setSortOrder(qint64 value) { set(Keys::sortOrder, value); }
    std::optional<QDateTime> lastValidatedAt() const { return get(Keys::lastValidatedAt); }
    void setLastValidatedAt(const std::optional<QDateTime> &value) { set(Keys::lastValidatedAt, value); }
    QDateTime createdAt() const { return get(Keys::createdAt); }
    void setCreatedAt(const QDateTime &value) { set(Keys::createdAt, value); }
    QDateTime updatedAt() const { return get(Keys::updatedAt); }
    void setUpdatedAt(const QDateTime &value) { set(Keys::updatedAt, value); }
    std::optional<QByteArray> customHeadersData() const { return get(Keys::customHeadersData); }
    void setCustomHeadersData(const std::optional<QByteArray> &value) { set(Keys::customHeadersData, value); }

    // The provider kind, or absent when `kindRaw` is no raw value (a row
    // from a later version, or damaged). Such a configuration is unusable:
    // routers skip it and settings show it as such; it is never read as some
    // other vendor, which would send its key and prompts to the wrong place.
    // Reading never changes `kindRaw`.
    std::optional<ProviderKind> kind() const;
    void setKind(ProviderKind kind);
    bool isUsable() const { return kind().has_value(); }

    // The extra HTTP headers; absent when there are none or the data does not
    // decode as a JSON object of strings.
    std::optional<Headers> customHeaders() const;
    void setCustomHeaders(const std::optional<Headers> &headers);
    // Absent for no headers or an empty dictionary (never "{}").
    static std::optional<QByteArray> encodeCustomHeaders(const std::optional<Headers> &headers);
};

} // namespace Corvane
