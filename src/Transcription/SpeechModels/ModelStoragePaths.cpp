/*
 * Builds the paths of the models root, of the variant folders in it and of the staging area.
 * Folders are handed out as file URLs, while the joining is done on plain local paths:
 * variantFolder and stagingRoot both pass the root through localPath first, so a root given with
 * or without a trailing slash yields the same result.
 */
#include "Transcription/SpeechModels/ModelStoragePaths.h"

#include "Models/InstalledModel.h"
#include "Platform/AppPaths.h"
#include "Transcription/SpeechModels/ModelsLog.h"

#include <QDir>
#include <QFileInfo>

namespace Corvane {

QUrl ModelStoragePaths::defaultModelsRoot()
{
    const QString root = AppPaths::appDataDir() + QStringLiteral("/Models");
    const bool exists = QFileInfo::exists(root);
    QStringList entries;
    if (exists) {
        // Hidden and System are needed for dot entries, such as the staging folder, to show up in
        // the log line.
        entries = QDir(root).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        entries.sort();
    }
    modelPathsLog().info(u"[DIAG-models] defaultModelsRoot=%1 exists=%2 entries=%3", priv(root), exists,
                         priv(entries.join(QLatin1Char(','))));
    return QUrl::fromLocalFile(root);
}

std::optional<QUrl> ModelStoragePaths::variantFolder(const QString &name, const QUrl &root)
{
    if (!InstalledModel::isValidFolderPath(name))
        return std::nullopt;
    return QUrl::fromLocalFile(localPath(root) + QLatin1Char('/') + name);
}

QUrl ModelStoragePaths::stagingRoot(const QUrl &root)
{
    return QUrl::fromLocalFile(localPath(root) + QStringLiteral("/.staging"));
}

QString ModelStoragePaths::localPath(const QUrl &folder)
{
    QString path = folder.toLocalFile();
    // Stops at one character so that the file-system root "/" survives; "/data/Models//" becomes
    // "/data/Models".
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

} // namespace Corvane
