/*
 * Wraps a playback controller that is created from an already resolved source when playback is
 * first asked for. toggle() is the one way to create it; seek() and setRate() act on a controller
 * that exists and otherwise just log. m_playing follows successful plays, pauses and the end of
 * the audio, while m_failed is set once and never cleared, which makes isAvailable() false from
 * then on.
 */
#include "Corvane/Screens/Reading/TranscriptPlayback.h"

#include "Models/Recording.h"
#include "Platform/Logging/Logger.h"
#include "Recording/Playback/MixedPlaybackResolver.h"
#include "Recording/Playback/PlaybackLog.h"
#include "Recording/RecordingBookmark.h"

#include <QFileInfo>

#include <algorithm>

namespace Corvane {

TranscriptPlayback::TranscriptPlayback(ControllerFactory factory, std::optional<PlaybackSource> source,
                                       QString transcriptId)
    : m_factory(std::move(factory))
    , m_source(std::move(source))
    , m_transcriptId(std::move(transcriptId))
{
}

TranscriptPlayback::~TranscriptPlayback()
{
    // The controller's callbacks capture this object, so they are dropped before stop(): a tick or
    // an end raised while stopping must not reach an owner that is being torn down.
    if (m_controller) {
        m_controller->onTick = nullptr;
        m_controller->onPlaybackEnded = nullptr;
        m_controller->stop();
    }
}

std::optional<PlaybackSource> TranscriptPlayback::resolveSource(const Recording &recording,
                                                                const QString &recordingsDirectory)
{
    if (recording.source() == RecordingSource::mixed) {
        // A mixed recording without a usable sidecar is not given up: it falls through to the
        // single bookmarked file below.
        if (const auto sidecar = recording.mixedSidecarFileName(); sidecar && !sidecar->isEmpty()) {
            if (const auto tracks = MixedPlaybackResolver::resolve(*sidecar, recordingsDirectory))
                return PlaybackSource::mixed(tracks->micURL, tracks->systemAudioURL);
        }
    }
    const auto bookmark = recording.audioFileURL();
    if (!bookmark || bookmark->isEmpty())
        return std::nullopt;
    const auto url = RecordingBookmark::resolveBookmark(*bookmark, QUrl::fromLocalFile(recordingsDirectory));
    // A bookmark of a file that is gone resolves to its dead path: that is no
    // audio to offer.
    if (!url || !url->isLocalFile() || !QFileInfo(url->toLocalFile()).isFile())
        return std::nullopt;
    return PlaybackSource::file(*url);
}

PlaybackControlling *TranscriptPlayback::ensureController()
{
    // Guards the dereference of the source and the call of the factory. After a failure it also
    // returns null when a controller still exists.
    if (!isAvailable())
        return nullptr;
    if (m_controller)
        return m_controller.get();
    m_controller = m_factory(*m_source);
    if (!m_controller) {
        // From here on isAvailable() is false, so the factory is not asked a second time.
        m_failed = true;
        playbackLog().error(u"ensurePlaybackController: no playable source for transcript %1", pub(m_transcriptId));
        return nullptr;
    }
    // onTick is looked up at each tick, so the owner can set it after the controller was made, or
    // not at all.
    m_controller->onTick = [this](double fraction) {
        if (onTick)
            onTick(fraction);
    };
    m_controller->onPlaybackEnded = [this] {
        // Cleared before onEnded runs, because the owner's handler leads to isPlaying() being read
        // again.
        m_playing = false;
        if (onEnded)
            onEnded();
    };
    return m_controller.get();
}

bool TranscriptPlayback::toggle(double fraction, double rate)
{
    if (m_playing) {
        if (m_controller)
            m_controller->pause();
        m_playing = false;
        playbackLog().info(u"Toggle playback → paused");
        return true;
    }
    PlaybackControlling *controller = ensureController();
    if (!controller) {
        playbackLog().error(u"togglePlayback: audio unavailable for transcript %1", pub(m_transcriptId));
        // True when the factory has given no controller, so the owner refreshes its availability.
        // With no factory or no source nothing has changed, and the answer is false.
        return m_failed;
    }
    if (controller->play(std::clamp(fraction, 0.0, 1.0), rate)) {
        m_playing = true;
        playbackLog().info(u"Toggle playback → playing");
        return true;
    }
    playbackLog().error(u"togglePlayback: PlaybackController.play() returned false");
    // A source that cannot be decoded stays broken: offer no Play for it.
    if (!controller->isAvailable()) {
        m_failed = true;
        return true;
    }
    // Play was refused but the source is still usable: the state stays paused and another press
    // may try again.
    return false;
}

void TranscriptPlayback::seek(double fraction)
{
    const double limited = std::clamp(fraction, 0.0, 1.0);
    // Before the first play there is nothing to move; the owner keeps the position and passes it
    // to toggle() as the starting fraction.
    if (m_controller)
        m_controller->seek(limited);
    playbackLog().info(u"Seek → %1", pub(QString::number(limited, 'f', 3)));
}

void TranscriptPlayback::setRate(double rate)
{
    // Likewise, a speed chosen before the first play takes effect through the rate given to
    // toggle().
    if (m_controller)
        m_controller->setRate(rate);
    playbackLog().info(u"Playback speed (transcript) → %1×", pub(QString::number(rate, 'f', 2)));
}

} // namespace Corvane
