#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace Corvane {

// Where installed models live: one folder per variant directly under the
// models root ($XDG_DATA_HOME/Corvane/Models).
class ModelStoragePaths
{
public:
    // Recomputed (and logged with the root's entries) on every call; never
    // creates the folder.
    static QUrl defaultModelsRoot();

    // root + name, only when the name passes InstalledModel::isValidFolderPath
    // (one path component, not hidden: a leading '.' is reserved for our own
    // staging area). Anything else answers nothing, so a stored or downloaded
    // name can never reach outside the root.
    static std::optional<QUrl> variantFolder(const QString &variantOrFolderName, const QUrl &root);

    // Downloads are assembled here and moved into place when complete.
    static QUrl stagingRoot(const QUrl &root);

    // The local path of a folder URL without a trailing slash.
    static QString localPath(const QUrl &folder);
};

} // namespace Corvane
