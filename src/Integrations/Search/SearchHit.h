#pragma once

// One result of semantic search, lexical search and vault-chat retrieval: a
// segment, its transcript, a score (cosine similarity for semantic hits, 1.0
// for lexical ones), the segment's text and the transcript's recording title
// (empty when it has none). Equal when all five fields are equal.

#include <QString>
#include <QUuid>

namespace Corvane {

struct SearchHit
{
    QUuid segmentID;
    QUuid transcriptID;
    double score = 0.0;
    QString text;
    QString transcriptTitle;

    friend bool operator==(const SearchHit &, const SearchHit &) = default;
};

} // namespace Corvane
