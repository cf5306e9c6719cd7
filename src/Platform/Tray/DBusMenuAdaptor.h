#pragma once

// The status icon's menu as com.canonical.dbusmenu (version 3): a flat list
// of entries under the root (id 0); "clicked" events become the tray's
// triggered(); every change of the menu bumps the revision and is announced
// with LayoutUpdated.

#include "Platform/Tray/DBusMenuTypes.h"

#include <QDBusAbstractAdaptor>
#include <QDBusMessage>
#include <QStringList>

namespace Corvane {

class StatusNotifierTray;

class DBusMenuAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.canonical.dbusmenu")
    Q_PROPERTY(uint Version READ version)
    Q_PROPERTY(QString TextDirection READ textDirection)
    Q_PROPERTY(QString Status READ status)
    Q_PROPERTY(QStringList IconThemePath READ iconThemePath)

public:
    // `holder` carries the adaptor (it is exported at the menu path) and
    // `tray` answers for the menu; both outlive the adaptor.
    DBusMenuAdaptor(QObject *holder, StatusNotifierTray &tray);

    uint version() const { return 3; }
    QString textDirection() const { return QStringLiteral("ltr"); }
    QString status() const { return QStringLiteral("normal"); }
    QStringList iconThemePath() const { return {}; }

public Q_SLOTS:
    // Replies (u revision, (ia{sv}av) layout) itself.
    void GetLayout(int parentId, int recursionDepth, const QStringList &propertyNames, const QDBusMessage &message);
    QList<DBusMenuItemProperties> GetGroupProperties(const QList<int> &ids, const QStringList &propertyNames);
    QDBusVariant GetProperty(int id, const QString &name);
    void Event(int id, const QString &eventId, const QDBusVariant &data, uint timestamp);
    QList<int> EventGroup(const QList<DBusMenuEvent> &events);
    bool AboutToShow(int id);
    // Replies (ai updatesNeeded, ai idErrors) itself.
    void AboutToShowGroup(const QList<int> &ids, const QDBusMessage &message);

Q_SIGNALS:
    void LayoutUpdated(uint revision, int parent);
    void ItemActivationRequested(int id, uint timestamp);

private:
    QVariantMap properties(int id, const QStringList &names) const;
    bool exists(int id) const;

    StatusNotifierTray &m_tray;
};

} // namespace Corvane
