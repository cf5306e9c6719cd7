#include "Platform/ThreadContext.h"

#include <QMetaObject>

#include <memory>

namespace Corvane {

QObject *threadContext()
{
    // One per thread; destroyed when the thread's storage goes away.
    thread_local std::unique_ptr<QObject> context = std::make_unique<QObject>();
    return context.get();
}

void postTo(QObject *context, std::function<void()> function)
{
    QMetaObject::invokeMethod(context, std::move(function), Qt::QueuedConnection);
}

} // namespace Corvane
