#pragma once

// The watched-folders pane: the folders of the watched-folder store in the
// user's order (each with its switch, its destination subfolder and whether
// the folder can be read now), adding a folder chosen in the folder dialog or
// typed as a path, removing and moving folders, the editor of a folder's name
// and destination subfolder, and the background-watching switch
// ("watch.folders.runInBackground") that registers the watch helper at log-in.
//
// A path typed by the user is only ever a path: "~" is the home folder, it is
// cleaned ("a/../b" is "b") and must then be absolute and name a folder that
// exists and can be listed; anything else shows why and adds nothing. A
// folder listed already shows that it is. A listed folder that has gone or
// can no longer be read stays listed and says so on its row; so does one
// that is there but not being watched now (its watch ended and has not begun
// again), as the running watchers tell.
//
// The destination subfolder is cleaned on save by the one rule of the vault
// subfolder: trimmed of white space, then of "/", and none when nothing is
// left or any part is "..", so a folder's imports can never leave the vault.
//
// The background switch: turning it on installs the helper's login item,
// off removes it; a failure turns the switch back, keeps the stored value as
// it was and shows the helper's error until the next success, which clears
// it. The two run one after the other on the main thread, so the last change
// is the one in force. The helper's state and the files waiting in its spool
// are read when the pane appears and after each change.

#include "Integrations/WatchFolders/WatchedFolderEntry.h"
#include "Platform/Logging/Logger.h"
#include "Platform/ViewModel/RowListModel.h"
#include "Platform/ViewModel/ViewModel.h"

#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

namespace Corvane {

class CorvaneWatchHelperLifecycleService;
class ErrorAnalytics;
class MultiWatchFolderService;
class UserDefaults;
class WatchFolderStore;
class WatchSpoolReader;

struct WatchedFolderRow
{
    QString id;
    QString displayName;
    QString folderPath;
    // The cleaned destination subfolder; empty for none.
    QString destination;
    bool enabled = true;
    bool canMoveUp = false;
    bool canMoveDown = false;
    // The folder exists and can be listed now.
    bool available = true;
    // Not among the enabled folders that are not being watched now.
    bool watched = true;

    bool operator==(const WatchedFolderRow &) const = default;
};

class WatchedFoldersSettingsViewModel : public Corvane::ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the app")
    Q_PROPERTY(Corvane::RowListModel *folders READ folders CONSTANT FINAL)
    Q_PROPERTY(bool runInBackground READ runInBackground NOTIFY runInBackgroundChanged FINAL)
    Q_PROPERTY(bool helperIsInstalled READ helperIsInstalled NOTIFY helperIsInstalledChanged FINAL)
    Q_PROPERTY(int pendingSpoolCount READ pendingSpoolCount NOTIFY pendingSpoolCountChanged FINAL)
    // The helper's last failure as user text; empty after a success.
    Q_PROPERTY(QString helperError READ helperError NOTIFY helperErrorChanged FINAL)
    // The editor: open while editingId is not empty, with the values to edit.
    Q_PROPERTY(QString editingId READ editingId NOTIFY editingChanged FINAL)
    Q_PROPERTY(QString draftDisplayName READ draftDisplayName NOTIFY editingChanged FINAL)
    Q_PROPERTY(QString draftSubfolder READ draftSubfolder NOTIFY editingChanged FINAL)

public:
    struct Services
    {
        WatchFolderStore &store;
        UserDefaults &defaults;
        // Each may be missing (the pane then only lists and edits folders).
        CorvaneWatchHelperLifecycleService *helper = nullptr;
        WatchSpoolReader *spool = nullptr;
        ErrorAnalytics *errorAnalytics = nullptr;
        // The running watchers, which tell which folders are watched now.
        MultiWatchFolderService *watchers = nullptr;
    };

    explicit WatchedFoldersSettingsViewModel(Services services, QObject *parent = nullptr);
    ~WatchedFoldersSettingsViewModel() override;

    RowListModel *folders() { return &m_folders; }
    const std::vector<WatchedFolderRow> &folderRows() const { return m_rows; }
    bool runInBackground() const;
    bool helperIsInstalled() const { return m_helperIsInstalled; }
    int pendingSpoolCount() const { return m_pendingSpoolCount; }
    QString helperError() const { return m_helperError; }
    QString editingId() const { return m_editingId; }
    QString draftDisplayName() const { return m_draftDisplayName; }
    QString draftSubfolder() const { return m_draftSubfolder; }

    // The pane came on screen: the rows, the helper's state, the spool.
    Q_INVOKABLE void appear();
    Q_INVOKABLE void refreshHelperState();
    // A folder from the folder dialog (an empty URL is a cancelled dialog).
    Q_INVOKABLE bool addFolderURL(const QUrl &folder);
    // A folder path as the user typed it; false (and the reason shown) when
    // it is not added.
    Q_INVOKABLE bool addFolderPath(const QString &typed);
    Q_INVOKABLE void removeFolder(const QString &id);
    Q_INVOKABLE void setEnabled(const QString &id, bool enabled);
    Q_INVOKABLE void moveFolderUp(const QString &id);
    Q_INVOKABLE void moveFolderDown(const QString &id);
    Q_INVOKABLE void showInFileManager(const QString &id);
    Q_INVOKABLE void beginEdit(const QString &id);
    Q_INVOKABLE void cancelEdit();
    // Saves the editor's values and closes it: a name of white space only
    // keeps the stored name; the subfolder is cleaned (see above).
    Q_INVOKABLE void commitEdit(const QString &displayName, const QString &subfolder);
    Q_INVOKABLE void setRunInBackground(bool on);

    // The absolute, cleaned folder a typed path names, or none when it
    // cannot name one (relative, empty).
    static std::optional<QString> folderPathFromTyped(const QString &typed);
    // The stored form of a typed destination subfolder; none for none.
    static std::optional<QString> cleanedSubfolder(const QString &typed);

Q_SIGNALS:
    void runInBackgroundChanged();
    void helperIsInstalledChanged();
    void pendingSpoolCountChanged();
    void helperErrorChanged();
    void editingChanged();

private:
    bool addFolder(const QString &path);
    void reload();
    void setHelperIsInstalled(bool installed);
    void setPendingSpoolCount(int count);
    void setHelperError(const QString &text);
    void report(bool userFacing);
    std::optional<int> indexOf(const QString &id) const;

    Services m_services;
    Logger m_log;
    std::vector<WatchedFolderRow> m_rows;
    RowListModel m_folders;
    bool m_helperIsInstalled = false;
    int m_pendingSpoolCount = 0;
    QString m_helperError;
    QString m_editingId;
    QString m_draftDisplayName;
    QString m_draftSubfolder;
};

} // namespace Corvane
