#pragma once

// The texts every list of captures in progress shares (the sidebar, the
// queue): a capture's display title, its phase and its elapsed time.
//   title    the descriptor's title as is; when empty "queue.job.untitledMeeting"
//            for a meeting, else "queue.job.untitledVoiceMemo"
//   phase    "queue.job.recording", "queue.job.paused" or "queue.job.transcribing"
//   elapsed  minutes and two-digit seconds, minutes never carried into hours
//            (65 s read 1:05, 3900 s read 65:00; negative or not finite 0:00)

#include "Corvane/AppState/ActiveRecordingDescriptor.h"

#include <QString>

namespace Corvane::ActiveRecordingTexts {

QString title(const ActiveRecordingDescriptor &descriptor);
QString phase(const ActiveRecordingDescriptor &descriptor);
QString elapsed(double seconds);

} // namespace Corvane::ActiveRecordingTexts
