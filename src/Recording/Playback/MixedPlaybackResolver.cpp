/*
 * Reads a sidecar and passes its two track paths through a chain of checks, giving file URLs only
 * when all of them hold. Each failed check writes a debug line with its own reason and returns
 * nullopt, so a caller sees one kind of failure and only the log tells the causes apart.
 */
#include "Recording/Playback/MixedPlaybackResolver.h"

#include "Platform/AppPaths.h"
#include "Platform/Logging/Logger.h"
#include "Recording/MixedRecordingMetadata.h"
#include "Recording/MixedRecordingMetadataError.h"

#include <QDir>
#include <QFileInfo>

namespace Corvane::MixedPlaybackResolver {

namespace {

const Logger &log()
{
    static const Logger logger = Logger::make(QStringLiteral("MixedPlayback"));
    return logger;
}

} // namespace

QString defaultRecordingsDirectory()
{
    return AppPaths::recordingsDir();
}

std::optional<Tracks> resolve(const QString &sidecarFileName, const QString &recordingsDirectory)
{
    const QDir folder(recordingsDirectory);
    // This check must stay ahead of the read, because the name is joined to the folder path below.
    if (!MixedRecordingMetadata::isBareFileName(sidecarFileName)) {
        log().debug(u"resolve: sidecar read failed for %1 — %2", priv(sidecarFileName),
                    pub(QStringLiteral("not a file name inside the recordings folder")));
        return std::nullopt;
    }

    MixedRecordingMetadata metadata;
    try {
        metadata = MixedRecordingMetadata::read(folder.filePath(sidecarFileName));
    } catch (const MixedRecordingMetadataError &error) {
        if (error.code() == MixedRecordingMetadataError::Code::unreadable)
            log().debug(u"resolve: sidecar read failed for %1 — %2", priv(sidecarFileName), pub(error.message()));
        else
            log().debug(u"resolve: sidecar decode failed for %1 — %2", priv(sidecarFileName), pub(error.message()));
        return std::nullopt;
    }

    // The sidecar's track look-up takes a side's later entry when it appears twice.
    const std::optional<QString> mic = metadata.trackPath(AudioSource::microphone, recordingsDirectory);
    const std::optional<QString> system = metadata.trackPath(AudioSource::systemAudio, recordingsDirectory);
    // Tested before the two paths so that a side absent from the sidecar is logged as missing. A
    // path that is empty although both sides are listed is then reported as lying outside the
    // folder.
    if (!metadata.hasBothSides()) {
        log().debug(u"resolve: sidecar %1 missing a required source track", priv(sidecarFileName));
        return std::nullopt;
    }
    if (!mic || !system) {
        log().debug(u"resolve: a track of %1 lies outside the recordings folder", priv(sidecarFileName));
        return std::nullopt;
    }
    // This holds only at the moment of the call; MixedPlaybackEngine::play() looks for both files
    // again.
    if (!QFileInfo::exists(*mic) || !QFileInfo::exists(*system)) {
        log().debug(u"resolve: a child .m4a for %1 is not on disk", priv(sidecarFileName));
        return std::nullopt;
    }
    return Tracks{QUrl::fromLocalFile(*mic), QUrl::fromLocalFile(*system)};
}

} // namespace Corvane::MixedPlaybackResolver
