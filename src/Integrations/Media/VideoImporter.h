#pragma once

#include "Platform/ComponentError.h"
#include "Platform/SerialService.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>

#include <variant>

namespace Corvane {

// Where an imported video ended up: the private copy and its sound track,
// side by side in the recordings folder and named by the same import id.
struct ImportedVideoBundle
{
    QUrl audioURL;
    QUrl videoURL;

    bool operator==(const ImportedVideoBundle &) const = default;
};

enum class VideoImportErrorCode { unsupportedFormat, extractionFailed, copyFailed };
using VideoImportError = ComponentError<VideoImportErrorCode>;

// Keeps a private copy of a user's movie (.mov or .mp4) in the recordings
// folder and extracts its sound track to an ".m4a" beside it, so the audio can
// be transcribed while the video stays available for playback. The source file
// is never moved or changed. A failed import leaves nothing behind.
class VideoImporter : public SerialService
{
public:
    QCoro::Task<ImportedVideoBundle> importVideo(QUrl source);

    // Writes the first audio track of `asset` to `destination` as AAC in an
    // .m4a. Throws VideoImportError(extractionFailed); leaves no partial file.
    QCoro::Task<void> extractAudio(QUrl asset, QUrl destination);

    // The recordings folder imports are written to.
    static QString recordingsFolder();
};

} // namespace Corvane
