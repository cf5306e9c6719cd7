#pragma once

// The status icon as org.kde.StatusNotifierItem: its identity, title,
// status, icon name and tooltip, the path of its menu, and the host's clicks
// (a primary click becomes the tray's activated()).

#include "Platform/Tray/StatusNotifierToolTip.h"

#include <QDBusAbstractAdaptor>
#include <QDBusObjectPath>

namespace Corvane {

class StatusNotifierTray;

class StatusNotifierItemAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierItem")
    Q_PROPERTY(QString Category READ category)
    Q_PROPERTY(QString Id READ id)
    Q_PROPERTY(QString Title READ title)
    Q_PROPERTY(QString Status READ status)
    Q_PROPERTY(int WindowId READ windowId)
    Q_PROPERTY(QString IconName READ iconName)
    Q_PROPERTY(QString IconThemePath READ iconThemePath)
    Q_PROPERTY(QString OverlayIconName READ overlayIconName)
    Q_PROPERTY(QString AttentionIconName READ attentionIconName)
    Q_PROPERTY(QDBusObjectPath Menu READ menu)
    Q_PROPERTY(bool ItemIsMenu READ itemIsMenu)
    Q_PROPERTY(Corvane::StatusNotifierToolTip ToolTip READ toolTip)

public:
    // `holder` carries the adaptor; `tray` answers; both outlive it.
    StatusNotifierItemAdaptor(QObject *holder, StatusNotifierTray &tray);

    QString category() const { return QStringLiteral("ApplicationStatus"); }
    QString id() const;
    QString title() const;
    QString status() const;
    int windowId() const { return 0; }
    QString iconName() const;
    QString iconThemePath() const;
    QString overlayIconName() const { return {}; }
    QString attentionIconName() const;
    QDBusObjectPath menu() const;
    bool itemIsMenu() const { return false; }
    StatusNotifierToolTip toolTip() const;

public Q_SLOTS:
    void Activate(int x, int y);
    void SecondaryActivate(int x, int y);
    void ContextMenu(int x, int y);
    void Scroll(int delta, const QString &orientation);

Q_SIGNALS:
    void NewTitle();
    void NewIcon();
    void NewAttentionIcon();
    void NewOverlayIcon();
    void NewToolTip();
    void NewStatus(const QString &status);

private:
    StatusNotifierTray &m_tray;
};

} // namespace Corvane
