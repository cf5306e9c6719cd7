#pragma once

#include "Transcription/TranscriptionSegmentDTO.h"

#include <QList>
#include <QString>

#include <optional>

namespace Corvane {

// One recognised word with its times, as word-level services report them.
struct TimedWord
{
    QString text;
    double start = 0;
    double end = 0;

    bool operator==(const TimedWord &) const = default;
};

// Groups words, in the order given, into segments split at silences: a word
// whose start lies more than `gapThresholdSeconds` after the end of the
// segment so far opens a new segment (a plain comparison, no tolerance).
// Joined words are separated by one space; segment texts are trimmed; the
// final segment is dropped when its text is empty.
TranscriptionSegmentList groupTimedWords(const QList<TimedWord> &words, double gapThresholdSeconds);

// The segments of an answer whose timed entries (words or segments) may be
// missing while its whole text is there: a service that left out its list
// still heard that text, so it becomes one segment from the start to
// `durationSeconds` (0 when the answer gives no length), never an empty
// transcript. Timed segments that carry text are kept as they are; so is an
// answer without text (silence).
TranscriptionSegmentList segmentsOrWholeText(TranscriptionSegmentList timed, const std::optional<QString> &text,
                                             std::optional<double> durationSeconds);

} // namespace Corvane
