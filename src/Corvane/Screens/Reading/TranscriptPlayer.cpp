/*
 * Keeps the playhead, length, waveform and speed that the playback bar binds to, and passes
 * commands on to a TranscriptPlayback. Ticks, drags and seeks all go through
 * setPlaybackPosition(), which stores the fraction, tells the page and then emits. show() supplies
 * the length that turns fractions into seconds, and start() attaches the audio once; until then
 * the position and the speed can change but nothing plays.
 */
#include "Corvane/Screens/Reading/TranscriptPlayer.h"

#include "Corvane/Screens/Reading/ReadingFormat.h"
#include "Corvane/Screens/Reading/TranscriptReadingLog.h"
#include "Models/Recording.h"
#include "Platform/Logging/Logger.h"
#include "Platform/TextFormat.h"
#include "Platform/UserDefaults.h"
#include "Recording/Playback/MixedPlaybackResolver.h"

#include <algorithm>
#include <cmath>

namespace Corvane {

// The services hold references to the defaults and the speed key, so both must outlive the player.
// A stored speed is snapped like a chosen one.
TranscriptPlayer::TranscriptPlayer(Services services, std::function<void(double playheadSeconds)> moved,
                                   QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_moved(std::move(moved))
    , m_speed(ReadingFormat::snapSpeed(m_services.defaults.value(m_services.speedKey)))
{
}

TranscriptPlayer::~TranscriptPlayer() = default;

void TranscriptPlayer::show(double totalDuration, QByteArray peaks)
{
    m_totalDuration = totalDuration;
    m_peaks = std::move(peaks);
    Q_EMIT shown();
}

void TranscriptPlayer::start(const Recording *recording, const QString &transcriptId)
{
    // The first call wins even if it found no audio; a later call does not resolve the source
    // again.
    if (m_playback)
        return;
    std::optional<PlaybackSource> source;
    if (recording) {
        source = TranscriptPlayback::resolveSource(*recording,
                                                   m_services.recordingsDirectory.isEmpty()
                                                       ? MixedPlaybackResolver::defaultRecordingsDirectory()
                                                       : m_services.recordingsDirectory);
        if (!source)
            transcriptReadingLog().notice(u"no playable audio for recording %1", pub(uuidText(recording->id())));
    }
    // Made even without a source, so that hasPlayableAudio() answers false through the same object
    // and a second start() is still ignored.
    m_playback = std::make_unique<TranscriptPlayback>(m_services.controllers, std::move(source), transcriptId);
    m_playback->onTick = [this](double fraction) { setPlaybackPosition(fraction); };
    m_playback->onEnded = [this] { Q_EMIT playbackStateChanged(); };
    Q_EMIT playbackStateChanged();
}

double TranscriptPlayer::playheadSeconds() const
{
    // The stored position may lie outside the range, since a drag is not clamped: 1.2 of a 200
    // second recording reads as 200 seconds.
    return std::clamp(m_position, 0.0, 1.0) * m_totalDuration;
}

void TranscriptPlayer::setPlaybackPosition(double fraction)
{
    // NaN never equals itself, so without the finite check it would be stored and announced on
    // every call.
    if (!std::isfinite(fraction) || fraction == m_position)
        return;
    m_position = fraction;
    if (m_moved)
        m_moved(playheadSeconds());
    Q_EMIT playbackPositionChanged();
}

void TranscriptPlayer::togglePlayback()
{
    // toggle() also returns true when the audio has just proved unplayable, so this signal
    // refreshes hasPlayableAudio as well as isPlaying.
    if (m_playback && m_playback->toggle(m_position, m_speed))
        Q_EMIT playbackStateChanged();
}

void TranscriptPlayer::seek(double fraction)
{
    if (!std::isfinite(fraction))
        return;
    // Raised before the position changes, because seekCount has no signal of its own and is
    // announced by playbackPositionChanged.
    ++m_seekCount;
    // No clamped fraction equals -1, so a drag that already moved to 0.4 and then commits 0.4 is
    // still announced.
    m_position = -1; // always announce the committed seek
    setPlaybackPosition(std::clamp(fraction, 0.0, 1.0));
    if (m_playback)
        m_playback->seek(m_position);
}

void TranscriptPlayer::seekToSeconds(double seconds)
{
    // With a length of 120, 30 seconds becomes 0.25; a time past the end is clamped by seek().
    if (m_totalDuration > 0)
        seek(seconds / m_totalDuration);
}

void TranscriptPlayer::setPlaybackSpeed(double rate)
{
    const double snapped = ReadingFormat::snapSpeed(rate);
    // Stored and passed to the playback even when the speed is unchanged; just the signal is held
    // back below.
    m_services.defaults.setValue(m_services.speedKey, snapped);
    if (m_playback)
        m_playback->setRate(snapped);
    if (snapped == m_speed)
        return;
    m_speed = snapped;
    Q_EMIT playbackSpeedChanged();
}

} // namespace Corvane

#include "moc_TranscriptPlayer.cpp"
