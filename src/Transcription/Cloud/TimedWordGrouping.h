#pragma once

#include "Transcription/TranscriptionSegmentDTO.h"

#include <QList>
#include <QString>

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

} // namespace Corvane
