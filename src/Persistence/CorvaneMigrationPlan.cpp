#include "Persistence/CorvaneMigrationPlan.h"

#include "Persistence/CorvaneSchemaV1.h"
#include "Persistence/CorvaneSchemaV2.h"
#include "Persistence/CorvaneSchemaV3.h"
#include "Persistence/CorvaneSchemaV4.h"
#include "Persistence/CorvaneSchemaV5.h"
#include "Persistence/CorvaneSchemaV6.h"
#include "Persistence/CorvaneSchemaV7.h"
#include "Persistence/CorvaneSchemaV8.h"

namespace Corvane {

const std::vector<const Schema *> &CorvaneMigrationPlan::schemas()
{
    static const std::vector<const Schema *> schemas = {&CorvaneSchemaV1::schema(), &CorvaneSchemaV2::schema(),
                                                        &CorvaneSchemaV3::schema(), &CorvaneSchemaV4::schema(),
                                                        &CorvaneSchemaV5::schema(), &CorvaneSchemaV6::schema(),
                                                        &CorvaneSchemaV7::schema(), &CorvaneSchemaV8::schema()};
    return schemas;
}

const std::vector<MigrationStage> &CorvaneMigrationPlan::stages()
{
    static const std::vector<MigrationStage> stages;
    return stages;
}

const SchemaMigrationPlan &CorvaneMigrationPlan::plan()
{
    static const SchemaMigrationPlan plan{schemas(), stages()};
    return plan;
}

} // namespace Corvane
