/*
 * Opens the two track files on a worker thread and plays them through one player as a single mix.
 * play() stores the wanted position, rate and intent, then applies them to a loaded player or
 * starts assemble(), which applies whatever is stored once the tracks are open. pause(), seek()
 * and setRate() update the same stored values, so they count even before a player exists. stop()
 * drops the player and disowns an assembly under way.
 */
#include "Recording/Playback/MixedPlaybackEngine.h"

#include "Platform/Media/MediaError.h"
#include "Platform/Playback/AudioFilePlayer.h"
#include "Platform/Playback/AudioMixRenderer.h"
#include "Platform/Worker.h"
#include "Recording/Playback/PlaybackLog.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace Corvane {

MixedPlaybackEngine::MixedPlaybackEngine(QUrl micURL, QUrl systemAudioURL, std::shared_ptr<PulseContext> context)
    : m_micURL(std::move(micURL))
    , m_systemAudioURL(std::move(systemAudioURL))
    , m_context(std::move(context))
    , m_alive(std::make_shared<MixedPlaybackEngine *>(this))
{
}

MixedPlaybackEngine::~MixedPlaybackEngine()
{
    *m_alive = nullptr;
    if (m_player)
        m_player->pause();
}

double MixedPlaybackEngine::progress() const
{
    // At 30 s of a 120 s mix this gives 0.25. Without a player, a positive duration or a finite
    // time, the last requested fraction stands in.
    if (m_player && m_compositionDuration > 0) {
        const double t = m_player->currentTime();
        if (std::isfinite(t))
            return std::clamp(t / m_compositionDuration, 0.0, 1.0);
    }
    return m_pendingFraction;
}

// Answers true during assembly because PlaybackController's ticker takes false as the end of
// playback and would stop before any sound.
bool MixedPlaybackEngine::isPlaying() const
{
    if (!m_intendedPlaying || m_loadFailed)
        return false;
    if (!m_player)
        return true; // the sound starts as soon as the tracks are open
    return m_player->isPlaying();
}

bool MixedPlaybackEngine::play(double fraction, double rate)
{
    // Checked on each play, even with a player loaded, and before the request is stored, so a
    // refused play leaves position and rate unchanged.
    if (!QFileInfo::exists(m_micURL.toLocalFile()) || !QFileInfo::exists(m_systemAudioURL.toLocalFile())) {
        m_loadFailed = true;
        playbackLog().error(u"Mixed playback: a child .m4a is missing on disk");
        return false;
    }
    m_pendingFraction = fraction;
    m_currentRate = rate;
    m_intendedPlaying = true;
    if (m_player) {
        applyRequest();
        return m_player->isPlaying();
    }
    if (m_loadFailed) {
        // Both tracks are there again: try once more rather than report a
        // start while nothing can play.
        m_loadFailed = false;
    }
    if (!m_building)
        assemble(m_generation);
    return true;
}

void MixedPlaybackEngine::applyRequest()
{
    // Position and rate go in before play(), so sound begins at the requested place: 0.5 of a 120
    // s mix starts at 60 s.
    m_player->setCurrentTime(m_pendingFraction * m_compositionDuration);
    m_player->setRate(clampRate(m_currentRate, kMaxRate));
    if (!m_player->play())
        playbackLog().error(u"Mixed playback could not start: %1", pub(m_player->errorString()));
}

void MixedPlaybackEngine::pause()
{
    m_intendedPlaying = false;
    if (m_player)
        m_player->pause();
}

void MixedPlaybackEngine::seek(double fraction)
{
    m_pendingFraction = fraction;
    if (m_player && m_compositionDuration > 0)
        m_player->setCurrentTime(fraction * m_compositionDuration);
}

void MixedPlaybackEngine::setRate(double rate)
{
    m_currentRate = rate;
    if (m_player && m_intendedPlaying && m_player->isPlaying())
        m_player->setRate(clampRate(rate, kMaxRate));
}

void MixedPlaybackEngine::stop()
{
    m_intendedPlaying = false;
    ++m_generation;
    m_building = false;
    if (m_player) {
        m_player->pause();
        m_player.reset();
    }
}

QCoro::Task<void> MixedPlaybackEngine::assemble(quint64 generation)
{
    m_building = true;
    const QStringList files{m_micURL.toLocalFile(), m_systemAudioURL.toLocalFile()};
    // The wait may outlast the engine, so no member is touched after co_await until this handle
    // shows that the engine still exists.
    std::weak_ptr<MixedPlaybackEngine *> alive = m_alive;

    std::unique_ptr<AudioMixRenderer> renderer;
    QString failure;
    try {
        auto opening = runOnWorker([files] { return std::make_unique<AudioMixRenderer>(files); });
        renderer = co_await std::move(opening);
    } catch (const MediaError &e) {
        failure = e.reason() == MediaError::Reason::NoAudioTrack ? QStringLiteral("noAudioTrack") : e.detail();
    }

    auto owner = alive.lock();
    if (!owner || !*owner)
        co_return;
    MixedPlaybackEngine *self = *owner;
    // Example: play starts assembly 0, stop() raises the generation to 1, and a new play starts
    // assembly 1. When 0 resumes it must leave m_building alone, since that flag now belongs to 1.
    if (generation != self->m_generation)
        co_return; // stopped meanwhile: create nothing
    self->m_building = false;
    if (!renderer) {
        self->m_loadFailed = true;
        playbackLog().error(u"Mixed composition build failed: %1", pub(failure));
        co_return;
    }
    self->m_player = std::make_unique<AudioFilePlayer>(std::move(renderer), self->m_context);
    self->m_compositionDuration = self->m_player->duration();
    playbackLog().info(u"Loaded mixed composition (%1)", pub(QString::number(self->m_compositionDuration, 'f', 2)));
    if (self->m_intendedPlaying)
        self->applyRequest();
}

} // namespace Corvane
