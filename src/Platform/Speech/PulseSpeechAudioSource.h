#pragma once

#include "Platform/Speech/SpeechAudioSource.h"

#include <memory>

namespace Corvane {

class PulseContext;

// Live audio from a PulseAudio source (a microphone, or a sink's monitor),
// converted to the 16 kHz mono float a speech pipeline takes. Make it and
// call start()/stop() on the main thread; samples arrive on PulseAudio's
// thread.
class PulseSpeechAudioSource : public SpeechAudioSource
{
public:
    // An empty name records the server's default source.
    PulseSpeechAudioSource(QString sourceName, std::shared_ptr<PulseContext> context);
    ~PulseSpeechAudioSource() override;

    void start(Sink sink, EndHandler onEnd) override;
    void stop() override;
    bool isRunning() const override;

    QString sourceName() const { return m_sourceName; }

private:
    struct Capture;
    QString m_sourceName;
    std::shared_ptr<PulseContext> m_context;
    std::unique_ptr<Capture> m_capture;
};

} // namespace Corvane
