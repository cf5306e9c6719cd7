#pragma once

// The audio a recording's transcript was made from, as one file to read
// again (a translation from speech): the recording's own file, or for a
// two-track meeting a fresh mix of its two tracks on the meeting's time line,
// the same mix its transcript was made from. The mix is a temporary file,
// removed when the RecordingAudio is let go.
//
// A meeting is read from its sidecar (beside the microphone track, else in
// the recordings folder) and always mixed: one side alone would leave the
// other side's words out, so a meeting whose sidecar or tracks are gone has no
// audio. Throws what Downmix throws when the tracks are there but cannot be
// mixed.

#include "Corvane/Pipeline/DownmixFile.h"

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace Corvane {

class Recording;

class RecordingAudio
{
public:
    // None when the recording has no audio left to read (logged).
    static QCoro::Task<std::optional<RecordingAudio>> open(std::shared_ptr<Recording> recording,
                                                           QString recordingsDirectory);

    const QString &path() const { return m_path; }
    // True when path() is a mix made for this reading.
    bool isMix() const { return !m_mix.isNull(); }

private:
    QString m_path;
    DownmixFile m_mix;
};

} // namespace Corvane
