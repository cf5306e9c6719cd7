#pragma once

// The shortcuts pane of the settings. First the scripts the app ships for
// the command line and the session bus (BundledShortcut), each opened with
// the desktop's default application for it. Then the global key chords the
// app really listens for (Start / Stop Recording, dictation, quick dictate,
// live captions), each row bound to the setting its listener follows, so a
// chord recorded here is the one in force at once (the listener re-installs
// itself when the setting changes).
//
// A recorded chord needs Ctrl, Alt or Super (one without would take keys away
// from typing everywhere); anything else is refused and nothing is stored.
// A chord is kept only once the settings file holds it: when the file cannot
// be written the previous chord is put back (in force again at once) and the
// pane shows why.
//
// Scripts (`appShortcuts`): "shortcutId", "title", "summary", "fileUrl".
// Rows (`shortcuts`): "shortcutId", "title", "description", "chord" (stored
// form), "listening" (false while the feature is switched off, so the chord
// does nothing). They follow writes from elsewhere. Main thread.

#include "Corvane/Screens/Shortcuts/BundledShortcut.h"
#include "Platform/Logging/Logger.h"
#include "Platform/ViewModel/RowListModel.h"
#include "Platform/ViewModel/ViewModel.h"

#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <vector>

namespace Corvane {

class UserDefaults;

class ShortcutsSettingsViewModel : public Corvane::ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the settings window")
    Q_PROPERTY(Corvane::RowListModel *shortcuts READ shortcuts CONSTANT FINAL)
    Q_PROPERTY(Corvane::RowListModel *appShortcuts READ appShortcuts CONSTANT FINAL)
    // The row whose last key press could not be a global chord; empty when none.
    Q_PROPERTY(QString refusedShortcut READ refusedShortcut NOTIFY refusedShortcutChanged FINAL)

public:
    // Where the shipped scripts are and how a file is opened; none: no scripts.
    struct AppShortcuts
    {
        QString folder;
        std::function<void(const QUrl &)> openUrl;
    };

    explicit ShortcutsSettingsViewModel(UserDefaults &defaults, AppShortcuts appShortcuts = {},
                                        QObject *parent = nullptr);
    ~ShortcutsSettingsViewModel() override;

    RowListModel *shortcuts() { return &m_rows; }
    RowListModel *appShortcuts() { return &m_appShortcutRows; }
    QString refusedShortcut() const { return m_refused; }

    // Recording starts on a row: clears an earlier refusal and error.
    Q_INVOKABLE void beginRecording(const QString &shortcutId);
    // A key press that forms no chord with Ctrl, Alt or Super.
    Q_INVOKABLE void refuse(const QString &shortcutId);
    // Stores `storageString` as the chord of the row. False when it is
    // refused (unknown row, unreadable or no Ctrl/Alt/Super) or cannot be
    // saved (the previous chord is restored and errorMessage says why).
    Q_INVOKABLE bool record(const QString &shortcutId, const QString &storageString);
    // Opens the script with the desktop's default application; false for an
    // unknown script.
    Q_INVOKABLE bool openAppShortcut(const QString &shortcutId);

Q_SIGNALS:
    void refusedShortcutChanged();

private:
    void refreshRows();
    void setRefused(const QString &shortcutId);

    UserDefaults &m_defaults;
    Logger m_log;
    RowListModel m_rows;
    RowListModel m_appShortcutRows;
    std::vector<BundledShortcut> m_appShortcuts;
    std::function<void(const QUrl &)> m_openUrl;
    QString m_refused;
};

} // namespace Corvane
