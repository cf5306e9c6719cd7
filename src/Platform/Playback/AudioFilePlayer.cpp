/*
 * Feeds a PulseAudio playback stream with the samples of an AudioMixRenderer. The server asks for
 * data through writeCallback() on the mainloop's thread; when the renderer runs dry, a drain is
 * started there and onDrained() is queued to the player's own thread to report the end. m_draining
 * is shared by both threads and lets a seek or a stop cancel an end that is still pending. Stream
 * calls from the owner's thread hold the mainloop lock, while the callbacks already run under it
 * and must not take it.
 */
#include "Platform/Playback/AudioFilePlayer.h"

#include "Platform/Audio/PulseContext.h"
#include "Platform/Playback/AudioMixRenderer.h"

#include <QMetaObject>

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <vector>

namespace Corvane {

namespace {

// Mono 32-bit float, so one frame is one 4-byte sample and a second takes 44100 * 4 = 176400
// bytes. writeCallback() relies on this when it divides bytes by sizeof(float).
constexpr pa_sample_spec kSpec{PA_SAMPLE_FLOAT32LE, uint32_t(AudioMixRenderer::kSampleRate), 1};

// Success callback for the cork and flush operations: it wakes the thread waiting on the mainloop
// so that it looks at the operation again.
void signalLoop(pa_stream *, int, void *userdata)
{
    pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop *>(userdata), 0);
}

} // namespace

AudioFilePlayer::AudioFilePlayer(const QStringList &files, std::shared_ptr<PulseContext> context, QObject *parent)
    : QObject(parent)
    , m_renderer(std::make_unique<AudioMixRenderer>(files))
    , m_context(std::move(context))
{
}

AudioFilePlayer::AudioFilePlayer(std::unique_ptr<AudioMixRenderer> renderer, std::shared_ptr<PulseContext> context,
                                 QObject *parent)
    : QObject(parent)
    , m_renderer(std::move(renderer))
    , m_context(std::move(context))
{
}

AudioFilePlayer::~AudioFilePlayer()
{
    // Must happen before the members go, since the stream's callbacks use both m_renderer and
    // m_context.
    closeStream();
}

double AudioFilePlayer::duration() const
{
    return m_renderer->duration();
}
double AudioFilePlayer::rate() const
{
    return m_renderer->rate();
}

double AudioFilePlayer::currentTime() const
{
    double position = m_renderer->renderedPosition();
    // Played to the end, the server holds nothing more: its last latency
    // reading (stale once the stream is drained and corked) says nothing.
    if (m_stream && !m_ended) {
        PulseContext::Lock lock(m_context->mainloop());
        pa_usec_t latency = 0;
        int negative = 0;
        // The latency is in microseconds of playing time, so it is scaled by the rate to get
        // source time: 10.0 s rendered, 0.2 s of latency and rate 1.5 give 10.0 - 0.3 = 9.7 s.
        // Without a reading the rendered position is used as it is.
        if (pa_stream_get_latency(m_stream, &latency, &negative) == 0 && !negative)
            position -= double(latency) / 1e6 * m_renderer->rate();
    }
    return std::clamp(position, 0.0, std::max(0.0, duration()));
}

void AudioFilePlayer::setCurrentTime(double seconds)
{
    // The renderer moves before the flush: data the server asks for after the flush must already
    // come from the new position.
    m_renderer->seek(seconds);
    m_ended = false;
    flushStream();
}

void AudioFilePlayer::setRate(double rate)
{
    m_renderer->setRate(rate);
    // What the server already holds was stretched at the old speed.
    flushStream();
}

bool AudioFilePlayer::play()
{
    // A setCurrentTime() after the end has cleared m_ended, so this branch is skipped and playback
    // starts at the chosen position.
    if (m_ended) {
        // Played to the end: a new play starts over from where we are asked
        // (the caller seeks first), else from the start.
        if (m_renderer->atEnd())
            m_renderer->seek(0);
        m_ended = false;
        flushStream();
    }
    // openStream() has set m_error when it fails.
    if (!m_stream && !openStream())
        return false;
    if (!cork(false)) {
        m_error = QStringLiteral("the audio server did not start playback");
        return false;
    }
    m_playing = true;
    return true;
}

void AudioFilePlayer::pause()
{
    // Corking keeps what the server has buffered, so the next play() goes on with it.
    if (m_stream)
        cork(true);
    m_playing = false;
}

void AudioFilePlayer::stop()
{
    // The renderer keeps its position; a later play() opens a new stream and goes on from there.
    closeStream();
    m_playing = false;
}

