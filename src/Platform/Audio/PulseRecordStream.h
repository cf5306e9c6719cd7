#pragma once

#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

struct pa_stream;

namespace Corvane {

class PulseContext;

// A capture from one source as 32-bit float mono at a fixed rate: the server
// resamples and downmixes, so every consumer sees the same format whatever
// the device delivers. Samples and failures are reported on the PulseAudio
// thread; the handlers must be quick and must not call back into the stream.
//
// Each block of samples comes with its age: how long before the handler is
// called its last sample was captured, as the server's timing tells it. A
// busy machine delays delivery without losing audio (the server holds it),
// so a consumer that places samples on a clock places them by their age,
// not by when they happen to arrive. Zero while the server has not yet told
// the stream's timing.
//
// The calls may come from different threads (a recorder connects and corks
// on a worker while its owner stops on the main thread): a stop() made while
// start() or setCorked() waits for the server makes that call return false,
// and a call that comes after stop() finds no stream and does nothing.
class PulseRecordStream
{
public:
    using SampleHandler =
        std::function<void(const float *samples, size_t count, std::chrono::microseconds age)>;
    using FailureHandler = std::function<void(const QString &message)>;

    static constexpr int kSampleRate = 44100;

    explicit PulseRecordStream(std::shared_ptr<PulseContext> context);
    ~PulseRecordStream();
    PulseRecordStream(const PulseRecordStream &) = delete;
    PulseRecordStream &operator=(const PulseRecordStream &) = delete;

    // Connects to the named source (a monitor name records a sink's output) and
    // waits until audio flows. An empty name records the server's default
    // source. With followMoves false the server may not move the stream to
    // another device: it fails instead, and the owner decides.
    bool start(const QString &sourceName, SampleHandler onSamples, FailureHandler onFailure, bool followMoves = true);
    // Records what one playback stream (a sink input) plays, and nothing else
    // that goes to the same output: the server feeds the stream straight from
    // that sink input. The stream fails when the sink input ends or moves to
    // another output.
    bool startMonitoringSinkInput(uint32_t sinkInputIndex, SampleHandler onSamples, FailureHandler onFailure);
    // Disconnects; no handler is called after it returns.
    void stop();
    // Suspends or resumes delivery without giving up the stream.
    bool setCorked(bool corked);
    // How much audio the server gathers before it hands a block over
    // (kDefaultBlock unless set). Longer blocks wake this process less
    // often; they do not change the audio or its ages. Applies to the next
    // start and, without waiting for the server, to a stream that runs.
    static constexpr std::chrono::milliseconds kDefaultBlock{50};
    void setBlockDuration(std::chrono::milliseconds duration);

    bool isActive() const;
    QString deviceName() const;
    QString errorString() const;

private:
    bool connect(const QString &sourceName, std::optional<uint32_t> sinkInput, SampleHandler onSamples,
                 FailureHandler onFailure, bool followMoves);
    static void stateCallback(pa_stream *s, void *userdata);
    static void readCallback(pa_stream *s, size_t bytes, void *userdata);
    void release();

    std::shared_ptr<PulseContext> m_context;
    pa_stream *m_stream = nullptr;
    SampleHandler m_onSamples;
    FailureHandler m_onFailure;
    bool m_failureReported = false;
    std::chrono::milliseconds m_block = kDefaultBlock;
    QString m_error;
};

} // namespace Corvane
