#include "Transcription/Cloud/TimedWordGrouping.h"

namespace Corvane {

TranscriptionSegmentList groupTimedWords(const QList<TimedWord> &words, double gapThresholdSeconds)
{
    TranscriptionSegmentList segments;
    if (words.isEmpty())
        return segments;

    TranscriptionSegmentDTO open{words.first().start, words.first().end, words.first().text};
    for (qsizetype i = 1; i < words.size(); ++i) {
        const TimedWord &word = words.at(i);
        if (word.start - open.endSeconds > gapThresholdSeconds) {
            open.text = open.text.trimmed();
            segments.append(open);
            open = TranscriptionSegmentDTO{word.start, word.end, word.text};
        } else {
            open.text += QLatin1Char(' ') + word.text;
            open.endSeconds = word.end;
        }
    }
    if (!open.text.isEmpty()) {
        open.text = open.text.trimmed();
        segments.append(open);
    }
    return segments;
}

} // namespace Corvane