// Connects a new corked stream and waits until it is ready. On failure m_error is set and m_stream
// is null again, so the next play() can try anew.
bool AudioFilePlayer::openStream()
{
    if (!m_context->ensureConnected()) {
        m_error = m_context->errorString();
        return false;
    }
    PulseContext::Lock lock(m_context->mainloop());
    m_stream = pa_stream_new(m_context->context(), "Corvane playback", &kSpec, nullptr);
    if (!m_stream) {
        m_error = QString::fromUtf8(pa_strerror(pa_context_errno(m_context->context())));
        return false;
    }
    pa_stream_set_state_callback(m_stream, &AudioFilePlayer::stateCallback, this);
    pa_stream_set_write_callback(m_stream, &AudioFilePlayer::writeCallback, this);
    pa_buffer_attr attr;
    attr.maxlength = uint32_t(-1);
    // 150 ms is 6615 samples, or 26460 bytes. The fields set to uint32_t(-1) leave the choice to
    // the server.
    attr.tlength = uint32_t(pa_usec_to_bytes(150 * PA_USEC_PER_MSEC, &kSpec));
    attr.prebuf = uint32_t(-1);
    attr.minreq = uint32_t(-1);
    attr.fragsize = uint32_t(-1);
    // The two timing flags keep the latency that currentTime() reads up to date without a request
    // each time; the stream starts corked because play() uncorks it.
    const auto flags = pa_stream_flags_t(PA_STREAM_ADJUST_LATENCY | PA_STREAM_INTERPOLATE_TIMING
                                         | PA_STREAM_AUTO_TIMING_UPDATE | PA_STREAM_START_CORKED);
    if (pa_stream_connect_playback(m_stream, nullptr, &attr, flags, nullptr, nullptr) < 0) {
        m_error = QString::fromUtf8(pa_strerror(pa_context_errno(m_context->context())));
        pa_stream_unref(m_stream);
        m_stream = nullptr;
        return false;
    }
    // The wait releases the mainloop lock while it sleeps and stateCallback() ends it. A wake-up
    // may have another cause, so the state is read again each time round.
    for (;;) {
        const pa_stream_state_t state = pa_stream_get_state(m_stream);
        if (state == PA_STREAM_READY)
            return true;
        if (!PA_STREAM_IS_GOOD(state)) {
            m_error = QString::fromUtf8(pa_strerror(pa_context_errno(m_context->context())));
            // Detached first, so that nothing calls back into the player for a stream it has given
            // up.
            pa_stream_set_state_callback(m_stream, nullptr, nullptr);
            pa_stream_set_write_callback(m_stream, nullptr, nullptr);
            pa_stream_unref(m_stream);
            m_stream = nullptr;
            return false;
        }
        pa_threaded_mainloop_wait(m_context->mainloop());
    }
}

void AudioFilePlayer::closeStream()
{
    if (!m_stream)
        return;
    PulseContext::Lock lock(m_context->mainloop());
    // The callbacks go before the disconnect, whose state change would otherwise still reach the
    // player.
    pa_stream_set_state_callback(m_stream, nullptr, nullptr);
    pa_stream_set_write_callback(m_stream, nullptr, nullptr);
    if (PA_STREAM_IS_GOOD(pa_stream_get_state(m_stream)))
        pa_stream_disconnect(m_stream);
    pa_stream_unref(m_stream);
    m_stream = nullptr;
    // Makes an onDrained() that is already queued return without reporting an end.
    m_draining = false;
}

// Needs a non-null m_stream. Returns false when the stream is not ready or the operation fails.
bool AudioFilePlayer::cork(bool corked)
{
    PulseContext::Lock lock(m_context->mainloop());
    if (pa_stream_get_state(m_stream) != PA_STREAM_READY)
        return false;
    const bool ok = m_context->waitFor(pa_stream_cork(m_stream, corked ? 1 : 0, &signalLoop, m_context->mainloop()));
    if (!corked) {
        // A stream that was flushed or ran dry waits for data; ask for it now.
        pa_operation *op = pa_stream_trigger(m_stream, nullptr, nullptr);
        if (op)
            pa_operation_unref(op);
    }
    return ok;
}

void AudioFilePlayer::flushStream()
{
    if (!m_stream)
        return;
    PulseContext::Lock lock(m_context->mainloop());
    if (pa_stream_get_state(m_stream) != PA_STREAM_READY)
        return;
    // Cleared before the flush: while it is set, writeCallback() supplies nothing, and a seek
    // during the drain would be followed by silence.
    m_draining = false;
    m_context->waitFor(pa_stream_flush(m_stream, &signalLoop, m_context->mainloop()));
}

void AudioFilePlayer::stateCallback(pa_stream *, void *userdata)
{
    auto *self = static_cast<AudioFilePlayer *>(userdata);
    pa_threaded_mainloop_signal(self->m_context->mainloop(), 0);
}

void AudioFilePlayer::writeCallback(pa_stream *s, size_t bytes, void *userdata)
{
    auto *self = static_cast<AudioFilePlayer *>(userdata);
    // Once the drain has begun, further requests are left unanswered until a flush or a new stream
    // clears the flag.
    if (self->m_draining)
        return;
    std::vector<float> samples;
    samples.reserve(bytes / sizeof(float));
    self->m_renderer->render(bytes / sizeof(float), samples);
    // Without a free callback PulseAudio copies the data, so the local vector may go at the end of
    // this call.
    if (!samples.empty())
        pa_stream_write(s, samples.data(), samples.size() * sizeof(float), nullptr, 0, PA_SEEK_RELATIVE);
    // If 6615 samples are asked for and 2000 are left, those 2000 are written and the drain
    // begins. atEnd() takes the renderer's lock anew, so a seek made since render() turns it false
    // and no end is announced.
    if (samples.size() < bytes / sizeof(float) && self->m_renderer->atEnd()) {
        // Let the server play what it holds, then report the end once.
        self->m_draining = true;
        // The player outlives its stream (the destructor disconnects it under
        // the lock, cancelling this operation), and the queued call is dropped
        // by Qt if the player is gone by the time it would run.
        auto drained = [](pa_stream *, int success, void *userdata) {
            auto *player = static_cast<AudioFilePlayer *>(userdata);
            if (success)
                QMetaObject::invokeMethod(player, &AudioFilePlayer::onDrained, Qt::QueuedConnection);
        };
        pa_operation *op = pa_stream_drain(s, drained, self);
        if (op)
            pa_operation_unref(op);
    }
}

void AudioFilePlayer::onDrained()
{
    if (!m_draining)
        return; // a seek or stop came in between: not the end any more
    m_draining = false;
    // Set before corking and emitting, so that a slot on finished() which calls play() finds the
    // ended state and starts over.
    m_ended = true;
    m_playing = false;
    if (m_stream)
        cork(true);
    Q_EMIT finished();
}

} // namespace Corvane

#include "moc_AudioFilePlayer.cpp"
