/*
 * Works out a folder's status from the saved bookmark or from a new pick. adoptPicked vets the
 * dialog's URL and hands its path to persistAndAdopt, which saves first and checks afterwards;
 * resolveStored starts from the saved bytes. Both routes end in check and configuredAt. The class
 * keeps no status of its own, so callers hold on to the returned one.
 */
#include "Integrations/Destinations/BookmarkedFolder.h"

#include "Integrations/Destinations/FolderPickerError.h"
#include "Platform/Bookmark.h"
#include "Platform/UserDefaults.h"

#include <QDir>
#include <QFileInfo>

namespace Corvane {

namespace {

FolderConfigured configuredAt(const QString &path)
{
    // A path that ends in a slash has no file name, so the root "/" is shown as "/", while
    // "/data/Notes" is shown as "Notes".
    const QString name = QFileInfo(path).fileName();
    return FolderConfigured{path, name.isEmpty() ? path : name};
}

} // namespace

BookmarkedFolder::BookmarkedFolder(UserDefaults &defaults, const SettingKey<QByteArray> &key, Logger logger,
                                   Texts texts)
    : m_defaults(defaults)
    , m_key(key)
    , m_logger(std::move(logger))
    , m_texts(std::move(texts))
{
}

std::optional<FolderUnavailableReason> BookmarkedFolder::check(const QString &path)
{
    const QFileInfo info(path);
    // Tested before the permissions, which are also false for a path that does not exist and would
    // give the wrong reason.
    if (!info.exists() || !info.isDir())
        return FolderUnavailableReason::missingDirectory;
    // On a directory the execute bit is the right to enter it. A folder that cannot be written or
    // entered gets this same reason.
    if (!info.isReadable() || !info.isWritable() || !info.isExecutable())
        return FolderUnavailableReason::noReadPermission;
    return std::nullopt;
}

FolderStatus BookmarkedFolder::resolveStored() const
{
    // Empty bytes mean that no folder is set, which is not an error and is not logged.
    const QByteArray data = m_defaults.value(m_key);
    if (data.isEmpty())
        return FolderUnconfigured{};

    Bookmark::Resolved resolved;
    try {
        resolved = Bookmark::resolve(data);
    } catch (const BookmarkError &error) {
        m_logger.error(u"Bookmark resolution failed: %1", pub(error.message()));
        return FolderUnavailable{FolderUnavailableReason::bookmarkResolveFailed};
    }
    // The failing branches leave the stored bookmark alone, so a folder on a disk that was
    // unplugged can resolve again at a later call.
    if (resolved.isStale) {
        m_logger.error(u"Bookmark target no longer exists on disk; mapping to .missingDirectory");
        return FolderUnavailable{FolderUnavailableReason::missingDirectory};
    }
    if (const auto reason = check(resolved.path)) {
        if (*reason == FolderUnavailableReason::missingDirectory)
            m_logger.error(u"Resolved bookmark URL does not point at a directory: %1", priv(resolved.path));
        else
            m_logger.error(u"Folder cannot be read and written: %1", priv(resolved.path));
        return FolderUnavailable{*reason};
    }
    // A bookmark written in another form (not clean, relative parts) is
    // rewritten in the form this version makes.
    const QByteArray fresh = Bookmark::make(resolved.path);
    // Reached only for a usable folder. The comparison avoids a settings write when nothing
    // changed.
    if (fresh != data)
        m_defaults.setValue(m_key, fresh);
    return configuredAt(resolved.path);
}

FolderStatus BookmarkedFolder::persistAndAdopt(const QString &path) const
{
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        throw FolderPickerError(FolderPickerErrorCode::bookmarkCreationFailed,
                                //% "The chosen folder is not a local folder."
                                qtTrId("folderPicker.error.notLocal"));
    const QByteArray data = Bookmark::make(path);
    // Saved before the check, so a pick that is unusable now still replaces the earlier folder and
    // can be found again later.
    m_defaults.setValue(m_key, data);
    // The check and the status use the path in the form that was saved, not as it was passed in.
    const QString clean = QString::fromUtf8(data);
    if (const auto reason = check(clean)) {
        m_logger.error(u"Newly-picked %1 cannot be used: %2", pub(m_texts.pickedNoun), priv(clean));
        return FolderUnavailable{*reason};
    }
    return configuredAt(clean);
}

FolderStatus BookmarkedFolder::adoptPicked(const std::optional<QUrl> &chosen) const
{
    // A closed dialog and an empty URL are treated alike. This and the next throw come before
    // anything is stored.
    if (!chosen || chosen->isEmpty())
        //% "No folder was chosen."
        throw FolderPickerError(FolderPickerErrorCode::userCancelled, qtTrId("folderPicker.error.cancelled"));
    if (!chosen->isLocalFile())
        throw FolderPickerError(FolderPickerErrorCode::bookmarkCreationFailed,
                                //% "The chosen folder is not a local folder."
                                qtTrId("folderPicker.error.notLocal"));
    return persistAndAdopt(chosen->toLocalFile());
}

} // namespace Corvane
