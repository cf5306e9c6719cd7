#pragma once

// A view model for the base's tests: each action waits for a step the test
// sends through `steps`, then does what the test asked.

#include "Platform/AsyncChannel.h"
#include "Platform/ViewModel/ViewModel.h"

#include <functional>
#include <memory>
#include <stdexcept>

namespace Corvane::Testing {

class ProbeViewModel : public Corvane::ViewModel
{
    Q_OBJECT

public:
    using ViewModel::ViewModel;

    AsyncChannel<int> steps;
    // Outlives the view model: what its work saw after it went away.
    std::shared_ptr<int> cancelledWork = std::make_shared<int>(0);
    int finishedWork = 0;

    // Waits for one step, then runs `then` (which may throw).
    void act(std::function<void()> then = {}) { run(work(std::move(then))); }
    void actInBackground(std::function<void()> then = {}) { follow(work(std::move(then))); }

    // Work that fails before it has made its task.
    void actThrowingAtOnce()
    {
        run([](CancellationToken) -> QCoro::Task<void> { throw std::runtime_error("could not begin"); });
    }

    using ViewModel::lifetime;

private:
    Work work(std::function<void()> then)
    {
        return [this, then, channel = steps, cancelled = cancelledWork](CancellationToken token) -> QCoro::Task<void> {
            (void)co_await channel.next(token);
            if (token.isCancelled()) {
                ++*cancelled; // `this` may be gone: only what the work holds itself
                co_return;
            }
            ++finishedWork;
            if (then)
                then();
        };
    }
};

} // namespace Corvane::Testing
