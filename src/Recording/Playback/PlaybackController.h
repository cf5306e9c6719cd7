#pragma once

#include "Recording/Playback/AudioPlaybackEngine.h"
#include "Recording/Playback/PlaybackControlling.h"
#include "Recording/Playback/PlaybackSource.h"

#include <QTimer>

#include <memory>
#include <optional>

namespace Corvane {

// Plays a PlaybackSource through the matching engine, made on the first play,
// and reports the position every 100 ms while it plays and the end once.
class PlaybackController : public PlaybackControlling
{
public:
    explicit PlaybackController(std::optional<PlaybackSource> source);
    // A single file, or no source at all.
    static std::unique_ptr<PlaybackController> forAudioURL(std::optional<QUrl> audioURL);
    ~PlaybackController() override;

    bool isAvailable() const override { return m_source.has_value() && !m_loadFailed; }
    double duration() const override { return m_engine ? m_engine->duration() : 0.0; }
    bool isPlaying() const override { return m_engine && m_engine->isPlaying(); }

    bool play(double fraction, double rate) override;
    void pause() override;
    void seek(double fraction) override;
    void setRate(double rate) override;
    void stop() override;

    // Lets tests put their own engine behind the controller.
    using EngineFactory = std::function<std::unique_ptr<AudioPlaybackEngine>(const PlaybackSource &)>;
    void setEngineFactory(EngineFactory factory) { m_engineFactory = std::move(factory); }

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
