/*
 * Adds one record class to the entities of 6.0.0 and takes over its auxiliary SQL as it is.
 */
#include "Persistence/CorvaneSchemaV7.h"

#include "Models/IgnoredSegmentMark.h"
#include "Persistence/CorvaneSchemaV6.h"

namespace Corvane {

const SchemaVersion &CorvaneSchemaV7::versionIdentifier()
{
    static const SchemaVersion version{7, 0, 0};
    return version;
}

const std::vector<const EntityDescriptor *> &CorvaneSchemaV7::models()
{
    static const std::vector<const EntityDescriptor *> models = [] {
        // Plain auto drops the reference, so this is a copy and the list that 6.0.0 returns stays
        // as it was.
        auto list = CorvaneSchemaV6::models();
        list.push_back(&IgnoredSegmentMark::entity());
        return list;
    }();
    return models;
}

const Schema &CorvaneSchemaV7::schema()
{
    static const Schema schema(versionIdentifier(), models(),
                               std::vector<QString>(CorvaneSchemaV6::schema().auxiliaryStatements()));
    return schema;
}

} // namespace Corvane
