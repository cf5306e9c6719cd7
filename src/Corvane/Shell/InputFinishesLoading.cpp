#include "Corvane/Shell/InputFinishesLoading.h"

#include "Corvane/Shell/HeldPointerInput.h"
#include "Platform/Logging/Logger.h"

#include <QKeyEvent>
#include <QQuickWindow>

namespace Corvane {

InputFinishesLoading::InputFinishesLoading(QQuickItem *parent)
    : QQuickItem(parent)
{
}

InputFinishesLoading::~InputFinishesLoading()
{
    if (m_watched)
        m_watched->removeEventFilter(this);
}

void InputFinishesLoading::setLoading(bool loading)
{
    if (loading == m_loading)
        return;
    m_loading = loading;
    watch(window());
    Q_EMIT loadingChanged();
}

bool InputFinishesLoading::needsTheLoadedView(const QEvent &event)
{
    switch (event.type()) {
    // A key press is offered to the shortcuts first: one that opens a
    // window or a screen finds what it acts on made.
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress: {
        const auto &key = static_cast<const QKeyEvent &>(event);
        // A key held down repeats the shortcut that opened the screen (or
        // types on into a view that its first press finished).
        if (key.isAutoRepeat())
            return false;
        switch (key.key()) {
        // A modifier alone types nothing (it starts a shortcut, or the
        // release of one that opened the screen).
        case Qt::Key_Control:
        case Qt::Key_Shift:
        case Qt::Key_Alt:
        case Qt::Key_AltGr:
        case Qt::Key_Meta:
        case Qt::Key_Super_L:
        case Qt::Key_Super_R:
            return false;
        default:
            return true;
        }
    }
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
        return true;
    default:
        return false;
    }
}

void InputFinishesLoading::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange)
        watch(value.window);
}

bool InputFinishesLoading::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_loading || watched != m_watched || !needsTheLoadedView(*event))
        return false;
    // Finishing the loading may stop the watching: the window is kept first.
    const QPointer<QQuickWindow> window = m_watched;
    // Which input made a view at once, for whoever finds the GUI thread held
    // by it (the key may be a typed character: private).
    static const Logger log = Logger::make(QStringLiteral("InputFinishesLoading"));
    const int key = event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride
        ? static_cast<const QKeyEvent *>(event)->key()
        : 0;
    log.debug(u"Input finishes %1 at once: event %2, key 0x%3", pub(parentItem() ? parentItem()->objectName() : QString()),
              pub(QString::number(int(event->type()))), priv(QString::number(key, 16)));
    Q_EMIT inputArrived();
    // A key goes on now, to what the loading made. A press waits until that
    // is laid out, or it would land on whatever lies under the pointer in
    // the unpolished view.
    if (window && HeldPointerInput::forWindow(window)->hold(*event))
        return true;
    return false;
}

void InputFinishesLoading::watch(QQuickWindow *window)
{
    QQuickWindow *wanted = m_loading ? window : nullptr;
    if (wanted == m_watched)
        return;
    if (m_watched)
        m_watched->removeEventFilter(this);
    m_watched = wanted;
    if (m_watched)
        m_watched->installEventFilter(this);
}

} // namespace Corvane

#include "moc_InputFinishesLoading.cpp"
