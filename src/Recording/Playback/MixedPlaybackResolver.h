#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace Corvane {

// Turns a two-track recording's sidecar into the URLs of its two track files,
// for playing both together. Answers nothing whenever anything is missing;
// the caller then plays the recording's single audio file.
namespace MixedPlaybackResolver {

struct Tracks
{
    QUrl micURL;
    QUrl systemAudioURL;

    bool operator==(const Tracks &) const = default;
};

// "Corvane/recordings" under the user's data folder.
QString defaultRecordingsDirectory();

// Reads the sidecar named `sidecarFileName` in `recordingsDirectory` and
// checks both track files are on disk. Only a bare file name is accepted, so
// a stored name cannot reach outside the folder. Synchronous.
std::optional<Tracks> resolve(const QString &sidecarFileName,
                              const QString &recordingsDirectory = defaultRecordingsDirectory());

} // namespace MixedPlaybackResolver

} // namespace Corvane
