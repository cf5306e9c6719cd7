#include "Recording/InputLevelMeter.h"

#include "Platform/Audio/PulseRecordStream.h"
#include "Platform/Logging/Logger.h"
#include "Platform/Worker.h"

#include <QPointer>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace Corvane {

namespace {

constexpr double kFloorDecibels = -60.0;

Logger meterLog()
{
    static const Logger instance = Logger::make(QStringLiteral("InputLevelMeter"));
    return instance;
}

} // namespace

// What the stream's handler on the PulseAudio thread shares with the meter.
struct InputLevelMeter::Capture
{
    explicit Capture(std::shared_ptr<PulseContext> context)
        : stream(std::move(context))
    {
    }
    PulseRecordStream stream;
    std::mutex mutex;
    double sumOfSquares = 0;
    qint64 count = 0;
};

InputLevelMeter::InputLevelMeter(std::shared_ptr<PulseContext> context, std::chrono::milliseconds interval,
                                 QObject *parent)
    : QObject(parent)
    , m_context(std::move(context))
{
    m_timer.setInterval(interval);
    connect(&m_timer, &QTimer::timeout, this, &InputLevelMeter::sample);
}

InputLevelMeter::~InputLevelMeter()
{
    stop();
}

double InputLevelMeter::fraction(double sumOfSquares, qint64 count)
{
    if (count <= 0 || sumOfSquares <= 0)
        return 0;
    const double decibels = 10.0 * std::log10(sumOfSquares / double(count));
    return std::clamp((decibels - kFloorDecibels) / -kFloorDecibels, 0.0, 1.0);
}

void InputLevelMeter::watch(const QString &sourceName)
{
    stop();
    m_sourceName = sourceName;
    if (!m_context)
        return;
    [[maybe_unused]] auto connecting = open(QPointer(this), ++m_generation, std::make_shared<Capture>(m_context),
                                            sourceName);
}

QCoro::Task<void> InputLevelMeter::open(QPointer<InputLevelMeter> self, quint64 generation,
                                        std::shared_ptr<Capture> capture, QString sourceName)
{
    // The handlers hold the capture weakly: they run on the PulseAudio
    // thread until stop() returns, and nothing of the meter is touched there.
    std::weak_ptr<Capture> weak = capture;
    auto onSamples = [weak](const float *samples, size_t count, std::chrono::microseconds) {
        const auto shared = weak.lock();
        if (!shared)
            return;
        double sum = 0;
        for (size_t i = 0; i < count; ++i)
            sum += double(samples[i]) * double(samples[i]);
        std::lock_guard lock(shared->mutex);
        shared->sumOfSquares += sum;
        shared->count += qint64(count);
    };
    auto starting = runOnWorker([capture, sourceName, onSamples = std::move(onSamples)]() mutable {
        return capture->stream.start(
            sourceName, std::move(onSamples), [](const QString &) {}, false);
    });
    const bool started = co_await std::move(starting);
    if (!self || self->m_generation != generation) {
        // Another source was chosen, or the meter went, while connecting.
        capture->stream.stop();
        co_return;
    }
    if (!started) {
        meterLog().error(u"Level meter could not open %1: %2", pub(sourceName), pub(capture->stream.errorString()));
        co_return;
    }
    self->m_capture = std::move(capture);
    self->m_timer.start();
    Q_EMIT self->activeChanged();
}

void InputLevelMeter::stop()
{
    ++m_generation;
    m_timer.stop();
    if (m_capture) {
        // Stopping waits for the server; the handlers are gone when it returns.
        m_capture->stream.stop();
        m_capture.reset();
        Q_EMIT activeChanged();
    }
    setLevel(0);
}

void InputLevelMeter::sample()
{
    if (!m_capture)
        return;
    double sum = 0;
    qint64 count = 0;
    {
        std::lock_guard lock(m_capture->mutex);
        sum = std::exchange(m_capture->sumOfSquares, 0.0);
        count = std::exchange(m_capture->count, 0);
    }
    setLevel(fraction(sum, count));
}

void InputLevelMeter::setLevel(double level)
{
    if (level == m_level)
        return;
    m_level = level;
    Q_EMIT levelChanged();
}

} // namespace Corvane

#include "moc_InputLevelMeter.cpp"
