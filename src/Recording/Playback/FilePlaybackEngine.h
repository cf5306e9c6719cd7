#pragma once

#include "Recording/Playback/AudioPlaybackEngine.h"

#include <QUrl>

#include <memory>

namespace Corvane {

class AudioFilePlayer;
class PulseContext;

// Plays one audio file. The player is made on the first play and dropped by
// stop(); a file that cannot be loaded marks the engine failed for good.
class FilePlaybackEngine : public AudioPlaybackEngine
{
public:
    FilePlaybackEngine(QUrl audioURL, std::shared_ptr<PulseContext> context);
    ~FilePlaybackEngine() override;

    double duration() const override;
    double progress() const override;
    bool isPlaying() const override;
    bool loadFailed() const override { return m_loadFailed; }

    bool play(double fraction, double rate) override;
    void pause() override;
    void seek(double fraction) override;
    void setRate(double rate) override;
    void stop() override;

    static constexpr double kMaxRate = 2.0;

private:
    AudioFilePlayer *loadPlayer();

    QUrl m_audioURL;
    std::shared_ptr<PulseContext> m_context;
    std::unique_ptr<AudioFilePlayer> m_player;
    bool m_loadFailed = false;
};

} // namespace Corvane
