#pragma once

#include "Platform/Store/Schema.h"

namespace Corvane {

// 1.0.0, 2.0.0, 3.0.0 then 4.0.0, with no custom stage: 2.0.0 only adds
// record classes, which the store creates empty when it opens an older file;
// 3.0.0 adds the search tables (created empty, then filled by the search
// indexer when it first attaches) and drops duplicate embedding rows; 4.0.0
// adds the trigram index of the folded text (built from what is there) and
// the count of changed embeddings.
class CorvaneMigrationPlan
{
public:
    static const std::vector<const Schema *> &schemas();
    static const std::vector<MigrationStage> &stages();
    static const SchemaMigrationPlan &plan();
};

} // namespace Corvane
