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

bool showsItemNamed(const QQuickItem &item, const QString &name)
{
    if (!item.isVisible() || item.opacity() <= 0)
        return false;
    if (item.objectName() == name)
        return true;
    const QList<QQuickItem *> children = item.childItems();
    for (const QQuickItem *child : children) {
        if (showsItemNamed(*child, name))
            return true;
    }
    return false;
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
    if (showsItemNamed(*m_window->contentItem(), m_objectName))
        m_shownInScene = true;
}

void FirstFrameMark::frameShown()
{
    if (!m_shownInScene || m_done.exchange(true))
        return;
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
