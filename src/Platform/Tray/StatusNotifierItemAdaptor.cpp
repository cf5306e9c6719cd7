/*
 * Presents the tray's state to the host as bus properties and passes its primary click back.
 * Values are read from the tray at each request, so the signals only need to say that something
 * changed. The status signal is the exception and carries the new text itself.
 */
#include "Platform/Tray/StatusNotifierItemAdaptor.h"

#include "Platform/Tray/StatusNotifierTray.h"

#include <QTimer>

namespace Corvane {

StatusNotifierItemAdaptor::StatusNotifierItemAdaptor(QObject *holder, StatusNotifierTray &tray)
    : QDBusAbstractAdaptor(holder)
    , m_tray(tray)
{
    connect(&m_tray, &StatusNotifierTray::titleChanged, this, &StatusNotifierItemAdaptor::NewTitle);
    // The attention icon is the same as the normal one, so a change of name has to announce both.
    connect(&m_tray, &StatusNotifierTray::iconChanged, this, [this] {
        Q_EMIT NewIcon();
        Q_EMIT NewAttentionIcon();
    });
    connect(&m_tray, &StatusNotifierTray::statusChanged, this, &StatusNotifierItemAdaptor::NewStatus);
    connect(&m_tray, &StatusNotifierTray::toolTipChanged, this, &StatusNotifierItemAdaptor::NewToolTip);
    // Needed before the host can read the ToolTip property, which is a custom structure.
    registerStatusNotifierToolTip();
}

QString StatusNotifierItemAdaptor::id() const
{
    return m_tray.id();
}

QString StatusNotifierItemAdaptor::title() const
{
    return m_tray.title();
}

QString StatusNotifierItemAdaptor::status() const
{
    return m_tray.status();
}

QString StatusNotifierItemAdaptor::iconName() const
{
    return m_tray.iconName();
}

QString StatusNotifierItemAdaptor::iconThemePath() const
{
    return m_tray.iconThemePath();
}

QString StatusNotifierItemAdaptor::attentionIconName() const
{
    return m_tray.iconName();
}

StatusNotifierToolTip StatusNotifierItemAdaptor::toolTip() const
{
    // The hover text goes into the title field, where the tray has already put its own title if no
    // tooltip was set; the description stays empty.
    return {m_tray.iconName(), m_tray.toolTip(), {}};
}

QDBusObjectPath StatusNotifierItemAdaptor::menu() const
{
    return QDBusObjectPath(QString::fromLatin1(StatusNotifierTray::menuPath));
}

// The position is ignored. The signal waits for the next turn of the event loop, so the host's
// call is answered before any handler runs.
void StatusNotifierItemAdaptor::Activate(int, int)
{
    QTimer::singleShot(0, &m_tray, [tray = &m_tray] { Q_EMIT tray->activated(); });
}

// Left without effect, but still a slot, so the host's call gets a normal reply instead of an
// unknown-method error.
void StatusNotifierItemAdaptor::SecondaryActivate(int, int)
{
}

void StatusNotifierItemAdaptor::ContextMenu(int, int)
{
}

void StatusNotifierItemAdaptor::Scroll(int, const QString &)
{
}

} // namespace Corvane

#include "moc_StatusNotifierItemAdaptor.cpp"
