/*
 * Works out a sidecar's path from the stored name, preferring the folder of the resolved audio
 * file and falling back to the recordings folder.
 */
#include "Recording/RecordingSidecar.h"

#include "Models/Recording.h"
#include "Recording/MixedRecordingMetadata.h"
#include "Recording/RecordingBookmark.h"

#include <QDir>
#include <QFileInfo>

namespace Corvane::RecordingSidecar {

std::optional<QString> path(const Recording &recording, const QString &recordingsDirectory)
{
    const auto name = recording.mixedSidecarFileName();
    if (!name || name->isEmpty() || !MixedRecordingMetadata::isBareFileName(*name))
        return std::nullopt;
    if (const auto bookmark = recording.audioFileURL()) {
        const auto track = RecordingBookmark::resolveBookmark(*bookmark, QUrl::fromLocalFile(recordingsDirectory));
        if (track && track->isLocalFile()) {
            // Only an existing file is accepted here; the fallback below is returned unchecked, so
            // a result does not prove that the sidecar exists.
            const QString beside = QFileInfo(track->toLocalFile()).dir().filePath(*name);
            if (QFileInfo::exists(beside))
                return beside;
        }
    }
    return QDir(recordingsDirectory).filePath(*name);
}

} // namespace Corvane::RecordingSidecar
