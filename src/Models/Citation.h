#pragma once

#include "Platform/ValueCoding.h"

#include <QHash>
#include <QString>
#include <QUuid>

namespace Corvane {

// One numbered source of a vault-chat answer. Every key is required.
struct Citation
{
    qint64 number = 0;
    QUuid segmentID;
    QUuid transcriptID;
    QString snippet;
    QString transcriptTitle;
    double score = 0.0;

    // Scores compare as numbers: 0.0 equals -0.0.
    friend bool operator==(const Citation &, const Citation &) = default;
};
CORVANE_VALUE_RECORD(Citation, number, segmentID, transcriptID, snippet, transcriptTitle, score)

inline size_t qHash(const Citation &citation, size_t seed = 0)
{
    // Equal scores must hash alike: both zeros hash as zero (raw bytes would differ).
    const double score = citation.score == 0.0 ? 0.0 : citation.score;
    return qHashMulti(seed, citation.number, citation.segmentID, citation.transcriptID, citation.snippet,
                      citation.transcriptTitle, score);
}

} // namespace Corvane
