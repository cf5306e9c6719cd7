#include "Corvane/DesignSystem/StudioFrameTick.h"

#include <QCoreApplication>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace Corvane {

namespace {

// One timer per interval, with the ticks it drives.
struct Beat
{
    QTimer timer;
    QList<StudioFrameTick *> ticks;
};

QHash<int, std::shared_ptr<Beat>> &beats()
{
    static QHash<int, std::shared_ptr<Beat>> all;
    return all;
}

// Whether what `tick` moves can be seen: false while the window of the item
// it belongs to is minimised, or shown but not exposed. A tick outside any
// window (a view model's, a test's item never shown) always triggers.
bool onScreen(const StudioFrameTick *tick)
{
    for (const QObject *owner = tick->parent(); owner; owner = owner->parent()) {
        const auto *item = qobject_cast<const QQuickItem *>(owner);
        if (!item)
            continue;
        const QQuickWindow *window = item->window();
        if (!window)
            return true;
        if (window->windowStates().testFlag(Qt::WindowMinimized))
            return false;
        return !window->isVisible() || window->isExposed();
    }
    return true;
}

} // namespace

StudioFrameTick::StudioFrameTick(QObject *parent)
    : QObject(parent)
{
}

StudioFrameTick::~StudioFrameTick()
{
    if (m_running)
        leave();
}

void StudioFrameTick::setRunning(bool running)
{
    if (running == m_running)
        return;
    m_running = running;
    if (running)
        join();
    else
        leave();
    Q_EMIT runningChanged();
}

void StudioFrameTick::setInterval(int milliseconds)
{
    milliseconds = std::max(1, milliseconds);
    if (milliseconds == m_interval)
        return;
    if (m_running)
        leave();
    m_interval = milliseconds;
    if (m_running)
        join();
    Q_EMIT intervalChanged();
}

void StudioFrameTick::join()
{
    std::shared_ptr<Beat> &beat = beats()[m_interval];
    if (!beat) {
        beat = std::make_shared<Beat>();
        beat->timer.setInterval(m_interval);
        // A handler may stop, start or destroy ticks (its own among them):
        // each tick of this round is called once, while it still runs.
        QObject::connect(&beat->timer, &QTimer::timeout, [weak = std::weak_ptr<Beat>(beat)] {
            const std::shared_ptr<Beat> held = weak.lock();
            if (!held)
                return;
            QList<QPointer<StudioFrameTick>> round;
            for (StudioFrameTick *tick : std::as_const(held->ticks))
                round.append(tick);
            for (const QPointer<StudioFrameTick> &tick : std::as_const(round)) {
                if (tick && held->ticks.contains(tick.data()) && onScreen(tick.data()))
                    Q_EMIT tick->triggered();
            }
        });
    }
    beat->ticks.append(this);
    if (!beat->timer.isActive())
        beat->timer.start();
}

void StudioFrameTick::leave()
{
    auto found = beats().find(m_interval);
    if (found == beats().end())
        return;
    (*found)->ticks.removeAll(this);
    if (!(*found)->ticks.isEmpty())
        return;
    std::shared_ptr<Beat> unused = std::move(*found);
    beats().erase(found);
    unused->timer.stop();
    // Its timer may be the one whose tick is being handled: it goes once the
    // event loop is back.
    if (QCoreApplication *application = QCoreApplication::instance())
        QMetaObject::invokeMethod(application, [unused = std::move(unused)] {}, Qt::QueuedConnection);
}

int StudioFrameTick::runningTimers()
{
    return int(std::count_if(beats().cbegin(), beats().cend(),
                             [](const std::shared_ptr<Beat> &beat) { return beat->timer.isActive(); }));
}

} // namespace Corvane
