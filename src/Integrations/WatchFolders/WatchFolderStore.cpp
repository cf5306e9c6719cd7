/*
 * Holds the watched-folder list in memory and takes each edit through the same steps: alter
 * m_folders, emit foldersChanged(), write the list, then refresh the status where the edit asks
 * for it. Edits to one entry go through changeEntry(), which finds it by id; adding, moving and
 * replacing run the steps themselves. As foldersChanged() comes before the status step, a directly
 * connected slot that reads watchStatus() still gets the previous status.
 */
#include "Integrations/WatchFolders/WatchFolderStore.h"

#include "Integrations/WatchFolders/WatchedFoldersError.h"

#include <QDir>
#include <QFileInfo>

namespace Corvane {

namespace {

// The folder as the duplicate test sees it: links resolved, one Unicode form.
QString comparablePath(const QString &path)
{
    const QFileInfo info(path);
    // canonicalFilePath() is empty for a path that does not exist, which would make all missing
    // folders look equal, so those are compared by their cleaned absolute path.
    const QString resolved = info.exists() ? info.canonicalFilePath() : QDir::cleanPath(info.absoluteFilePath());
    return resolved.normalized(QString::NormalizationForm_D);
}

} // namespace

// m_appGroupIdentifier is declared before m_persistence, so it is already set when forAppGroup()
// reads it; the parameter itself has been moved from by then.
WatchFolderStore::WatchFolderStore(QString appGroupIdentifier, std::optional<WatchFolderStorePersistence> persistence,
                                   QObject *parent)
    : QObject(parent)
    , m_appGroupIdentifier(std::move(appGroupIdentifier))
    , m_persistence(persistence ? std::move(*persistence)
                                : WatchFolderStorePersistence::forAppGroup(m_appGroupIdentifier))
    , m_log(Logger::make(QStringLiteral("WatchFolderStore")))
{
    m_folders = m_persistence.read();
    // Nothing can be connected to the new object yet, so its creator has to read watchStatus() for
    // the first value.
    refreshWatchStatus();
}

std::optional<WatchedFolderEntry> WatchFolderStore::entry(const QUuid &id) const
{
    for (const WatchedFolderEntry &entry : m_folders) {
        if (entry.id == id)
            return entry;
    }
    return std::nullopt;
}

void WatchFolderStore::addFolder(const QString &folderPath)
{
    // The resolved form serves the comparison only; the entry is made from the path as given. A
    // duplicate throws before anything changes, carrying the id of the entry already listed.
    const QString chosen = comparablePath(folderPath);
    for (const WatchedFolderEntry &entry : m_folders) {
        if (comparablePath(entry.folderPath) == chosen)
            throw WatchedFoldersError(entry.id);
    }
    m_folders.append(WatchedFolderEntry::forFolder(folderPath));
    Q_EMIT foldersChanged();
    persist();
    refreshWatchStatus();
}

// `change` gets the entry's index and may remove it. An unknown id emits nothing and writes
// nothing.
template<typename Change>
void WatchFolderStore::changeEntry(const QUuid &id, Change change, bool refresh)
{
    for (qsizetype i = 0; i < m_folders.size(); ++i) {
        if (m_folders[i].id != id)
            continue;
        change(i);
        Q_EMIT foldersChanged();
        persist();
        if (refresh)
            refreshWatchStatus();
        return;
    }
}

void WatchFolderStore::removeFolder(const QUuid &id)
{
    changeEntry(
        id, [this](qsizetype i) { m_folders.removeAt(i); }, true);
}

void WatchFolderStore::setEnabled(const QUuid &id, bool enabled)
{
    changeEntry(
        id, [this, enabled](qsizetype i) { m_folders[i].enabled = enabled; }, true);
}

void WatchFolderStore::setDisplayName(const QUuid &id, const QString &name)
{
    changeEntry(
        id, [this, &name](qsizetype i) { m_folders[i].displayName = name; }, false);
}

void WatchFolderStore::setCustomDestinationSubfolder(const QUuid &id, const std::optional<QString> &subfolder)
{
    // The status has no subfolder field, so it needs no refresh.
    changeEntry(
        id, [this, &subfolder](qsizetype i) { m_folders[i].customDestinationSubfolder = subfolder; }, false);
}

void WatchFolderStore::moveFolder(int source, int destination)
{
    const int count = int(m_folders.size());
    if (source < 0 || source >= count || destination < 0 || destination > count || destination == source)
        return;
    WatchedFolderEntry moved = m_folders.takeAt(source);
    // Taking the entry out shifts later positions down by one. With A B C D, source 1 and
    // destination 3, the list becomes A C D and B goes in at 2, giving A C B D. Moving up needs no
    // correction.
    const int insertAt = std::min(source < destination ? destination - 1 : destination, int(m_folders.size()));
    m_folders.insert(insertAt, std::move(moved));
    Q_EMIT foldersChanged();
    persist();
    refreshWatchStatus();
}

void WatchFolderStore::setFolder(const QString &folderPath)
{
    m_folders = {WatchedFolderEntry::forFolder(folderPath)};
    Q_EMIT foldersChanged();
    persist();
    refreshWatchStatus();
}

void WatchFolderStore::clearFolder()
{
    m_folders.clear();
    Q_EMIT foldersChanged();
    persist();
    setStatus(WatchFolderStatus::unconfigured());
}

void WatchFolderStore::persist()
{
    // The error stops here, so callers carry on to the status step with the change kept in memory.
    try {
        m_persistence.write(m_folders);
    } catch (const CorvaneError &error) {
        m_log.error(u"Failed to persist folders to %1: %2", priv(m_persistence.filePath()), pub(error.message()));
        Q_EMIT persistenceFailed(error.message());
    }
}

void WatchFolderStore::refreshWatchStatus()
{
    // The first enabled entry settles the status even when its folder is missing; later enabled
    // ones are not tried. Order therefore matters, which is why moveFolder() refreshes too.
    for (const WatchedFolderEntry &entry : std::as_const(m_folders)) {
        if (!entry.enabled)
            continue;
        if (QFileInfo(entry.folderPath).isDir()) {
            setStatus(WatchFolderStatus::configured(entry.folderURL(), entry.displayName));
        } else {
            m_log.error(u"Watch Folder path does not point at a directory: %1", priv(entry.folderPath));
            setStatus(WatchFolderStatus::unavailable(WatchFolderUnavailableReason::missingDirectory));
        }
        return;
    }
    setStatus(WatchFolderStatus::unconfigured());
}

void WatchFolderStore::setStatus(WatchFolderStatus status)
{
    if (m_status == status)
        return;
    m_status = std::move(status);
    Q_EMIT watchStatusChanged();
}

} // namespace Corvane

#include "moc_WatchFolderStore.cpp"
