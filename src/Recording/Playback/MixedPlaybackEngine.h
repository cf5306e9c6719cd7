#pragma once

#include "Recording/Playback/AudioPlaybackEngine.h"

#include <QCoroTask>
#include <QUrl>

#include <memory>
#include <optional>

namespace Corvane {

class AudioFilePlayer;
class PulseContext;

enum class MixedPlaybackError { trackAllocationFailed, noAudioTrack };

// Plays a mixed recording: the microphone and system-audio track files laid
// from time 0 and heard together at their recorded levels. Opening the two
// tracks happens off the main thread; play, seek, rate and pause are accepted
// meanwhile and the latest request wins when the tracks are ready.
class MixedPlaybackEngine : public AudioPlaybackEngine
{
public:
    MixedPlaybackEngine(QUrl micURL, QUrl systemAudioURL, std::shared_ptr<PulseContext> context);
    ~MixedPlaybackEngine() override;

    double duration() const override { return m_compositionDuration; }
    double progress() const override;
    bool isPlaying() const override;
    bool loadFailed() const override { return m_loadFailed; }

    bool play(double fraction, double rate) override;
    void pause() override;
    void seek(double fraction) override;
    void setRate(double rate) override;
    void stop() override;

    bool isAssembling() const { return m_building; }

    static constexpr double kMaxRate = 3.0;

private:
    QCoro::Task<void> assemble(quint64 generation);
    void applyRequest();

    QUrl m_micURL;
    QUrl m_systemAudioURL;
    std::shared_ptr<PulseContext> m_context;
    std::unique_ptr<AudioFilePlayer> m_player;
    double m_compositionDuration = 0;
    bool m_loadFailed = false;
    bool m_intendedPlaying = false;
    double m_pendingFraction = 0;
    double m_currentRate = 1.0;
    bool m_building = false;
    // Bumped by stop() so that an assembly already under way creates nothing.
    quint64 m_generation = 0;
    // Lets a finishing assembly tell whether the engine still exists.
    std::shared_ptr<MixedPlaybackEngine *> m_alive;
};

} // namespace Corvane
