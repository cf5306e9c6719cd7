/*
 * Answers the host's menu queries from the tray's current entries and turns its clicks into the
 * tray's signals. No copy of the menu is kept here: each query reads the tray's list anew. Layout,
 * group and single-property queries all build their maps in one shared helper, so an entry has the
 * same properties whichever way it is asked for. Changes travel the other way, from the tray's
 * change signal to the layout signal on the bus.
 */
#include "Platform/Tray/DBusMenuAdaptor.h"

#include "Platform/Tray/StatusNotifierTray.h"

#include <QTimer>

#include <algorithm>

namespace Corvane {

DBusMenuAdaptor::DBusMenuAdaptor(QObject *holder, StatusNotifierTray &tray)
    : QDBusAbstractAdaptor(holder)
    , m_tray(tray)
{
    // The replies carry custom structures that Qt can marshal only once they are registered, so
    // this comes before the holder object is exported.
    registerDBusMenuTypes();
    // Parent 0 is the root, so the host is told that the whole layout is stale, whichever entry
    // changed.
    connect(&m_tray, &StatusNotifierTray::menuChanged, this,
            [this](uint revision) { Q_EMIT LayoutUpdated(revision, 0); });
}

bool DBusMenuAdaptor::exists(int id) const
{
    const auto &menu = m_tray.menu();
    // The root has no TrayMenuItem of its own, so id 0 exists even while the menu is empty.
    return id == 0 || std::any_of(menu.begin(), menu.end(), [id](const TrayMenuItem &item) { return item.id == id; });
}

QVariantMap DBusMenuAdaptor::properties(int id, const QStringList &names) const
{
    QVariantMap all;
    if (id == 0) {
        all.insert(QStringLiteral("children-display"), QStringLiteral("submenu"));
    } else {
        const auto &menu = m_tray.menu();
        const auto item = std::find_if(menu.begin(), menu.end(),
                                       [id](const TrayMenuItem &entry) { return entry.id == id; });
        // An unknown id gives an empty map, just as a known id does when none of the asked names
        // apply; callers that must tell the two apart ask exists() first.
        if (item == menu.end())
            return {};
        // A separator carries only its type and visibility, with no label, enabled state or
        // shortcut.
        if (item->separator) {
            all.insert(QStringLiteral("type"), QStringLiteral("separator"));
        } else {
            // Mnemonics are marked with "_" in this protocol; a literal one is doubled.
            QString label = item->label;
            // "save_as" is sent as "save__as". The replacement works in place, hence the copy of
            // the label above.
            all.insert(QStringLiteral("label"), label.replace(QLatin1Char('_'), QLatin1String("__")));
            all.insert(QStringLiteral("enabled"), item->enabled);
            if (!item->shortcut.isEmpty())
                all.insert(QStringLiteral("shortcut"), QVariant::fromValue(dbusMenuShortcut(item->shortcut)));
        }
        all.insert(QStringLiteral("visible"), true);
    }
    // An empty name list asks for everything; otherwise names the entry does not have are skipped
    // without an error.
    if (names.isEmpty())
        return all;
    QVariantMap chosen;
    for (const QString &name : names) {
        if (all.contains(name))
            chosen.insert(name, all.value(name));
    }
    return chosen;
}

void DBusMenuAdaptor::GetLayout(int parentId, int recursionDepth, const QStringList &propertyNames,
                                const QDBusMessage &message)
{
    DBusMenuLayout layout{parentId, properties(parentId, propertyNames), {}};
    // The entries form a single level, so every nonzero depth gives the same answer: 1 and -1 (no
    // limit) both list them all. Depth 0 asks for the parent alone.
    if (parentId == 0 && recursionDepth != 0) {
        for (const TrayMenuItem &item : m_tray.menu())
            layout.children.append({item.id, properties(item.id, propertyNames), {}});
    }
    // The reply has two values, so it is built by hand; marking it as delayed keeps Qt from
    // sending a reply of its own as well.
    message.setDelayedReply(true);
    m_tray.bus().send(message.createReply({QVariant::fromValue(m_tray.menuRevision()), QVariant::fromValue(layout)}));
}

QList<DBusMenuItemProperties> DBusMenuAdaptor::GetGroupProperties(const QList<int> &ids,
                                                                  const QStringList &propertyNames)
{
    QList<DBusMenuItemProperties> result;
    QList<int> wanted = ids;
    // No ids means every entry of the menu; the root is not added to them.
    if (wanted.isEmpty()) {
        for (const TrayMenuItem &item : m_tray.menu())
            wanted.append(item.id);
    }
    for (const int id : wanted) {
        // Unknown ids are left out, so the result can be shorter than the request.
        if (exists(id))
            result.append({id, properties(id, propertyNames)});
    }
    return result;
}

QDBusVariant DBusMenuAdaptor::GetProperty(int id, const QString &name)
{
    // Passing no names yields the full map, from which the one value is picked.
    return QDBusVariant(properties(id, {}).value(name));
}

// Only "clicked" has an effect. The tray is the context of the timer, so a click still pending
// when the tray is destroyed is dropped.
void DBusMenuAdaptor::Event(int id, const QString &eventId, const QDBusVariant &, uint)
{
    if (eventId != QLatin1String("clicked") || id == 0)
        return;
    const auto &menu = m_tray.menu();
    const auto item = std::find_if(menu.begin(), menu.end(),
                                   [id](const TrayMenuItem &entry) { return entry.id == id; });
    // The host may be showing an older menu, so the click is checked against the current one: an
    // entry that has since gone or been disabled does nothing.
    if (item == menu.end() || item->separator || !item->enabled)
        return;
    // Answered first; the action runs on the next turn of the event loop.
    QTimer::singleShot(0, &m_tray, [tray = &m_tray, id] { Q_EMIT tray->triggered(id); });
}

QList<int> DBusMenuAdaptor::EventGroup(const QList<DBusMenuEvent> &events)
{
    QList<int> idErrors;
    for (const DBusMenuEvent &event : events) {
        // Only unknown ids are reported. A click on a disabled entry is ignored inside Event() and
        // does not count as an error.
        if (!exists(event.id))
            idErrors.append(event.id);
        else
            Event(event.id, event.eventId, event.data, event.timestamp);
    }
    return idErrors;
}

bool DBusMenuAdaptor::AboutToShow(int id)
{
    if (id != 0)
        return false;
    // The owner may rewrite texts that age (times) before the menu opens.
    const uint before = m_tray.menuRevision();
    // Directly connected handlers run before this returns, so a setMenu() made by one shows in the
    // revision. If it was 4 and a handler changes the entries, it is now 5 and the host is told to
    // fetch the layout again.
    Q_EMIT m_tray.aboutToShow();
    return m_tray.menuRevision() != before;
}

void DBusMenuAdaptor::AboutToShowGroup(const QList<int> &ids, const QDBusMessage &message)
{
    QList<int> idErrors;
    QList<int> updatesNeeded;
    for (const int id : ids) {
        if (!exists(id))
            idErrors.append(id);
        else if (AboutToShow(id))
            updatesNeeded.append(id);
    }
    message.setDelayedReply(true);
    m_tray.bus().send(message.createReply({QVariant::fromValue(updatesNeeded), QVariant::fromValue(idErrors)}));
}

} // namespace Corvane

#include "moc_DBusMenuAdaptor.cpp"
