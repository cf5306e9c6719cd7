#pragma once

#include "Platform/Store/Schema.h"

namespace Corvane {

// Schema 4.0.0: 3.0.0 plus two things that make search fast on a
// large library, both kept by triggers in the same transaction as each
// change:
// - "SegmentTrigramIndex": an FTS5 trigram index over the folded segment
//   text of "SegmentFoldedText" (which holds the content), so a "contains"
//   search for a rare fragment reads only the segments that hold its
//   trigrams; migrating a 3.0.0 store indexes the folded text already there;
// - "SegmentEmbeddingChanges": one row counting the embedding rows ever
//   changed or deleted, so a copy of the vectors in memory knows whether
//   new rows are all it lacks.
class CorvaneSchemaV4
{
public:
    static const SchemaVersion &versionIdentifier();
    static const std::vector<const EntityDescriptor *> &models();
    static const Schema &schema();

    static QString trigramTable();
    static QString embeddingChangesTable();
};

} // namespace Corvane
