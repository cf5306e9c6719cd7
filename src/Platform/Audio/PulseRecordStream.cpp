#include "Platform/Audio/PulseRecordStream.h"

#include "Platform/Audio/PulseContext.h"

#include <pulse/pulseaudio.h>

namespace Corvane {

namespace {

// Only the block size is asked for; the server picks the rest.
pa_buffer_attr bufferFor(std::chrono::milliseconds block, const pa_sample_spec &spec)
{
    pa_buffer_attr attr;
    attr.maxlength = uint32_t(-1);
    attr.tlength = uint32_t(-1);
    attr.prebuf = uint32_t(-1);
    attr.minreq = uint32_t(-1);
    attr.fragsize = uint32_t(pa_usec_to_bytes(pa_usec_t(block.count()) * PA_USEC_PER_MSEC, &spec));
    return attr;
}

} // namespace

PulseRecordStream::PulseRecordStream(std::shared_ptr<PulseContext> context)
    : m_context(std::move(context))
{
}

PulseRecordStream::~PulseRecordStream()
{
    stop();
}

void PulseRecordStream::stateCallback(pa_stream *s, void *userdata)
{
    auto *self = static_cast<PulseRecordStream *>(userdata);
    const pa_stream_state_t state = pa_stream_get_state(s);
    if (state == PA_STREAM_FAILED && !self->m_failureReported && self->m_onFailure) {
        self->m_failureReported = true;
        pa_context *c = pa_stream_get_context(s);
        self->m_onFailure(QStringLiteral("PulseAudio capture stream failed: %1")
                              .arg(QString::fromUtf8(pa_strerror(pa_context_errno(c)))));
    }
    pa_threaded_mainloop_signal(self->m_context->mainloop(), 0);
}

void PulseRecordStream::readCallback(pa_stream *s, size_t, void *userdata)
{
    auto *self = static_cast<PulseRecordStream *>(userdata);
    // What was captured and not yet read, the block about to be read
    // included: the last sample of each block is that much younger than
    // the newest captured sample as the blocks before it are long.
    pa_usec_t unread = 0;
    int negative = 0;
    if (pa_stream_get_latency(s, &unread, &negative) < 0 || negative)
        unread = 0;
    const pa_sample_spec *spec = pa_stream_get_sample_spec(s);
    while (pa_stream_readable_size(s) > 0) {
        const void *data = nullptr;
        size_t bytes = 0;
        if (pa_stream_peek(s, &data, &bytes) < 0)
            return;
        if (bytes == 0)
            break;
        const pa_usec_t length = pa_bytes_to_usec(bytes, spec);
        unread = unread > length ? unread - length : 0;
        // A hole (data == nullptr) carries no samples; drop it like the server does.
        if (data && self->m_onSamples)
            self->m_onSamples(static_cast<const float *>(data), bytes / sizeof(float),
                              std::chrono::microseconds(unread));
        pa_stream_drop(s);
    }
}

bool PulseRecordStream::start(const QString &sourceName, SampleHandler onSamples, FailureHandler onFailure,
                              bool followMoves)
{
    return connect(sourceName, std::nullopt, std::move(onSamples), std::move(onFailure), followMoves);
}

bool PulseRecordStream::startMonitoringSinkInput(uint32_t sinkInputIndex, SampleHandler onSamples,
                                                 FailureHandler onFailure)
{
    // No device: the server takes the monitor of the output the sink input plays on.
    return connect(QString(), sinkInputIndex, std::move(onSamples), std::move(onFailure), /*followMoves=*/false);
}

bool PulseRecordStream::connect(const QString &sourceName, std::optional<uint32_t> sinkInput,
                                SampleHandler onSamples, FailureHandler onFailure, bool followMoves)
{
    stop();
    if (!m_context->ensureConnected()) {
        m_error = m_context->errorString();
        return false;
    }

    PulseContext::Lock lock(m_context->mainloop());
    const pa_sample_spec spec{PA_SAMPLE_FLOAT32LE, uint32_t(kSampleRate), 1};
    m_stream = pa_stream_new(m_context->context(), "Corvane capture", &spec, nullptr);
    if (!m_stream) {
        m_error = QStringLiteral("could not create a PulseAudio capture stream: %1")
                      .arg(QString::fromUtf8(pa_strerror(pa_context_errno(m_context->context()))));
        return false;
    }
    m_onSamples = std::move(onSamples);
    m_onFailure = std::move(onFailure);
    // A failure while connecting is the caller's answer, not a later event.
    m_failureReported = true;
    pa_stream_set_state_callback(m_stream, &PulseRecordStream::stateCallback, this);
    pa_stream_set_read_callback(m_stream, &PulseRecordStream::readCallback, this);
    if (sinkInput && pa_stream_set_monitor_stream(m_stream, *sinkInput) < 0) {
        m_error = QStringLiteral("could not attach the capture stream to playback stream %1: %2")
                      .arg(*sinkInput)
                      .arg(QString::fromUtf8(pa_strerror(pa_context_errno(m_context->context()))));
        release();
        return false;
    }

    // Small blocks keep levels timely and bound what a crash can lose.
    pa_buffer_attr attr = bufferFor(m_block, spec);
    // The server's timing, kept current and carried forward between its
    // updates, tells each block's age even while this process is descheduled.
    auto flags =
        pa_stream_flags_t(PA_STREAM_ADJUST_LATENCY | PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_AUTO_TIMING_UPDATE);
    if (!followMoves)
        flags = pa_stream_flags_t(flags | PA_STREAM_DONT_MOVE);
    const QByteArray device = sourceName.toUtf8();
    if (pa_stream_connect_record(m_stream, sourceName.isEmpty() ? nullptr : device.constData(), &attr, flags) < 0) {
        m_error = QStringLiteral("could not connect the capture stream to '%1': %2")
                      .arg(sourceName, QString::fromUtf8(pa_strerror(pa_context_errno(m_context->context()))));
        release();
        return false;
    }
    // Waiting lets go of the lock: a stop() from another thread may end the
    // stream meanwhile, so the stream is checked again after every wake-up.
    pa_stream *const connecting = m_stream;
    for (;;) {
        if (m_stream != connecting) {
            m_error = QStringLiteral("the capture was stopped while it was connecting");
            return false;
        }
        const pa_stream_state_t state = pa_stream_get_state(m_stream);
        if (state == PA_STREAM_READY)
            break;
        if (!PA_STREAM_IS_GOOD(state)) {
            const QString what = sinkInput ? QStringLiteral("playback stream %1").arg(*sinkInput)
                                 : sourceName.isEmpty() ? QStringLiteral("the default source")
                                                        : sourceName;
            m_error = QStringLiteral("could not start capturing from '%1': %2")
                          .arg(what,
                               QString::fromUtf8(pa_strerror(pa_context_errno(m_context->context()))));
            release();
            return false;
        }
        pa_threaded_mainloop_wait(m_context->mainloop());
    }
    m_failureReported = false;
    m_error.clear();
    return true;
}

void PulseRecordStream::release()
{
    if (!m_stream)
        return;
    pa_stream_set_state_callback(m_stream, nullptr, nullptr);
    pa_stream_set_read_callback(m_stream, nullptr, nullptr);
    if (PA_STREAM_IS_GOOD(pa_stream_get_state(m_stream)))
        pa_stream_disconnect(m_stream);
    pa_stream_unref(m_stream);
    m_stream = nullptr;
    // A start() or setCorked() waiting on another thread wakes up and finds
    // the stream gone (the callbacks that would have woken it are cleared).
    pa_threaded_mainloop_signal(m_context->mainloop(), 0);
}

void PulseRecordStream::stop()
{
    PulseContext::Lock lock(m_context->mainloop());
    if (!m_stream)
        return;
    release();
    m_onSamples = {};
    m_onFailure = {};
}

bool PulseRecordStream::setCorked(bool corked)
{
    PulseContext::Lock lock(m_context->mainloop());
    if (!m_stream || pa_stream_get_state(m_stream) != PA_STREAM_READY)
        return false;
    auto done = [](pa_stream *, int, void *userdata) {
        pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop *>(userdata), 0);
    };
    return m_context->waitFor(pa_stream_cork(m_stream, corked ? 1 : 0, done, m_context->mainloop()));
}

void PulseRecordStream::setBlockDuration(std::chrono::milliseconds duration)
{
    PulseContext::Lock lock(m_context->mainloop());
    if (duration.count() <= 0 || duration == m_block)
        return;
    m_block = duration;
    if (!m_stream || pa_stream_get_state(m_stream) != PA_STREAM_READY)
        return;
    // Nothing waits for the answer: blocks of the old size go on arriving
    // until the server has taken the new one.
    const pa_buffer_attr attr = bufferFor(m_block, *pa_stream_get_sample_spec(m_stream));
    if (pa_operation *operation = pa_stream_set_buffer_attr(m_stream, &attr, nullptr, nullptr))
        pa_operation_unref(operation);
}

bool PulseRecordStream::isActive() const
{
    PulseContext::Lock lock(m_context->mainloop());
    return m_stream && pa_stream_get_state(m_stream) == PA_STREAM_READY;
}

QString PulseRecordStream::deviceName() const
{
    PulseContext::Lock lock(m_context->mainloop());
    if (!m_stream)
        return {};
    const char *name = pa_stream_get_device_name(m_stream);
    return name ? QString::fromUtf8(name) : QString();
}

QString PulseRecordStream::errorString() const
{
    return m_error;
}

} // namespace Corvane
