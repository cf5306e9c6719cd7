/*
 * Turns one descriptor, or a count of seconds, into display text without keeping any state. The
 * translated texts are looked up by qtTrId at each call.
 */
#include "Corvane/AppState/ActiveRecordingTexts.h"

#include <cmath>

namespace Corvane::ActiveRecordingTexts {

using Kind = ActiveRecordingDescriptor::State::Kind;

QString title(const ActiveRecordingDescriptor &descriptor)
{
    if (!descriptor.title.isEmpty())
        return descriptor.title;
    if (descriptor.mode == ActiveRecordingDescriptor::Mode::meeting) {
        //% "Untitled meeting"
        return qtTrId("queue.job.untitledMeeting");
    }
    //% "Untitled voice memo"
    return qtTrId("queue.job.untitledVoiceMemo");
}

QString phase(const ActiveRecordingDescriptor &descriptor)
{
    switch (descriptor.state.kind) {
    case Kind::recording:
        //% "Recording"
        return qtTrId("queue.job.recording");
    case Kind::paused:
        //% "Paused"
        return qtTrId("queue.job.paused");
    case Kind::transcribing:
        //% "Transcribing"
        return qtTrId("queue.job.transcribing");
    }
    // Reached only by a value outside the enum; with no default case, the compiler can point out a
    // kind added later.
    return {};
}

QString elapsed(double seconds)
{
    // Whole seconds to the nearest, halves to even.
    const double whole = std::isfinite(seconds) && seconds > 0 ? std::nearbyint(seconds) : 0;
    // Rounding comes before the split, so 59.6 becomes 60 and reads 1:00, never 0:60; 2.5 reads
    // 0:02.
    const auto total = qint64(whole);
    return QStringLiteral("%1:%2").arg(total / 60).arg(total % 60, 2, 10, QLatin1Char('0'));
}

} // namespace Corvane::ActiveRecordingTexts
