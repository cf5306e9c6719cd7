#pragma once

#include "Platform/Store/Schema.h"

namespace Corvane {

// Schema 3.0.0: the record classes of 2.0.0, plus the search
// tables the store keeps beside them:
// - "SegmentFoldedText": each segment's text folded for "contains" search
//   (case and diacritics removed), with its transcript and start time;
// - "TranscriptSearchIndex": a full-text (FTS5) table, one row per
//   transcript (rowid = the transcript's row), title, body and speakers;
// - two queues of rows whose search entries are out of date, filled by
//   triggers in the same transaction as the change, and emptied by the search
//   indexer before that transaction commits;
// - triggers that delete a segment's folded text and embeddings, and a
//   transcript's index row, together with the segment or transcript.
// SegmentEmbedding also gains its unique (segmentID, modelVersion) index.
class CorvaneSchemaV3
{
public:
    static const SchemaVersion &versionIdentifier();
    static const std::vector<const EntityDescriptor *> &models();
    static const Schema &schema();

    // Names of the search tables, for the code that fills and reads them.
    static QString foldedTextTable();
    static QString fullTextTable();
    static QString pendingTranscriptTable();
    static QString pendingSegmentTable();
};

} // namespace Corvane
