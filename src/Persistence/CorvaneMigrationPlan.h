#pragma once

#include "Platform/Store/Schema.h"

namespace Corvane {

// 1.0.0 then 2.0.0, with no custom stage: 2.0.0 only adds record classes, which
// the store creates empty when it opens an older file.
class CorvaneMigrationPlan
{
public:
    static const std::vector<const Schema *> &schemas();
    static const std::vector<MigrationStage> &stages();
    static const SchemaMigrationPlan &plan();
};

} // namespace Corvane
