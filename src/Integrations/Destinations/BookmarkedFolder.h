#pragma once

// A destination folder the user chose, remembered across launches as a
// bookmark under one settings key. Both folder stores (vault and Logseq) keep
// theirs through one of these, so they resolve, refresh, check and adopt the
// same way and differ only in key, log category and texts.
//
// What the status promises: `configured` only for a folder that exists, is a
// directory and can be read, entered and written by this process; any folder
// that fails one of those checks is `unavailable` with the reason, both at
// start-up and when picked. A stale bookmark (the path was cleaned up or
// moved by a symlink) is rewritten under the same key.

#include "Integrations/Destinations/FolderStatus.h"
#include "Platform/Logging/Logger.h"
#include "Platform/SettingKey.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

namespace Corvane {

class UserDefaults;

class BookmarkedFolder
{
public:
    struct Texts
    {
        // What the folder is called in log lines ("vault", "folder").
        QString pickedNoun;
    };

    BookmarkedFolder(UserDefaults &defaults, const SettingKey<QByteArray> &key, Logger logger, Texts texts);

    // Reads and checks the stored bookmark; never throws.
    FolderStatus resolveStored() const;

    // Stores `path` as the folder and reports what it is now. Throws
    // FolderPickerError::bookmarkCreationFailed (nothing changes) when the
    // path is empty or not absolute.
    FolderStatus persistAndAdopt(const QString &path) const;

    // A folder dialog's answer: nothing means it was closed (userCancelled,
    // nothing changes); a URL that is not a local file cannot be remembered.
    FolderStatus adoptPicked(const std::optional<QUrl> &chosen) const;

    // Whether the folder is still usable; the reason when it is not.
    static std::optional<FolderUnavailableReason> check(const QString &path);

private:
    UserDefaults &m_defaults;
    const SettingKey<QByteArray> &m_key;
    Logger m_logger;
    Texts m_texts;
};

} // namespace Corvane
