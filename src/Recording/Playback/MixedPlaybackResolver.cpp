#include "Recording/Playback/MixedPlaybackResolver.h"

#include "Platform/AppPaths.h"
#include "Platform/DecodingError.h"
#include "Platform/Logging/Logger.h"
#include "Recording/MixedRecordingMetadata.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <map>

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
    if (!MixedRecordingMetadata::isBareFileName(sidecarFileName)) {
        log().debug(u"resolve: sidecar read failed for %1 — %2", priv(sidecarFileName),
                    pub(QStringLiteral("not a file name inside the recordings folder")));
        return std::nullopt;
    }

    QFile file(folder.filePath(sidecarFileName));
    if (!file.open(QIODevice::ReadOnly)) {
        log().debug(u"resolve: sidecar read failed for %1 — %2", priv(sidecarFileName), pub(file.errorString()));
        return std::nullopt;
    }
    MixedRecordingMetadata metadata;
    try {
        metadata = MixedRecordingMetadata::decode(file.readAll());
    } catch (const DecodingError &error) {
        log().debug(u"resolve: sidecar decode failed for %1 — %2", priv(sidecarFileName),
                    pub(QString::fromStdString(error.fullDescription())));
        return std::nullopt;
    }

    // A later entry for the same side replaces an earlier one.
    std::map<AudioSource, QString> paths;
    for (const MixedRecordingMetadata::SourceTrack &track : metadata.sources)
        paths[track.audioSource] = folder.filePath(track.fileName);
    const auto mic = paths.find(AudioSource::microphone);
    const auto system = paths.find(AudioSource::systemAudio);
    if (mic == paths.end() || system == paths.end()) {
        log().debug(u"resolve: sidecar %1 missing a required source track", priv(sidecarFileName));
        return std::nullopt;
    }
    if (!QFileInfo::exists(mic->second) || !QFileInfo::exists(system->second)) {
        log().debug(u"resolve: a child .m4a for %1 is not on disk", priv(sidecarFileName));
        return std::nullopt;
    }
    return Tracks{QUrl::fromLocalFile(mic->second), QUrl::fromLocalFile(system->second)};
}

} // namespace Corvane::MixedPlaybackResolver
