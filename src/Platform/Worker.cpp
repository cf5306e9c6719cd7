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
    }
};
Q_GLOBAL_STATIC(WorkerPool, sharedWorkerPool)
} // namespace

QThreadPool *workerPool()
{
    return sharedWorkerPool();
}

} // namespace Corvane
