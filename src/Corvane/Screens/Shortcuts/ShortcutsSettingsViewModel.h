#pragma once

// The shortcuts pane of the settings: the global key chords the app really
// listens for, each row bound to the setting its listener follows, so a
// chord recorded here is the one in force at once (the listener re-installs
// itself when the setting changes). Today that is the dictation chord; a
// feature without a global chord has no row.
//
// A recorded chord needs Ctrl, Alt or Super (one without would take keys away
// from typing everywhere); anything else is refused and nothing is stored.
// A chord is kept only once the settings file holds it: when the file cannot
// be written the previous chord is put back (in force again at once) and the
// pane shows why.
//
// Rows (`shortcuts`): "shortcutId", "title", "description", "chord" (stored
// form), "listening" (false while the feature is switched off, so the chord
// does nothing). They follow writes from elsewhere. Main thread.

#include "Platform/Logging/Logger.h"
#include "Platform/ViewModel/RowListModel.h"
#include "Platform/ViewModel/ViewModel.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

namespace Corvane {

class UserDefaults;

class ShortcutsSettingsViewModel : public Corvane::ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the settings window")
    Q_PROPERTY(Corvane::RowListModel *shortcuts READ shortcuts CONSTANT FINAL)
    // The row whose last key press could not be a global chord; empty when none.
    Q_PROPERTY(QString refusedShortcut READ refusedShortcut NOTIFY refusedShortcutChanged FINAL)

public:
    explicit ShortcutsSettingsViewModel(UserDefaults &defaults, QObject *parent = nullptr);
    ~ShortcutsSettingsViewModel() override;

    RowListModel *shortcuts() { return &m_rows; }
    QString refusedShortcut() const { return m_refused; }

    // Recording starts on a row: clears an earlier refusal and error.
    Q_INVOKABLE void beginRecording(const QString &shortcutId);
    // A key press that forms no chord with Ctrl, Alt or Super.
    Q_INVOKABLE void refuse(const QString &shortcutId);
    // Stores `storageString` as the chord of the row. False when it is
    // refused (unknown row, unreadable or no Ctrl/Alt/Super) or cannot be
    // saved (the previous chord is restored and errorMessage says why).
    Q_INVOKABLE bool record(const QString &shortcutId, const QString &storageString);

Q_SIGNALS:
    void refusedShortcutChanged();

private:
    void refreshRows();
    void setRefused(const QString &shortcutId);

    UserDefaults &m_defaults;
    Logger m_log;
    RowListModel m_rows;
    QString m_refused;
};

} // namespace Corvane
