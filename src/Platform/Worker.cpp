#include "Platform/Worker.h"

#include <QThread>

#include <algorithm>

namespace Corvane {

namespace {
struct WorkerPool : QThreadPool
{
    WorkerPool()
    {
        setMaxThreadCount(std::max(2, QThread::idealThreadCount()));
        setObjectName(QStringLiteral("CorvaneWorkers"));
        // Work comes in bursts (start-up, an import); a thread idle this long
        // ends, so a window left alone keeps no worker threads.
        setExpiryTimeout(kIdleWorkerExpiryMs);
    }
};
Q_GLOBAL_STATIC(WorkerPool, sharedWorkerPool)
} // namespace

QThreadPool *workerPool()
{
    return sharedWorkerPool();
}

} // namespace Corvane
