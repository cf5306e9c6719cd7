#pragma once

#include "Platform/Store/ModelContext.h"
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

// One installed on-device speech-model variant.
class InstalledModel final : public PersistentModel
{
public:
    struct Keys
    {
        static constexpr Key<InstalledModel, QUuid> id{0};
        static constexpr Key<InstalledModel, QString> variantID{1};
        static constexpr Key<InstalledModel, QString> displayName{2};
        static constexpr Key<InstalledModel, qint64> sizeMB{3};
        static constexpr Key<InstalledModel, QDateTime> installedAt{4};
        static constexpr Key<InstalledModel, QString> folderPath{5};
        static constexpr Key<InstalledModel, std::optional<QString>> sha256{6};
        static constexpr Key<InstalledModel, bool> isDefault{7};
        static constexpr Key<InstalledModel, QStringList> supportedLanguages{8};
    };

    // The designated initialiser: the declared defaults first, then every
    // argument through the observed write path, in declaration order.
    static std::shared_ptr<InstalledModel> make(QUuid id = QUuid::createUuid(), QString variantID = QString(),
                                                QString displayName = QString(), qint64 sizeMB = 0,
                                                QDateTime installedAt = QDateTime::currentDateTimeUtc(),
                                                QString folderPath = QString(),
                                                std::optional<QString> sha256 = std::nullopt, bool isDefault = false,
                                                QStringList supportedLanguages = QStringList());

    // Builds a record over backing data the store supplies; notifies nothing.
    explicit InstalledModel(BackingData data);
    static std::shared_ptr<PersistentModel> materialise(BackingData data);
    static const EntityDescriptor &entity();
    static const std::vector<PropertyDescriptor> &schemaMetadata() { return entity().properties; }

    QUuid id() const { return get(Keys::id); }
    void setId(const QUuid &value) { set(Keys::id, value); }
    QString variantID() const { return get(Keys::variantID); }
    void setVariantID(const QString &value) { set(Keys::variantID, value); }
    QString displayName() const { return get(Keys::displayName); }
    void setDisplayName(const QString &value) { set(Keys::displayName, value); }
    qint64 sizeMB() const { return get(Keys::sizeMB); }
    void setSizeMB(qint64 value) { set(Keys::sizeMB, value); }
    QDateTime installedAt() const { return get(Keys::installedAt); }
    void setInstalledAt(const QDateTime &value) { set(Keys::installedAt, value); }
    QString folderPath() const { return get(Keys::folderPath); }
    void setFolderPath(const QString &value) { set(Keys::folderPath, value); }
    std::optional<QString> sha256() const { return get(Keys::sha256); }
    void setSha256(const std::optional<QString> &value) { set(Keys::sha256, value); }
    bool isDefault() const { return get(Keys::isDefault); }
    void setIsDefault(bool value) { set(Keys::isDefault, value); }
    QStringList supportedLanguages() const { return get(Keys::supportedLanguages); }
    void setSupportedLanguages(const QStringList &value) { set(Keys::supportedLanguages, value); }

    // `folderPath` is one folder name inside the speech-models folder. Only a
    // single non-empty path component that does not start with '.' is
    // accepted (that also refuses "." and "..", and keeps the downloads'
    // ".staging" area out of reach); anything else resolves to no folder, so
    // nothing that acts on the folder (model removal) can reach outside the
    // models folder or into a download in progress. Every place that turns a
    // model folder name into a path uses this one check.
    static bool isValidFolderPath(const QString &folderPath);
    // The model's folder inside `modelsFolder`, or absent for an unusable `folderPath`.
    std::optional<QString> folderLocation(const QString &modelsFolder) const;

    // The index's listing order: newest `installedAt` first, then the row
    // stored first. Every reader lists and picks in this order.
    static std::vector<SortDescriptor<InstalledModel>> listingOrder();
    // Every row in listing order.
    static std::vector<std::shared_ptr<InstalledModel>> all(ModelContext &context);
    // The default model: the first row marked default in listing order, so
    // one and the same row for every caller even when several are marked.
    static std::shared_ptr<InstalledModel> defaultModel(ModelContext &context);
};

} // namespace Corvane
