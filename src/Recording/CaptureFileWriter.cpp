#include "Recording/CaptureFileWriter.h"

#include <QCoroFuture>
#include <QMetaObject>
#include <QPromise>
#include <QThread>

#include <algorithm>
#include <utility>
#include <vector>

namespace Corvane {

CaptureFileWriter::CaptureFileWriter(const QString &threadName)
    : m_thread(std::make_unique<QThread>())
{
    m_thread->setObjectName(threadName);
    m_worker = new QObject;
    m_worker->moveToThread(m_thread.get());
    QObject::connect(m_thread.get(), &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread->start();
}

CaptureFileWriter::~CaptureFileWriter()
{
    m_closing = true;
    handOver();
    // Everything queued is written first; the file is then finished so that a
    // capture torn down without a stop still leaves a complete file. This
    // waits for it: quitting the thread alone would drop what is queued.
    QMetaObject::invokeMethod(
        m_worker, [this] { m_writer.finish(); }, Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
}

bool CaptureFileWriter::open(const QString &path, const AacFileWriter::Options &options)
{
    m_path = path;
    m_sampleRate = options.sampleRate;
    // Encoded as it is captured, for as long as the capture runs: the
    // encoder's quick allocation keeps a recording's cost low.
    AacFileWriter::Options live = options;
    live.quickEncoding = true;
    if (!m_writer.open(path, live)) {
        m_error = m_writer.errorString();
        return false;
    }
    return true;
}

double CaptureFileWriter::secondsAccepted() const
{
    return double(m_accepted.load()) / double(m_sampleRate);
}

void CaptureFileWriter::append(const float *samples, size_t count)
{
    if (m_closing || count == 0)
        return;
    m_accepted += int64_t(count);
    std::lock_guard lock(m_batchMutex);
    m_batch.insert(m_batch.end(), samples, samples + count);
    const auto batch = std::size_t(int64_t(m_sampleRate) * kBatch.count() / 1000);
    if (!m_handedAny || m_batch.size() >= batch)
        handOverLocked();
}

void CaptureFileWriter::handOver()
{
    std::lock_guard lock(m_batchMutex);
    handOverLocked();
}

void CaptureFileWriter::handOverLocked()
{
    if (m_batch.empty())
        return;
    m_handedAny = true;
    std::vector<float> chunk = std::exchange(m_batch, {});
    QMetaObject::invokeMethod(
        m_worker,
        [this, chunk = std::move(chunk)] {
            if (!m_signalledFirst) {
                m_signalledFirst = true;
                if (m_onFirstSamples)
                    m_onFirstSamples();
            }
            if (m_writer.isOpen())
                m_writer.write(chunk.data(), chunk.size());
        },
        Qt::QueuedConnection);
}

void CaptureFileWriter::startTimeline(std::optional<QElapsedTimer> since)
{
    std::lock_guard lock(m_clockMutex);
    m_clockBase = m_accepted.load();
    if (since && since->isValid())
        m_clock = *since;
    else
        m_clock.start();
    m_startedEarly = since.has_value();
    m_clockRunning = true;
}

void CaptureFileWriter::pauseTimeline(std::optional<QElapsedTimer> at)
{
    std::lock_guard lock(m_clockMutex);
    if (!m_clockRunning)
        return;
    m_startedEarly = false;
    fillGapLocked(at && at->isValid() ? samplesAtLocked(*at) : expectedSamplesLocked(), 0);
    m_clockRunning = false;
    // Nothing more comes for a while: what was gathered reaches the file now.
    handOver();
}

void CaptureFileWriter::appendLive(const float *samples, size_t count, std::chrono::microseconds age)
{
    std::lock_guard lock(m_clockMutex);
    // Paused: the stream has not stopped sending yet, and what it sends
    // belongs to the time left out.
    if (!m_clockRunning)
        return;
    // These samples end `age` ago: anything before them that never came is
    // silence.
    const int64_t tolerated =
        std::exchange(m_startedEarly, false) ? 0 : int64_t(kMaxDeliveryLagSeconds * m_sampleRate);
    fillGapLocked(expectedSamplesLocked(age) - int64_t(count), tolerated);
    append(samples, count);
}

int64_t CaptureFileWriter::expectedSamplesLocked(std::chrono::microseconds age) const
{
    const int64_t elapsed = std::max<int64_t>(0, m_clock.nsecsElapsed() - age.count() * 1000);
    return m_clockBase + elapsed * m_sampleRate / 1000000000;
}

int64_t CaptureFileWriter::samplesAtLocked(const QElapsedTimer &at) const
{
    // A moment before the clock (re)started adds nothing.
    const int64_t elapsed = std::max<int64_t>(0, m_clock.nsecsElapsed() - at.nsecsElapsed());
    return m_clockBase + elapsed * m_sampleRate / 1000000000;
}

void CaptureFileWriter::fillGapLocked(int64_t expectedSamples, int64_t tolerated)
{
    const int64_t gap = expectedSamples - m_accepted.load();
    if (gap <= tolerated)
        return;
    const std::vector<float> silence(std::size_t(gap), 0.0f);
    append(silence.data(), silence.size());
}

QCoro::Task<bool> CaptureFileWriter::finalize()
{
    m_closing = true;
    handOver();
    auto promise = std::make_shared<QPromise<std::pair<bool, QString>>>();
    QFuture<std::pair<bool, QString>> done = promise->future();
    promise->start();
    QMetaObject::invokeMethod(
        m_worker,
        [this, promise] {
            const bool ok = m_writer.finish();
            promise->addResult(std::make_pair(ok, ok ? QString() : m_writer.errorString()));
            promise->finish();
        },
        Qt::QueuedConnection);
    const auto [ok, error] = co_await done;
    if (!ok)
        m_error = error;
    co_return ok;
}

QString CaptureFileWriter::errorString() const
{
    return m_error;
}

} // namespace Corvane
