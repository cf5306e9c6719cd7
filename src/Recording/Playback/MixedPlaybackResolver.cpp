#include "Recording/Playback/MixedPlaybackResolver.h"

#include "Platform/AppPaths.h"
#include "Platform/DecodingError.h"
#include "Platform/Logging/Logger.h"
#include "Recording/MixedRecordingMetadata.h"

#include <QDir>
#include <QFile>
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

    // The sidecar's track look-up takes a side's later entry when it appears twice.
    const std::optional<QString> mic = metadata.trackPath(AudioSource::microphone, recordingsDirectory);
    const std::optional<QString> system = metadata.trackPath(AudioSource::systemAudio, recordingsDirectory);
    if (!mic || !system) {
        log().debug(u"resolve: sidecar %1 missing a required source track", priv(sidecarFileName));
        return std::nullopt;
    }
    if (!QFileInfo::exists(*mic) || !QFileInfo::exists(*system)) {
        log().debug(u"resolve: a child .m4a for %1 is not on disk", priv(sidecarFileName));
        return std::nullopt;
    }
    return Tracks{QUrl::fromLocalFile(*mic), QUrl::fromLocalFile(*system)};
}

} // namespace Corvane::MixedPlaybackResolver
