#pragma once

#include <QString>

#include <optional>

namespace Corvane {

class Recording;

// Where a two-track recording's sidecar is: beside the microphone track the
// recording's bookmark names, or, when it is not there (the folder moved or is
// gone), in `recordingsDirectory`. None when the recording names no sidecar or
// names one that is not a bare file name (a stored name never reaches outside
// its folder). The file itself is not read; it may be missing.
namespace RecordingSidecar {

std::optional<QString> path(const Recording &recording, const QString &recordingsDirectory);

} // namespace RecordingSidecar

} // namespace Corvane
