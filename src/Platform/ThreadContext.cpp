#include "Platform/ThreadContext.h"

#include <QMetaObject>

#include <mutex>

namespace Corvane {

// What the thread and every poster share: the object while it lives, read and
// cleared under the lock, so a post either reaches a live object's queue (and
// is dropped with the object's other queued calls) or is refused.
struct ThreadContext::Guard
{
    std::mutex mutex;
    QObject *object = nullptr;
    QThread *thread = nullptr;
};

namespace {

struct ThreadStorage
{
    ThreadStorage()
        : object(std::make_unique<QObject>())
        , guard(std::make_shared<ThreadContext::Guard>())
    {
        guard->object = object.get();
        guard->thread = QThread::currentThread();
    }

    ~ThreadStorage()
    {
        {
            std::lock_guard lock(guard->mutex);
            guard->object = nullptr;
        }
        // Outside the lock: the object's end takes its thread's event queue,
        // which a poster holding the lock may be waiting for.
        object.reset();
    }

    std::unique_ptr<QObject> object;
    std::shared_ptr<ThreadContext::Guard> guard;
};

ThreadStorage &threadStorage()
{
    // One per thread; destroyed when the thread's storage goes away.
    thread_local ThreadStorage storage;
    return storage;
}

} // namespace

ThreadContext ThreadContext::current()
{
    return ThreadContext(threadStorage().guard);
}

QThread *ThreadContext::thread() const
{
    return m_guard ? m_guard->thread : nullptr;
}

bool ThreadContext::isAlive() const
{
    if (!m_guard)
        return false;
    std::lock_guard lock(m_guard->mutex);
    return m_guard->object != nullptr;
}

bool ThreadContext::post(std::function<void()> function) const
{
    if (!m_guard)
        return false;
    std::lock_guard lock(m_guard->mutex);
    if (!m_guard->object)
        return false;
    QMetaObject::invokeMethod(m_guard->object, std::move(function), Qt::QueuedConnection);
    return true;
}

QObject *threadContext()
{
    return threadStorage().object.get();
}

void postTo(const ThreadContext &context, std::function<void()> function)
{
    context.post(std::move(function));
}

void postTo(QObject *context, std::function<void()> function)
{
    QMetaObject::invokeMethod(context, std::move(function), Qt::QueuedConnection);
}

} // namespace Corvane
