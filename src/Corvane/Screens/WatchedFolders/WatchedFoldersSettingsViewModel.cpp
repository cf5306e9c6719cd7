/*
 * Keeps the watched-folder list, its inline editor and the background-watching switch in step with
 * the services that own the data. User actions write to the store, and the store's change signal
 * runs reload(), which rebuilds the rows from scratch, so the action methods do not patch the rows
 * themselves. The helper, spool, analytics and watcher services may be null, and each use checks
 * for that. The background switch calls the helper first and stores the setting only if that call
 * did not throw, so the stored value follows what was achieved.
 */
#include "Corvane/Screens/WatchedFolders/WatchedFoldersSettingsViewModel.h"

#include "Integrations/Destinations/DestinationSubfolder.h"
#include "Integrations/WatchFolders/CorvaneWatchHelperLifecycleService.h"
#include "Integrations/WatchFolders/MultiWatchFolderService.h"
#include "Integrations/WatchFolders/WatchFolderSettings.h"
#include "Integrations/WatchFolders/WatchFolderStore.h"
#include "Integrations/WatchFolders/WatchHelperError.h"
#include "Integrations/WatchFolders/WatchSpoolReader.h"
#include "Integrations/WatchFolders/WatchedFoldersError.h"
#include "Platform/Analytics/ErrorAnalytics.h"
#include "Platform/TextFormat.h"
#include "Platform/UserDefaults.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>

