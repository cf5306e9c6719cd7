#pragma once

// Keeps every thread of the app's worker pool (runOnWorker) busy until
// release() (or destruction), so that work handed to a worker meanwhile waits
// in the pool's queue: a test can act while that work is surely not done, with
// no timing involved, and then let it run.
//
//   WorkerPoolHold hold;
//   ASSERT_TRUE(hold.isHolding());
//   viewModel->reload();            // its worker part waits
//   ...
//   hold.release();

#include "Platform/Worker.h"

#include <QSemaphore>
#include <QThreadPool>

#include <memory>

namespace Corvane::Testing {

class WorkerPoolHold
{
public:
    explicit WorkerPoolHold(QThreadPool *pool = workerPool())
        : m_pool(pool)
        , m_threads(pool->maxThreadCount())
        , m_state(std::make_shared<State>())
    {
        for (int i = 0; i < m_threads; ++i) {
            m_pool->start([state = m_state] {
                state->started.release();
                state->gate.acquire();
            });
        }
        // The pool may be finishing earlier work first: that is a wait for a
        // state, not a timing (the bound only keeps a broken pool from hanging).
        m_holding = m_state->started.tryAcquire(m_threads, 60000);
    }
    ~WorkerPoolHold() { release(); }
    WorkerPoolHold(const WorkerPoolHold &) = delete;
    WorkerPoolHold &operator=(const WorkerPoolHold &) = delete;

    // Whether every thread of the pool is held.
    bool isHolding() const { return m_holding; }

    void release()
    {
        if (m_released)
            return;
        m_released = true;
        m_state->gate.release(m_threads);
    }

private:
    struct State
    {
        QSemaphore started;
        QSemaphore gate;
    };
    QThreadPool *m_pool;
    int m_threads;
    std::shared_ptr<State> m_state;
    bool m_holding = false;
    bool m_released = false;
};

} // namespace Corvane::Testing
