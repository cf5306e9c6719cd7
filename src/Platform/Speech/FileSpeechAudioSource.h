#pragma once

#include "Platform/Speech/SpeechAudioSource.h"

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace Corvane {

// Audio from a file, delivered in 100 ms chunks as if it were being spoken
// now: at real-time pace (factor 1), faster (factor 4 = four times as fast)
// or all at once (factor 0). Stands in for a microphone when a recording is
// replayed through live transcription. Every start() plays from the beginning.
class FileSpeechAudioSource : public SpeechAudioSource
{
public:
    explicit FileSpeechAudioSource(QString path, double speedFactor = 1.0);
    ~FileSpeechAudioSource() override;

    // Decodes the file first; throws SpeechError (AudioUnreadable,
    // UnsupportedAudio) when it cannot be read.
    void start(Sink sink, EndHandler onEnd) override;
    void stop() override;
    bool isRunning() const override;

    QString path() const { return m_path; }

private:
    QString m_path;
    double m_speedFactor;
    std::thread m_thread;
    std::shared_ptr<std::atomic<bool>> m_stop;
    std::shared_ptr<std::atomic<bool>> m_running;
};

} // namespace Corvane
