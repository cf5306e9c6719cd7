/*
 * Plays one audio file through a player that is built on the first play() and let go by stop().
 * While there is no player, duration and progress read 0 and pause, seek and rate changes do
 * nothing.
 */
#include "Recording/Playback/FilePlaybackEngine.h"

#include "Platform/Media/MediaError.h"
#include "Platform/Playback/AudioFilePlayer.h"
#include "Recording/Playback/PlaybackLog.h"

#include <QFileInfo>

#include <algorithm>

namespace Corvane {

FilePlaybackEngine::FilePlaybackEngine(QUrl audioURL, std::shared_ptr<PulseContext> context)
    : m_audioURL(std::move(audioURL))
    , m_context(std::move(context))
{
}

FilePlaybackEngine::~FilePlaybackEngine() = default;

AudioFilePlayer *FilePlaybackEngine::loadPlayer()
{
    if (m_player)
        return m_player.get();
    // A failed load is remembered, so later play() calls return false without opening the file
    // again.
    if (m_loadFailed)
        return nullptr;
    const QString fileName = QFileInfo(m_audioURL.toLocalFile()).fileName();
    try {
        m_player = std::make_unique<AudioFilePlayer>(QStringList{m_audioURL.toLocalFile()}, m_context);
    } catch (const MediaError &e) {
        m_loadFailed = true;
        playbackLog().error(u"AVAudioPlayer init failed for %1: %2", priv(fileName), pub(e.detail()));
        return nullptr;
    }
    playbackLog().info(u"Loaded AVAudioPlayer for %1 (%2)", priv(fileName),
                       pub(QString::number(m_player->duration(), 'f', 2)));
    return m_player.get();
}

double FilePlaybackEngine::duration() const
{
    return m_player ? m_player->duration() : 0.0;
}

double FilePlaybackEngine::progress() const
{
    if (!m_player)
        return 0.0;
    // The floor of 0.001 avoids dividing by zero for an empty file. At 30 s of 120 s this gives
    // 0.25.
    return std::clamp(m_player->currentTime() / std::max(m_player->duration(), 0.001), 0.0, 1.0);
}

bool FilePlaybackEngine::isPlaying() const
{
    return m_player && m_player->isPlaying();
}

bool FilePlaybackEngine::play(double fraction, double rate)
{
    AudioFilePlayer *player = loadPlayer();
    if (!player)
        return false;
    // Place and speed are set before playing, so sound starts at the right spot: 0.25 of 120 s is
    // 30 s.
    player->setCurrentTime(std::max(player->duration(), 0.001) * fraction);
    player->setRate(clampRate(rate, kMaxRate));
    if (player->play())
        return true;
    playbackLog().error(u"AVAudioPlayer.play() returned false");
    return false;
}

void FilePlaybackEngine::pause()
{
    if (m_player)
        m_player->pause();
}

// A seek without a player is not kept for later; play() brings its own position.
void FilePlaybackEngine::seek(double fraction)
{
    if (m_player)
        m_player->setCurrentTime(std::max(m_player->duration(), 0.001) * fraction);
}

void FilePlaybackEngine::setRate(double rate)
{
    if (m_player)
        m_player->setRate(clampRate(rate, kMaxRate));
}

void FilePlaybackEngine::stop()
{
    if (!m_player)
        return;
    m_player->stop();
    // The next play() loads the file afresh.
    m_player.reset();
}

} // namespace Corvane
