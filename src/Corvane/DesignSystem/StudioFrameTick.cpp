#include "Corvane/DesignSystem/StudioFrameTick.h"

#include "Corvane/DesignSystem/StudioWindowOnScreen.h"

#include <QCoreApplication>
#include <QHash>
#include <QList>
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

} // namespace

StudioFrameTick::StudioFrameTick(QObject *parent)
    : QObject(parent)
{
}

StudioFrameTick::~StudioFrameTick()
{
    if (m_ticking)
        leave();
}

void StudioFrameTick::setRunning(bool running)
{
    if (running == m_running)
        return;
    m_running = running;
    if (running)
        follow();
    else
        unfollow();
    reconsider();
    Q_EMIT runningChanged();
}

void StudioFrameTick::setInterval(int milliseconds)
{
    milliseconds = std::max(1, milliseconds);
    if (milliseconds == m_interval)
        return;
    if (m_ticking)
        leave();
    m_interval = milliseconds;
    if (m_ticking)
        join();
    Q_EMIT intervalChanged();
}

void StudioFrameTick::follow()
{
    // The item the tick belongs to, as one declared in QML does (maybe
    // through a plain object between them); its window may come later.
    for (QObject *owner = parent(); owner; owner = owner->parent()) {
        if (auto *item = qobject_cast<QQuickItem *>(owner)) {
            m_item = item;
            break;
        }
    }
    if (!m_item)
        return;
    m_itemWindow = connect(m_item, &QQuickItem::windowChanged, this, [this](QQuickWindow *window) {
        followWindow(window);
        reconsider();
    });
    followWindow(m_item->window());
}

void StudioFrameTick::unfollow()
{
    disconnect(m_itemWindow);
    followWindow(nullptr);
    m_item = nullptr;
}

void StudioFrameTick::followWindow(QQuickWindow *window)
{
    if (window == m_window)
        return;
    disconnect(m_windowOnScreen);
    m_window = window;
    if (StudioWindowOnScreen *watch = StudioWindowOnScreen::of(window)) {
        m_windowOnScreen = connect(watch, &StudioWindowOnScreen::onScreenChanged, this,
                                   [this](bool onScreen) { reconsider(onScreen); });
    }
}

void StudioFrameTick::reconsider(bool caughtUp)
{
    const StudioWindowOnScreen *watch = m_window ? StudioWindowOnScreen::of(m_window) : nullptr;
    const bool ticking = m_running && (!watch || watch->isOnScreen());
    if (ticking == m_ticking)
        return;
    m_ticking = ticking;
    if (ticking)
        join();
    else
        leave();
    Q_EMIT tickingChanged();
    // What it moves has stood still while it could not be seen: brought up
    // to date before the window draws again.
    if (ticking && caughtUp)
        Q_EMIT triggered();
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
                if (tick && held->ticks.contains(tick.data()))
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

#include "moc_StudioFrameTick.cpp"
