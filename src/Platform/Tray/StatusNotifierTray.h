#pragma once

// The application's status icon in the desktop's tray: a StatusNotifierItem
// on the session bus whose menu is exported with com.canonical.dbusmenu.
// show() registers it with the session's StatusNotifierWatcher; where no
// watcher runs (no tray on this desktop yet) there is no icon, show() returns
// false and says so in the log. After show() the icon follows the watcher:
// one that starts later (a panel started after the app) or again (a
// restarted panel) is asked to show it. Choosing a menu
// entry emits triggered() with the entry's identifier; a click on the icon
// itself emits activated(); aboutToShow() comes just before the host opens the
// menu. The menu and the icon can change at any time
// (the host is told). Main thread.

#include "Platform/Tray/TrayMenuItem.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>

class QDBusServiceWatcher;

#include <vector>

namespace Corvane {

class DBusMenuAdaptor;
class StatusNotifierItemAdaptor;

class StatusNotifierTray : public QObject
{
    Q_OBJECT

public:
    static constexpr const char *menuPath = "/MenuBar";
    static constexpr const char *itemPath = "/StatusNotifierItem";

    // `id` names the application to the host ("corvane").
    explicit StatusNotifierTray(QString id, QDBusConnection bus = QDBusConnection::sessionBus(),
                                QObject *parent = nullptr);
    ~StatusNotifierTray() override;

    // Exports the icon and asks the watcher to show it; false (logged) when
    // there is no watcher yet (it is shown once one starts) or the icon
    // cannot be exported. The watcher's
    // answer arrives later (registrationFinished; a refusal is logged).
    bool show();
    bool isShown() const { return m_shown; }
    // The item's bus name ("org.kde.StatusNotifierItem-<pid>-<n>"); empty before show().
    QString serviceName() const { return m_serviceName; }

    void setTitle(const QString &title);
    // What the icon says to a screen reader and on hover (the item's
    // tooltip title); the title when empty.
    void setToolTip(const QString &toolTip);
    // An icon name of the desktop's icon theme.
    void setIconName(const QString &iconName);
    // A folder laid out like an icon theme (hicolor/<size>/apps/...) where
    // the host looks for the icon name first: the program's own icons where
    // no system theme holds them (an install in a private prefix, a build).
    void setIconThemePath(const QString &folder) { m_iconThemePath = folder; }
    // The icon asks for attention (a meeting is being recorded, say).
    void setNeedsAttention(bool needsAttention);
    void setMenu(std::vector<TrayMenuItem> items);

    // What the adaptors read.
    QString id() const { return m_id; }
    QString title() const { return m_title; }
    QString toolTip() const { return m_toolTip.isEmpty() ? m_title : m_toolTip; }
    QString iconName() const { return m_iconName; }
    QString iconThemePath() const { return m_iconThemePath; }
    QString status() const;
    const std::vector<TrayMenuItem> &menu() const { return m_menu; }
    uint menuRevision() const { return m_revision; }
    const QDBusConnection &bus() const { return m_bus; }

Q_SIGNALS:
    void registrationFinished(bool accepted);
    void triggered(int id);
    void activated();
    // The host is about to open the menu: a last chance to update it.
    void aboutToShow();
    void menuChanged(uint revision);
    void titleChanged();
    void toolTipChanged();
    void iconChanged();
    void statusChanged(const QString &status);

private:
    void watchForHost();
    bool exportItem();
    void registerWithWatcher();

    QString m_id;
    QDBusConnection m_bus;
    QString m_serviceName;
    bool m_shown = false;
    QDBusServiceWatcher *m_hostWatch = nullptr;
    QString m_title;
    QString m_toolTip;
    QString m_iconName;
    QString m_iconThemePath;
    bool m_needsAttention = false;
    std::vector<TrayMenuItem> m_menu;
    uint m_revision = 1;
};

} // namespace Corvane
