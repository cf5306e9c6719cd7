#pragma once

// Plays one transcript's audio: the recording's two tracks together when its
// sidecar names both, else its single audio file. The source is resolved when
// the transcript is opened, so a recording whose audio is gone shows as
// unavailable (Play disabled) from the start instead of failing on the first
// press; the controller is made on the first play and kept for the life of
// the screen. A controller that cannot load its source also turns the
// playback unavailable for good (a new screen tries again).
//
// Main thread only. The controller's ticks and its end reach the owner
// through the callbacks, which run on the main thread.

#include "Recording/Playback/PlaybackControlling.h"
#include "Recording/Playback/PlaybackSource.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace Corvane {

class Recording;

class TranscriptPlayback
{
public:
    using ControllerFactory = std::function<std::unique_ptr<PlaybackControlling>(const PlaybackSource &)>;

    // No factory (no audio server) or no source: unavailable.
    TranscriptPlayback(ControllerFactory factory, std::optional<PlaybackSource> source, QString transcriptId);
    ~TranscriptPlayback();
    TranscriptPlayback(const TranscriptPlayback &) = delete;
    TranscriptPlayback &operator=(const TranscriptPlayback &) = delete;

    // Which audio of `recording` plays: its two tracks when the sidecar in
    // `recordingsDirectory` names both and they exist, else its bookmarked
    // file when that file exists, else none.
    static std::optional<PlaybackSource> resolveSource(const Recording &recording, const QString &recordingsDirectory);

    bool isAvailable() const { return m_factory && m_source && !m_failed; }
    bool isPlaying() const { return m_playing; }
    bool hasController() const { return m_controller != nullptr; }

    // Pauses when playing, else plays from `fraction` at `rate`. Returns
    // whether anything changed (playing, or availability).
    bool toggle(double fraction, double rate);
    void seek(double fraction);
    void setRate(double rate);

    // The playhead while playing, and the end of the audio.
    std::function<void(double fraction)> onTick;
    std::function<void()> onEnded;

private:
    PlaybackControlling *ensureController();

    ControllerFactory m_factory;
    std::optional<PlaybackSource> m_source;
    QString m_transcriptId;
    std::unique_ptr<PlaybackControlling> m_controller;
    bool m_failed = false;
    bool m_playing = false;
};

} // namespace Corvane
