#pragma once

#include <QString>
#include <QStringList>

namespace Corvane {

class Recording;

// Every file a recording owns: its audio and video, and for a two-track
// recording its sidecar and each track the sidecar names (the system-audio
// track included). Paths only; the files may be missing. A sidecar that
// cannot be read still yields the files the record names itself. Callers
// that delete remove the record first and these files after, so a crash in
// between leaves files without a record, never a record without its files.
namespace RecordingFiles {

QStringList owned(const Recording &recording, const QString &recordingsDirectory);

} // namespace RecordingFiles

} // namespace Corvane
