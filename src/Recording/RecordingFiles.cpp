/*
 * Collects the paths belonging to one recording, first from its audio and video bookmarks, then
 * from its sidecar and the tracks listed there. Each path passes through one helper that drops
 * empty and repeated entries, and a sidecar that fails to read ends only the last step.
 */
#include "Recording/RecordingFiles.h"

#include "Models/Recording.h"
#include "Platform/Logging/Logger.h"
#include "Recording/MixedRecordingMetadata.h"
#include "Recording/RecordingBookmark.h"
#include "Recording/RecordingSidecar.h"

#include <QFileInfo>
#include <QUrl>

namespace Corvane::RecordingFiles {

QStringList owned(const Recording &recording, const QString &recordingsDirectory)
{
    QStringList files;
    const auto add = [&files](const QString &path) {
        if (!path.isEmpty() && !files.contains(path))
            files << path;
    };
    // A bookmark whose file is gone still resolves to its old location, so that path is listed as
    // well.
    for (const auto &bookmark : {recording.audioFileURL(), recording.videoFileURL()}) {
        if (!bookmark)
            continue;
        const auto url = RecordingBookmark::resolveBookmark(*bookmark, QUrl::fromLocalFile(recordingsDirectory));
        if (url && url->isLocalFile())
            add(url->toLocalFile());
    }
    const auto sidecar = RecordingSidecar::path(recording, recordingsDirectory);
    if (!sidecar)
        return files;
    // Added before the existence test, so a missing sidecar is listed although its tracks cannot
    // be known.
    add(*sidecar);
    if (!QFileInfo::exists(*sidecar))
        return files;
    try {
        const MixedRecordingMetadata metadata = MixedRecordingMetadata::read(*sidecar);
        const QString folder = QFileInfo(*sidecar).absolutePath();
        // Tracks are looked for beside the sidecar, which need not lie in recordingsDirectory. A
        // track that is also the bookmarked audio file is listed once.
        for (const auto &track : metadata.sources) {
            if (const auto path = metadata.trackPath(track.audioSource, folder))
                add(*path);
        }
    } catch (const std::exception &error) {
        Logger::make(QStringLiteral("RecordingFiles"))
            .error(u"The two-track sidecar of a recording could not be read; its tracks stay: %1",
                   pub(QString::fromUtf8(error.what())));
    }
    return files;
}

} // namespace Corvane::RecordingFiles
