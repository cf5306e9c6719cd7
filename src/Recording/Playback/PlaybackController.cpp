/*
 * Makes an engine for its source on the first play and forwards transport calls to it, with
 * positions clamped to 0 through 1. A successful play starts a timer whose ticks poll the engine:
 * while it plays, onTick gets the progress; once it does not, the timer stops and onPlaybackEnded
 * runs. pause() and stop() halt the timer themselves, so neither leads to an end report.
 */
#include "Recording/Playback/PlaybackController.h"

#include "Recording/Playback/FilePlaybackEngine.h"
#include "Recording/Playback/MixedPlaybackEngine.h"
#include "Recording/Playback/PlaybackLog.h"

#include <algorithm>

namespace Corvane {

PlaybackController::EngineFactory PlaybackController::audioServerEngines(std::shared_ptr<PulseContext> context)
{
    // The lambda owns a share of the context, which therefore lives at least as long as the
    // factory, and passes that share to each engine it makes.
    return [context = std::move(context)](const PlaybackSource &source) -> std::unique_ptr<AudioPlaybackEngine> {
        if (const auto *file = std::get_if<PlaybackSource::File>(&source.value))
            return std::make_unique<FilePlaybackEngine>(file->url, context);
        const auto &mixed = std::get<PlaybackSource::Mixed>(source.value);
        return std::make_unique<MixedPlaybackEngine>(mixed.micURL, mixed.systemAudioURL, context);
    };
}

PlaybackController::PlaybackController(std::optional<PlaybackSource> source, EngineFactory engines)
    : m_source(std::move(source))
    , m_engineFactory(std::move(engines))
{
    m_ticker.setInterval(kTickMilliseconds);
    m_ticker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_ticker, &QTimer::timeout, [this] { tick(); });
}

std::unique_ptr<PlaybackController> PlaybackController::forAudioURL(std::optional<QUrl> audioURL, EngineFactory engines)
{
    if (!audioURL)
        return std::make_unique<PlaybackController>(std::nullopt, std::move(engines));
    return std::make_unique<PlaybackController>(PlaybackSource::file(*audioURL), std::move(engines));
}

PlaybackController::~PlaybackController()
{
    stopTicker();
    if (m_engine)
        m_engine->stop();
}

AudioPlaybackEngine *PlaybackController::engineOnDemand()
{
    // An existing engine is returned before the failure mark is looked at, so another play can
    // still reach it. After stop() has dropped the engine, the mark prevents a new one.
    if (m_engine)
        return m_engine.get();
    if (m_loadFailed)
        return nullptr;
    if (!m_source) {
        m_loadFailed = true;
        playbackLog().notice(u"PlaybackController has no source — playback unavailable");
        return nullptr;
    }
    m_engine = m_engineFactory(*m_source);
    return m_engine.get();
}

bool PlaybackController::play(double fraction, double rate)
{
    AudioPlaybackEngine *engine = engineOnDemand();
    if (!engine)
        return false;
    // Out-of-range positions are pulled in, so 1.2 becomes 1.0 and -0.3 becomes 0.0. The rate is
    // passed on as given.
    if (engine->play(std::clamp(fraction, 0.0, 1.0), rate)) {
        startTicker();
        return true;
    }
    // A play can fail without a load failure, for instance when the player refuses to start. The
    // source then stays available.
    if (engine->loadFailed())
        m_loadFailed = true;
    return false;
}

void PlaybackController::pause()
{
    if (m_engine)
        m_engine->pause();
    stopTicker();
}

void PlaybackController::seek(double fraction)
{
    if (m_engine)
        m_engine->seek(std::clamp(fraction, 0.0, 1.0));
}

void PlaybackController::setRate(double rate)
{
    if (m_engine)
        m_engine->setRate(rate);
}

void PlaybackController::stop()
{
    stopTicker();
    if (m_engine) {
        m_engine->stop();
        m_engine.reset();
    }
}

void PlaybackController::startTicker()
{
    // A play while playing replaces the rhythm: exactly one ticker, counted
    // from this play.
    m_ticker.start();
}

void PlaybackController::stopTicker()
{
    // A cut-short wait ends the ticker at once: no late tick or end report.
    m_ticker.stop();
}

void PlaybackController::tick()
{
    if (m_engine && m_engine->isPlaying()) {
        if (onTick)
            onTick(m_engine->progress());
        return;
    }
    // Stopped before the callback, so that a play() made inside onPlaybackEnded keeps the ticker
    // it has just started.
    stopTicker();
    if (onPlaybackEnded)
        onPlaybackEnded();
}

} // namespace Corvane
