/*
 * Turns timed words into segments and gives an answer without usable timed text one fallback
 * segment. A single open segment grows until a long enough pause closes it; neither function keeps
 * state between calls.
 */
#include "Transcription/Cloud/TimedWordGrouping.h"

#include "Transcription/Cloud/CloudSTTJson.h"

#include <algorithm>
#include <cmath>

namespace Corvane {

TranscriptionSegmentList groupTimedWords(const QList<TimedWord> &words, double gapThresholdSeconds)
{
    TranscriptionSegmentList segments;
    if (words.isEmpty())
        return segments;

    TranscriptionSegmentDTO open{words.first().start, words.first().end, words.first().text};
    for (qsizetype i = 1; i < words.size(); ++i) {
        const TimedWord &word = words.at(i);
        // With a threshold of 0.2, words at 0.0-0.4, 0.5-0.9 and 1.3-1.6 have pauses of 0.1 and
        // 0.4 s, which gives the segments 0.0-0.9 and 1.3-1.6.
        if (word.start - open.endSeconds > gapThresholdSeconds) {
            open.text = open.text.trimmed();
            segments.append(open);
            open = TranscriptionSegmentDTO{word.start, word.end, word.text};
        } else {
            open.text += QLatin1Char(' ') + word.text;
            // The next pause is measured from the end of the word joined last.
            open.endSeconds = word.end;
        }
    }
    if (!open.text.isEmpty()) {
        open.text = open.text.trimmed();
        segments.append(open);
    }
    return segments;
}

TranscriptionSegmentList segmentsOrWholeText(TranscriptionSegmentList timed, const std::optional<QString> &text,
                                             std::optional<double> durationSeconds)
{
    // Segments holding just whitespace count as no text, so they are replaced when a whole text
    // exists.
    const bool timedText = std::any_of(timed.cbegin(), timed.cend(), [](const TranscriptionSegmentDTO &segment) {
        return !segment.text.trimmed().isEmpty();
    });
    const QString whole = text.value_or(QString()).trimmed();
    if (timedText || whole.isEmpty())
        return timed;
    // A length that is no time in the audio is left out, not trusted.
    const double end = durationSeconds && std::isfinite(*durationSeconds) && *durationSeconds > 0
            && *durationSeconds <= CloudSTTJson::kLatestTimeSeconds
        ? *durationSeconds
        : 0.0;
    return {TranscriptionSegmentDTO{0.0, end, whole}};
}

} // namespace Corvane
