/*
 * Finds one readable audio file for a stored recording. Anything but a mixed recording goes
 * through its bookmark to its own file; a mixed one goes through its sidecar to two tracks, which
 * are mixed into a temporary file that the returned object owns. A lookup that fails before the
 * mixing gives none, while a failure of the mixing itself passes to the caller as an exception.
 */
#include "Corvane/Pipeline/RecordingAudio.h"

#include "Corvane/Pipeline/Downmix.h"
#include "Models/Recording.h"
#include "Platform/Bookmark.h"
#include "Platform/CorvaneError.h"
#include "Platform/Logging/Logger.h"
#include "Recording/MixedRecordingMetadata.h"
#include "Recording/RecordingSidecar.h"

#include <QFileInfo>

#include <utility>

namespace Corvane {

namespace {

const Logger &log()
{
    static const Logger logger = Logger::make(QStringLiteral("RecordingAudio"));
    return logger;
}

// The two tracks of a meeting, placed on its time line; none (logged) when
// the sidecar cannot be read or a track is not on disk.
std::optional<std::pair<DownmixTrack, DownmixTrack>> meetingTracks(const Recording &recording,
                                                                   const QString &recordingsDirectory)
{
    const auto sidecarPath = RecordingSidecar::path(recording, recordingsDirectory);
    if (!sidecarPath) {
        log().error(u"The meeting names no usable sidecar");
        return std::nullopt;
    }
    MixedRecordingMetadata metadata;
    try {
        metadata = MixedRecordingMetadata::read(*sidecarPath);
    } catch (const std::exception &error) {
        log().error(u"The meeting's sidecar %1 could not be read: %2", priv(*sidecarPath),
                    pub(QString::fromUtf8(error.what())));
        return std::nullopt;
    }
    const QString folder = QFileInfo(*sidecarPath).absolutePath();
    const auto micPath = metadata.trackPath(AudioSource::microphone, folder);
    const auto systemPath = metadata.trackPath(AudioSource::systemAudio, folder);
    // The sidecar must list both sides and both files must exist. The dereferences of track()
    // below rely on this check having passed.
    if (!metadata.hasBothSides() || !micPath || !systemPath || !QFileInfo(*micPath).isFile()
        || !QFileInfo(*systemPath).isFile()) {
        log().error(u"A track of the meeting in %1 is missing", priv(*sidecarPath));
        return std::nullopt;
    }
    // Each track takes its own start offset along: with the microphone at 0 s and the other side
    // at 1.5 s, the second begins 1.5 s into the mix.
    return std::pair{DownmixTrack{*micPath, metadata.track(AudioSource::microphone)->startSeconds},
                     DownmixTrack{*systemPath, metadata.track(AudioSource::systemAudio)->startSeconds}};
}

std::optional<QString> ownFile(const Recording &recording)
{
    const auto bookmark = recording.audioFileURL();
    if (!bookmark)
        return std::nullopt;
    try {
        const Bookmark::Resolved resolved = Bookmark::resolve(*bookmark);
        // A stale bookmark counts as no file at all: its path is dropped and the function falls
        // through to none.
        if (!resolved.isStale)
            return resolved.path;
    } catch (const CorvaneError &error) {
        log().error(u"The recording's bookmark could not be read: %1", pub(error.message()));
    }
    return std::nullopt;
}

} // namespace

QCoro::Task<std::optional<RecordingAudio>> RecordingAudio::open(std::shared_ptr<Recording> recording,
                                                                QString recordingsDirectory)
{
    if (!recording)
        co_return std::nullopt;
    if (recording->source() != RecordingSource::mixed) {
        const auto path = ownFile(*recording);
        if (!path)
            co_return std::nullopt;
        RecordingAudio audio;
        audio.m_path = *path;
        co_return std::optional<RecordingAudio>(std::move(audio));
    }
    const auto tracks = meetingTracks(*recording, recordingsDirectory);
    if (!tracks)
        co_return std::nullopt;
    auto mixing = Downmix::make(tracks->first, tracks->second);
    DownmixResult mixed = co_await std::move(mixing);
    RecordingAudio audio;
    // The path is copied before the file object is moved from; in the reverse order a moved-from
    // object would be asked for it.
    audio.m_path = mixed.file.path();
    audio.m_mix = std::move(mixed.file);
    co_return std::optional<RecordingAudio>(std::move(audio));
}

} // namespace Corvane
