#pragma once

// The main window's first column: the navigation rows over the shared
// coordinator's selection, Support in the footer, the plus button of the
// people section, and the keyboard shortcuts Ctrl+1 to Ctrl+6 (home, queue,
// transcriptions, dictations, search, askVault). Dictations and askVault are
// behind feature flags: while a flag is off the row is marked coming soon
// and both its row and its shortcut change nothing; the flag is read again at
// the moment of the choice. Every other choice sets the coordinator's
// selection (which clears the detail path when it changes). Main thread.

#include "Corvane/Shell/SidebarDestination.h"
#include "Corvane/Shell/Views/SidebarNavListModel.h"
#include "Platform/Logging/Logger.h"
#include "Platform/ViewModel/ViewModel.h"

#include <QtQml/qqmlregistration.h>

namespace Corvane {

class AppCoordinator;
class UserDefaults;

class SidebarViewModel : public Corvane::ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application")
    Q_PROPERTY(Corvane::SidebarNavListModel *navigationItems READ navigationItems CONSTANT FINAL)
    Q_PROPERTY(QString selectedDestination READ selectedDestination NOTIFY selectedDestinationChanged FINAL)

public:
    // Both must outlive the view model.
    SidebarViewModel(AppCoordinator &coordinator, UserDefaults &defaults, QObject *parent = nullptr);

    SidebarNavListModel *navigationItems() { return &m_items; }
    // The selected destination's case name; empty when nothing is selected.
    QString selectedDestination() const;

    // Chooses a destination by its case name ("home", "search", …); a
    // record-carrying or unknown name does nothing. False when the selection
    // did not change.
    Q_INVOKABLE bool select(const QString &destination);
    // The shortcut Ctrl+`number` (1 to 6).
    Q_INVOKABLE bool selectShortcut(int number);
    // Whether the shortcut's destination is open (its flag, if any, is on).
    Q_INVOKABLE bool isShortcutEnabled(int number) const;
    Q_INVOKABLE void selectSupport();
    Q_INVOKABLE void selectAddPeople();

    bool isGated(SidebarDestination::Case kind) const;

Q_SIGNALS:
    void selectedDestinationChanged();
    // The footer's Settings action.
    void settingsRequested();

private:
    bool choose(SidebarDestination::Case kind);

    AppCoordinator &m_coordinator;
    UserDefaults &m_defaults;
    SidebarNavListModel m_items;
    Logger m_log;
};

} // namespace Corvane
