#pragma once

#include "Recording/Playback/AudioPlaybackEngine.h"
#include "Recording/Playback/PlaybackControlling.h"
#include "Recording/Playback/PlaybackSource.h"

#include <QTimer>

#include <memory>
#include <optional>

namespace Corvane {

class PulseContext;

// Plays a PlaybackSource through the matching engine, made on the first play,
// and reports the position every 100 ms while it plays and the end once.
class PlaybackController : public PlaybackControlling
{
public:
    // Makes the engine for a source; tests put their own engine behind the
    // controller with it.
    using EngineFactory = std::function<std::unique_ptr<AudioPlaybackEngine>(const PlaybackSource &)>;

    PlaybackController(std::optional<PlaybackSource> source, EngineFactory engines);
    // A single file, or no source at all.
    static std::unique_ptr<PlaybackController> forAudioURL(std::optional<QUrl> audioURL, EngineFactory engines);
    // The engines that play on the audio server behind `context`: one file, or
    // a mixed recording's two tracks.
    static EngineFactory audioServerEngines(std::shared_ptr<PulseContext> context);
    ~PlaybackController() override;

    bool isAvailable() const override { return m_source.has_value() && !m_loadFailed; }
    double duration() const override { return m_engine ? m_engine->duration() : 0.0; }
    bool isPlaying() const override { return m_engine && m_engine->isPlaying(); }

    bool play(double fraction, double rate) override;
    void pause() override;
    void seek(double fraction) override;
    void setRate(double rate) override;
    void stop() override;

    static constexpr int kTickMilliseconds = 100;

private:
    AudioPlaybackEngine *engineOnDemand();
    void startTicker();
    void stopTicker();
    void tick();

    std::optional<PlaybackSource> m_source;
    std::unique_ptr<AudioPlaybackEngine> m_engine;
    bool m_loadFailed = false;
    QTimer m_ticker;
    EngineFactory m_engineFactory;
};

} // namespace Corvane
