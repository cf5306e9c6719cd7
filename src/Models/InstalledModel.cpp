/*
 * Declares the stored shape of an installed model, creates records, resolves their folders and
 * answers two queries. A record stores only a folder name, which folderLocation() checks and joins
 * to a models folder given by the caller. all() and defaultModel() share listingOrder(), so the
 * list and the choice of default agree on which model comes first.
 */
#include "Models/InstalledModel.h"

#include "Platform/Store/EntityBuilder.h"
#include <QDir>

namespace Corvane {

InstalledModel::InstalledModel(BackingData data)
    : PersistentModel(std::move(data))
{
}

std::shared_ptr<PersistentModel> InstalledModel::materialise(BackingData data)
{
    return std::make_shared<InstalledModel>(std::move(data));
}

const EntityDescriptor &InstalledModel::entity()
{
    // Built once and shared, hence the lambdas for id and installedAt.
    static const EntityDescriptor descriptor =
        EntityBuilder<InstalledModel>(QStringLiteral("InstalledModel"))
            .attribute<QUuid>(QStringLiteral("id"), [] { return QUuid::createUuid(); })
            .attribute<QString>(QStringLiteral("variantID"), QString())
            .attribute<QString>(QStringLiteral("displayName"), QString())
            .attribute<qint64>(QStringLiteral("sizeMB"), qint64(0))
            .attribute<QDateTime>(QStringLiteral("installedAt"), [] { return QDateTime::currentDateTimeUtc(); })
            .attribute<QString>(QStringLiteral("folderPath"), QString())
            .attribute<std::optional<QString>>(QStringLiteral("sha256"))
            .attribute<bool>(QStringLiteral("isDefault"), false)
            .attribute<QStringList>(QStringLiteral("supportedLanguages"), QStringList())
            .build();
    return descriptor;
}

std::shared_ptr<InstalledModel> InstalledModel::make(QUuid id, QString variantID, QString displayName, qint64 sizeMB,
                                                     QDateTime installedAt, QString folderPath,
                                                     std::optional<QString> sha256, bool isDefault,
                                                     QStringList supportedLanguages)
{
    auto record = std::make_shared<InstalledModel>(BackingData::withDefaults(entity()));
    record->setId(id);
    record->setVariantID(variantID);
    record->setDisplayName(displayName);
    record->setSizeMB(sizeMB);
    record->setInstalledAt(installedAt);
    // Stored as given; the name is checked when folderLocation() reads it.
    record->setFolderPath(folderPath);
    record->setSha256(sha256);
    record->setIsDefault(isDefault);
    record->setSupportedLanguages(supportedLanguages);
    return record;
}

bool InstalledModel::isValidFolderPath(const QString &folderPath)
{
    // Accepts a single path component only. "small-v2" passes, while "", "..", ".cache", "a/b" and
    // "/a" fail. An empty name would resolve to the models folder itself, ".." to its parent, and
    // a NUL would end the path early in system calls.
    return !folderPath.isEmpty() && !folderPath.startsWith(QLatin1Char('.')) && !folderPath.contains(QLatin1Char('/'))
        && !folderPath.contains(QChar(u'\0'));
}

std::optional<QString> InstalledModel::folderLocation(const QString &modelsFolder) const
{
    const QString name = folderPath();
    // Must stay ahead of the join, because filePath() returns an absolute name unchanged and would
    // ignore modelsFolder.
    if (!isValidFolderPath(name))
        return std::nullopt;
    // "/data/models" and "small" give "/data/models/small". The result does not tell whether the
    // folder exists.
    return QDir(modelsFolder).filePath(name);
}

std::vector<SortDescriptor<InstalledModel>> InstalledModel::listingOrder()
{
    // Newest installation first.
    return {SortDescriptor<InstalledModel>::reverse(Keys::installedAt)};
}

std::vector<std::shared_ptr<InstalledModel>> InstalledModel::all(ModelContext &context)
{
    FetchDescriptor<InstalledModel> descriptor;
    descriptor.sortBy = listingOrder();
    return context.fetch(descriptor);
}

std::shared_ptr<InstalledModel> InstalledModel::defaultModel(ModelContext &context)
{
    FetchDescriptor<InstalledModel> descriptor;
    // Comparing the key builds a condition for the fetch; it does not test a value here.
    descriptor.predicate = Keys::isDefault == true;
    descriptor.sortBy = listingOrder();
    // If several records are flagged, the sort runs before this limit and the latest installed
    // wins: of two installed on days 3 and 7, the one from day 7 is returned.
    descriptor.fetchLimit = 1;
    const auto found = context.fetch(descriptor);
    // front() on an empty vector is undefined, so no match becomes a null pointer that callers
    // must check.
    return found.empty() ? nullptr : found.front();
}

} // namespace Corvane
