#pragma once

// The folder that holds a Logseq graph's pages, chosen by the user and
// remembered under "logseq.pagesFolder.bookmark", kept exactly as the vault
// folder is (see BookmarkedFolder): resolved and checked at construction,
// adopted from the folder dialog, published as an observable status. It only
// remembers the folder; it writes nothing. Main thread only.

#include "Integrations/Destinations/BookmarkedFolder.h"
#include "Integrations/Destinations/FolderStatus.h"

#include <QObject>
#include <QUrl>

#include <optional>

namespace Corvane {

class UserDefaults;

using LogseqFolderStatus = FolderStatus;

class LogseqFolderStore : public QObject
{
    Q_OBJECT

public:
    explicit LogseqFolderStore(UserDefaults &defaults, QObject *parent = nullptr);

    const LogseqFolderStatus &folderStatus() const { return m_status; }

    // As ExportFolderStore::pickVault and persistAndAdopt.
    void pickPagesFolder(const std::optional<QUrl> &chosen);
    void persistAndAdopt(const QString &path);

Q_SIGNALS:
    void folderStatusChanged();

private:
    void setStatus(LogseqFolderStatus status);

    BookmarkedFolder m_folder;
    LogseqFolderStatus m_status = FolderUnconfigured{};
};

} // namespace Corvane
