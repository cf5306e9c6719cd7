/*
 * Extends schema 4.0.0 by one record class: the inherited list of entities is copied and appended
 * to, while the auxiliary SQL is passed on unchanged. The version, list and schema are built once,
 * on first use, and shared afterwards.
 */
#include "Persistence/CorvaneSchemaV5.h"

#include "Models/SegmentRewrite.h"
#include "Persistence/CorvaneSchemaV4.h"

namespace Corvane {

const SchemaVersion &CorvaneSchemaV5::versionIdentifier()
{
    static const SchemaVersion version{5, 0, 0};
    return version;
}

const std::vector<const EntityDescriptor *> &CorvaneSchemaV5::models()
{
    static const std::vector<const EntityDescriptor *> models = [] {
        auto list = CorvaneSchemaV4::models();
        list.push_back(&SegmentRewrite::entity());
        return list;
    }();
    return models;
}

const Schema &CorvaneSchemaV5::schema()
{
    static const Schema schema(versionIdentifier(), models(),
                               std::vector<QString>(CorvaneSchemaV4::schema().auxiliaryStatements()));
    return schema;
}

} // namespace Corvane
