#include "Corvane/App/FirstFrameMark.h"

#include "Platform/Logging/Logger.h"

#include <QQuickItem>
#include <QQuickWindow>

namespace Corvane {

namespace {

const Logger &startupLog()
{
    static const Logger log = Logger::make(QStringLiteral("Startup"));
    return log;
}

const QQuickItem *shownItemNamed(const QQuickItem &item, const QString &name)
{
    if (!item.isVisible() || item.opacity() <= 0)
        return nullptr;
    if (item.objectName() == name)
        return &item;
    const QList<QQuickItem *> children = item.childItems();
    for (const QQuickItem *child : children) {
        if (const QQuickItem *found = shownItemNamed(*child, name))
            return found;
    }
    return nullptr;
}

} // namespace

FirstFrameMark::FirstFrameMark(QQuickWindow &window, QString objectName, QObject *parent)
    : QObject(parent)
    , m_window(&window)
    , m_objectName(std::move(objectName))
{
    if (!startupLog().loggingCategory().isDebugEnabled())
        return;
    start();
    // A window closed and opened again is waited for again: the line then
    // comes with the first frame after it is back.
    connect(&window, &QWindow::visibleChanged, this, [this](bool shown) {
        if (shown && m_done)
            start();
    });
}

void FirstFrameMark::start()
{
    stop();
    m_shownInScene = false;
    m_done = false;
    // Both run on the render thread where there is one; while the scene is
    // synchronised the GUI thread waits, so its items can be read then.
    m_sync = connect(m_window, &QQuickWindow::afterSynchronizing, this, [this] { checkScene(); },
                     Qt::DirectConnection);
    m_swap = connect(m_window, &QQuickWindow::frameSwapped, this, [this] { frameShown(); }, Qt::DirectConnection);
}

QStringList FirstFrameMark::requestedNames()
{
    return qEnvironmentVariable("CORVANE_FRAME_MARKS").split(QLatin1Char(','), Qt::SkipEmptyParts);
}

FirstFrameMark::~FirstFrameMark()
{
    stop();
}

void FirstFrameMark::checkScene()
{
    if (m_done || m_shownInScene || !m_window)
        return;
    if (const QQuickItem *item = shownItemNamed(*m_window->contentItem(), m_objectName)) {
        m_place = item->mapRectToScene(item->boundingRect()).toAlignedRect();
        m_shownInScene = true;
    }
}

void FirstFrameMark::frameShown()
{
    if (!m_shownInScene || m_done.exchange(true))
        return;
    // Where it stood first, so that a driver clicks the item itself rather
    // than a point measured from a screenshot.
    startupLog().debug(u"Placed %1 at %2,%3 %4x%5", pub(m_objectName), pub(m_place.x()), pub(m_place.y()),
                       pub(m_place.width()), pub(m_place.height()));
    startupLog().debug(u"First frame showing %1", pub(m_objectName));
    // Unless the window was shown again meanwhile (and waits anew).
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_done)
                stop();
        },
        Qt::QueuedConnection);
}

void FirstFrameMark::stop()
{
    disconnect(m_sync);
    disconnect(m_swap);
}

} // namespace Corvane

#include "moc_FirstFrameMark.cpp"
