#include "Platform/CancellableSleep.h"

#include <QTimer>

#include <QCoroTimer>

namespace Corvane {

QCoro::Task<void> cancellableSleep(std::chrono::milliseconds interval, CancellationToken token)
{
    token.throwIfCancelled();
    if (interval <= std::chrono::milliseconds::zero())
        co_return;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    timer.start(interval);
    // Cancelling wakes the sleep at once, from whichever thread cancels; the
    // wake-up is queued to the timer, so it dies with it when the sleep ended.
    const CancellationRegistration registration = token.onCancelled([timer = &timer] {
        QMetaObject::invokeMethod(
            timer,
            [timer] {
                if (timer->isActive())
                    timer->start(0);
            },
            Qt::QueuedConnection);
    });
    if (timer.isActive())
        co_await qCoro(timer).waitForTimeout();
    token.throwIfCancelled();
}

} // namespace Corvane