namespace Corvane {

namespace {

// One table supplies both the role names given to the model in the constructor and the values read
// in reload(), so names and values cannot drift apart. A new field needs an entry here before QML
// can see it.
const RoleTable<WatchedFolderRow> &watchedFolderRoles()
{
    static const RoleTable<WatchedFolderRow> table{
        {"folderId", [](const WatchedFolderRow &r) { return r.id; }},
        {"displayName", [](const WatchedFolderRow &r) { return r.displayName; }},
        {"folderPath", [](const WatchedFolderRow &r) { return r.folderPath; }},
        {"destination", [](const WatchedFolderRow &r) { return r.destination; }},
        {"folderEnabled", [](const WatchedFolderRow &r) { return r.enabled; }},
        {"canMoveUp", [](const WatchedFolderRow &r) { return r.canMoveUp; }},
        {"canMoveDown", [](const WatchedFolderRow &r) { return r.canMoveDown; }},
        {"available", [](const WatchedFolderRow &r) { return r.available; }},
        {"watched", [](const WatchedFolderRow &r) { return r.watched; }},
    };
    return table;
}

// Listing a directory takes read permission, and reaching the entries in it takes execute (search)
// permission, so both are asked for. The answer holds for this moment only, which is why reload()
// asks again for each row.
bool isListableFolder(const QString &path)
{
    const QFileInfo info(path);
    return info.isDir() && info.isReadable() && info.isExecutable();
}

QString helperErrorText(WatchHelperErrorCode code)
{
    // There is no default label, so a compiler with switch warnings on can point out a newly added
    // code. The "//%" lines are the source texts for Qt's id-based translation and have to stay
    // directly above their qtTrId call.
    switch (code) {
    case WatchHelperErrorCode::installFailed:
        //% "Background watching could not be turned on."
        return qtTrId("watchHelper.error.installFailed");
    case WatchHelperErrorCode::uninstallFailed:
        //% "Background watching could not be turned off."
        return qtTrId("watchHelper.error.uninstallFailed");
    case WatchHelperErrorCode::spoolUnreadable:
        //% "The files found in the background could not be read."
        return qtTrId("watchHelper.error.spoolUnreadable");
    case WatchHelperErrorCode::bookmarkUnresolvable:
        //% "A watched folder can no longer be found."
        return qtTrId("watchHelper.error.bookmarkUnresolvable");
    case WatchHelperErrorCode::helperNotInstalled:
        //% "The background watcher is not installed."
        return qtTrId("watchHelper.error.helperNotInstalled");
    }
    // Reached only by a value outside the listed codes. The empty text then reads as "no error" in
    // setHelperError().
    return {};
}

} // namespace

WatchedFoldersSettingsViewModel::WatchedFoldersSettingsViewModel(Services services, QObject *parent)
    : ViewModel(parent)
    , m_services(services)
    , m_log(Logger::make(QStringLiteral("WatchedFoldersSettings")))
    , m_folders(watchedFolderRoles().names())
{
    // Both the stored list and the running watchers feed the rows: the "watched" value can change
    // while the store stays the same, so the watchers' signal triggers a reload too.
    connect(&m_services.store, &WatchFolderStore::foldersChanged, this, &WatchedFoldersSettingsViewModel::reload);
    if (m_services.watchers)
        connect(m_services.watchers, &MultiWatchFolderService::watchingChanged, this,
                &WatchedFoldersSettingsViewModel::reload);
    m_services.defaults.onChange(WatchFolderSettings::runInBackground, this,
                                 [this](bool) { Q_EMIT runInBackgroundChanged(); });
    // Fills the rows once at construction, since the connections above report later changes only.
    // The helper's state and the spool are left to appear().
    reload();
}

WatchedFoldersSettingsViewModel::~WatchedFoldersSettingsViewModel() = default;

bool WatchedFoldersSettingsViewModel::runInBackground() const
{
    return m_services.defaults.value(WatchFolderSettings::runInBackground);
}

void WatchedFoldersSettingsViewModel::appear()
{
    reload();
    refreshHelperState();
}

void WatchedFoldersSettingsViewModel::refreshHelperState()
{
    // The two halves are independent: a missing helper does not stop the spool count from being
    // read. A missing service leaves its last value as it was.
    if (m_services.helper)
        setHelperIsInstalled(m_services.helper->isInstalled());
    if (!m_services.spool)
        return;
    // One listing of a local folder, with the names only.
    setPendingSpoolCount(m_services.spool->pendingCount());
}

std::optional<QString> WatchedFoldersSettingsViewModel::folderPathFromTyped(const QString &typed)
{
    // With a home of /home/u, " ~/a/../b " is trimmed, expanded to "/home/u/a/../b" and cleaned to
    // "/home/u/b". Only "~" alone or "~/" is expanded; "~bob/x" stays relative and gives none.
    QString path = typed.trimmed();
    if (path == QLatin1String("~"))
        path = QDir::homePath();
    else if (path.startsWith(QLatin1String("~/")))
        path = QDir::homePath() + path.mid(1);
    // The check comes before cleaning because cleanPath() does not make a relative path absolute;
    // it would hand on a path that depends on the working directory.
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        return std::nullopt;
    path = QDir::cleanPath(path);
    // The store keeps folders without a trailing slash; "/" stays "/".
    return path;
}

std::optional<QString> WatchedFoldersSettingsViewModel::cleanedSubfolder(const QString &typed)
{
    return DestinationSubfolder::sanitized(typed);
}

bool WatchedFoldersSettingsViewModel::addFolderURL(const QUrl &folder)
{
    if (folder.isEmpty())
        return false; // the dialog was cancelled: nothing to say
    // Dialog URLs can name remote places, for which toLocalFile() gives no usable path.
    // QT_TRID_NOOP only marks the id for translation; showError() receives the id, not the text.
    if (!folder.isLocalFile()) {
        //% "Only folders on this computer can be watched."
        showError(QT_TRID_NOOP("settings.watchedFolders.error.notLocal"));
        return false;
    }
    return addFolderPath(folder.toLocalFile());
}

bool WatchedFoldersSettingsViewModel::addFolderPath(const QString &typed)
{
    const auto path = folderPathFromTyped(typed);
    if (!path) {
        //% "Type the full path of a folder, starting with / or ~/."
        showError(QT_TRID_NOOP("settings.watchedFolders.error.notAbsolute"));
        return false;
    }
    return addFolder(*path);
}

bool WatchedFoldersSettingsViewModel::addFolder(const QString &path)
{
    // The checks run from general to specific so that the message fits: a plain file passes
    // exists() and stops at isDir(), and a directory without the needed permissions gets past both
    // and stops at isListableFolder().
    const QFileInfo info(path);
    if (!info.exists()) {
        //% "That folder does not exist."
        showError(QT_TRID_NOOP("settings.watchedFolders.error.missing"));
        return false;
    }
    if (!info.isDir()) {
        //% "That is a file, not a folder."
        showError(QT_TRID_NOOP("settings.watchedFolders.error.notAFolder"));
        return false;
    }
    if (!isListableFolder(path)) {
        //% "Corvane is not allowed to read that folder."
        showError(QT_TRID_NOOP("settings.watchedFolders.error.unreadable"));
        return false;
    }
    // The store has the last word on whether the entry is accepted, and it refuses by throwing.
    // The exception ends here, because this is reached from QML calls that expect a bool.
    try {
        m_services.store.addFolder(path);
    } catch (const WatchedFoldersError &error) {
        m_log.error(u"Watch Folder add rejected: %1", pub(error.message()));
        report(true);
        //% "That folder is watched already."
        showError(QT_TRID_NOOP("settings.watchedFolders.error.duplicate"));
        return false;
    }
    m_log.info(u"Added Watch Folder via picker. Count now %1.",
               pub(QString::number(m_services.store.folders().size())));
    // Takes away the message of an earlier failed attempt, which would otherwise stay beside the
    // folder just added.
    clearError();
    return true;
}

void WatchedFoldersSettingsViewModel::removeFolder(const QString &id)
{
    m_services.store.removeFolder(QUuid::fromString(id));
    m_log.info(u"Removed Watch Folder %1.", pub(id));
}

void WatchedFoldersSettingsViewModel::setEnabled(const QString &id, bool enabled)
{
    m_services.store.setEnabled(QUuid::fromString(id), enabled);
}

std::optional<int> WatchedFoldersSettingsViewModel::indexOf(const QString &id) const
{
    // Ids arrive from QML as text and are compared as QUuid, so differences in letter case or
    // braces do not matter. The position is looked up for each move, because an index held from
    // earlier could be stale after the list changes.
    const QUuid uuid = QUuid::fromString(id);
    const auto &folders = m_services.store.folders();
    for (int i = 0; i < folders.size(); ++i) {
        if (folders[i].id == uuid)
            return i;
    }
    return std::nullopt;
}

void WatchedFoldersSettingsViewModel::moveFolderUp(const QString &id)
{
    const auto i = indexOf(id);
    // An unknown id and the first entry both end here; the first has no position before it, and *i
    // - 1 would be -1.
    if (!i || *i == 0)
        return;
    m_services.store.moveFolder(*i, *i - 1);
}

void WatchedFoldersSettingsViewModel::moveFolderDown(const QString &id)
{
    const auto i = indexOf(id);
    if (!i || *i == m_services.store.folders().size() - 1)
        return;
    // The destination counts positions before the entry is taken out.
    m_services.store.moveFolder(*i, *i + 2);
}

void WatchedFoldersSettingsViewModel::showInFileManager(const QString &id)
{
    if (const auto entry = m_services.store.entry(QUuid::fromString(id)))
        QDesktopServices::openUrl(entry->folderURL());
}

void WatchedFoldersSettingsViewModel::beginEdit(const QString &id)
{
    const auto entry = m_services.store.entry(QUuid::fromString(id));
    if (!entry)
        return;
    // The drafts are copies, so typing in the editor does not touch the store until commitEdit().
    // Calling this while another folder is being edited replaces that folder's id and drafts.
    m_editingId = id;
    m_draftDisplayName = entry->displayName;
    m_draftSubfolder = entry->customDestinationSubfolder.value_or(QString());
    Q_EMIT editingChanged();
}

void WatchedFoldersSettingsViewModel::cancelEdit()
{
    if (m_editingId.isEmpty())
        return;
    m_editingId.clear();
    m_draftDisplayName.clear();
    m_draftSubfolder.clear();
    Q_EMIT editingChanged();
}

void WatchedFoldersSettingsViewModel::commitEdit(const QString &displayName, const QString &subfolder)
{
    if (m_editingId.isEmpty())
        return;
    // The id is taken before cancelEdit() clears m_editingId.
    const QUuid id = QUuid::fromString(m_editingId);
    if (const QString name = displayName.trimmed(); !name.isEmpty())
        m_services.store.setDisplayName(id, name);
    // Written even when the cleaned value is none, since that is how the user removes a subfolder.
    // A blank name, by contrast, skips its write above.
    m_services.store.setCustomDestinationSubfolder(id, cleanedSubfolder(subfolder));
    // Reused to close the editor: it clears the id and drafts and signals once. The values already
    // stored are not undone.
    cancelEdit();
}

void WatchedFoldersSettingsViewModel::setRunInBackground(bool on)
{
    if (!m_services.helper) {
        m_log.error(on ? u"enableBackgroundWatching invoked without a lifecycle service (preview path)."
                       : u"disableBackgroundWatching invoked without a lifecycle service (preview path).");
        Q_EMIT runInBackgroundChanged(); // the switch shows the stored value again
        return;
    }
    try {
        if (on)
            m_services.helper->install();
        else
            m_services.helper->uninstall();
    } catch (const std::exception &error) {
        // A WatchHelperError carries its own code. Another exception type has none, so the
        // direction decides: a failed switch-on becomes installFailed, a failed switch-off
        // uninstallFailed.
        const auto *typed = dynamic_cast<const WatchHelperError *>(&error);
        const WatchHelperErrorCode code = typed
            ? typed->code()
            : (on ? WatchHelperErrorCode::installFailed : WatchHelperErrorCode::uninstallFailed);
        m_log.error(on ? u"Install failed: %1" : u"Uninstall failed: %1", pub(QString::fromLocal8Bit(error.what())));
        report(true);
        setHelperError(helperErrorText(code));
        // Asked anew instead of assumed, because a call that threw may still have changed what is
        // installed.
        setHelperIsInstalled(m_services.helper->isInstalled());
        // The switch turns back to the value that is still in force.
        Q_EMIT runInBackgroundChanged();
        return;
    }
    m_log.info(on ? u"CorvaneWatchHelper install requested." : u"CorvaneWatchHelper uninstall requested.");
    // Must stay after the try block: stored earlier, a failed install would leave the setting on
    // without a helper behind it.
    m_services.defaults.setValue(WatchFolderSettings::runInBackground, on);
    setHelperError({});
    setHelperIsInstalled(m_services.helper->isInstalled());
    Q_EMIT runInBackgroundChanged();
}

void WatchedFoldersSettingsViewModel::report(bool userFacing)
{
    if (m_services.errorAnalytics)
        m_services.errorAnalytics->record(
            ErrorReport{ErrorDomain::integration, ErrorKind::integrationUnexpectedResponse, 0, false, userFacing, {}});
}

// Rebuilds each row, including its up and down flags, which depend on position: of three entries
// the first can only move down, the last only up, and a single entry neither. Each run checks
// every folder on disk.
void WatchedFoldersSettingsViewModel::reload()
{
    const auto &folders = m_services.store.folders();
    std::vector<WatchedFolderRow> rows;
    rows.reserve(size_t(folders.size()));
    for (qsizetype i = 0; i < folders.size(); ++i) {
        const WatchedFolderEntry &entry = folders[i];
        // The values follow the declaration order of WatchedFolderRow, and several neighbours are
        // bools, so a swapped pair would still compile. Without watchers a folder counts as
        // watched, so no row warns about a state nobody can tell.
        rows.push_back({uuidText(entry.id), entry.displayName, entry.folderPath,
                        cleanedSubfolder(entry.customDestinationSubfolder.value_or(QString())).value_or(QString()),
                        entry.enabled, i > 0, i < folders.size() - 1, isListableFolder(entry.folderPath),
                        !m_services.watchers || !m_services.watchers->isUnwatched(entry.id)});
    }
    m_rows = std::move(rows);
    // Reads m_rows, not the local vector, which was emptied by the move above. The id serves as
    // the row's key, so it has to be unique and stay the same across reloads.
    m_folders.setRows(watchedFolderRoles().rows(m_rows, [](const WatchedFolderRow &row) { return row.id; }));
}

void WatchedFoldersSettingsViewModel::setHelperIsInstalled(bool installed)
{
    // Signals only on a real change, so the repeated refreshes from appear() and the switch do not
    // wake QML bindings for nothing. The two setters below work the same way.
    if (m_helperIsInstalled == installed)
        return;
    m_helperIsInstalled = installed;
    Q_EMIT helperIsInstalledChanged();
}

void WatchedFoldersSettingsViewModel::setPendingSpoolCount(int count)
{
    if (m_pendingSpoolCount == count)
        return;
    m_pendingSpoolCount = count;
    Q_EMIT pendingSpoolCountChanged();
}

void WatchedFoldersSettingsViewModel::setHelperError(const QString &text)
{
    if (m_helperError == text)
        return;
    m_helperError = text;
    Q_EMIT helperErrorChanged();
}

} // namespace Corvane

#include "moc_WatchedFoldersSettingsViewModel.cpp"
