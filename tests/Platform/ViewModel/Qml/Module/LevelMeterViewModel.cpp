/*
 * Copies the newest value of a level stream into the `level` property through a followed task
 * started in the constructor, and runs calibration as a separate action that waits on its own step
 * channel.
 */
#include "LevelMeterViewModel.h"

#include <stdexcept>

namespace Corvane::Testing {

LevelMeterViewModel::LevelMeterViewModel(AsyncChannel<float> levels, AsyncChannel<int> steps, QObject *parent)
    : ViewModel(parent)
    , m_steps(std::move(steps))
{
    follow([this, levels](CancellationToken token) -> QCoro::Task<void> {
        while (true) {
            const auto level = co_await levels.nextNewest(token);
            // Tested before setLevel() touches `this`, which may be gone once the token is
            // cancelled.
            if (!level || token.isCancelled())
                co_return;
            setLevel(*level);
        }
    });
}

void LevelMeterViewModel::calibrate()
{
    run([this, steps = m_steps](CancellationToken token) -> QCoro::Task<void> {
        const auto step = co_await steps.next(token);
        token.throwIfCancelled();
        if (step && *step < 0)
            throw std::runtime_error("Calibration failed");
    });
}

void LevelMeterViewModel::setLevel(double level)
{
    if (qFuzzyCompare(m_level, level))
        return;
    m_level = level;
    Q_EMIT levelChanged();
}

} // namespace Corvane::Testing

#include "moc_LevelMeterViewModel.cpp"
