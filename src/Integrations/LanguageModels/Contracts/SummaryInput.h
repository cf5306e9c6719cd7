#pragma once

// The transcript as handed to a language model: the transcript's identifier,
// its language code unchanged, its segments in ascending start time, and the
// names of its distinct speakers sorted by name (empty when no segment has a
// speaker). Built from a stored transcript on the thread that owns the store
// (summaryInput(const Transcript &)), or member by member for text that does
// not come from a stored transcript.

#include "Integrations/LanguageModels/Contracts/SegmentInput.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

namespace Corvane {

class Transcript;

struct SummaryInput
{
    QUuid transcriptID;
    QString language;
    QList<SegmentInput> segments;
    QStringList speakerNames;

    friend bool operator==(const SummaryInput &, const SummaryInput &) = default;
};

inline size_t qHash(const SummaryInput &input, size_t seed = 0)
{
    return qHashMulti(seed, input.transcriptID, input.language, input.segments, input.speakerNames);
}

// Segments sorted stably by start time (equal starts keep the transcript's
// order); speakers told apart by identifier, collected in the transcript's
// order and sorted stably by name, case-insensitively in the user's locale.
// Ignored and empty segments are passed on as they are.
SummaryInput summaryInput(const Transcript &transcript);

} // namespace Corvane
