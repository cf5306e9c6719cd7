#include "Persistence/CorvaneSchemaV2.h"

#include "Models/Marker.h"
#include "Models/Note.h"
#include "Models/Take.h"
#include "Persistence/CorvaneSchemaV1.h"

namespace Corvane {

const SchemaVersion &CorvaneSchemaV2::versionIdentifier()
{
    static const SchemaVersion version{2, 0, 0};
    return version;
}

const std::vector<const EntityDescriptor *> &CorvaneSchemaV2::models()
{
    static const std::vector<const EntityDescriptor *> models = [] {
        auto list = CorvaneSchemaV1::models();
        list.push_back(&Take::entity());
        list.push_back(&Marker::entity());
        list.push_back(&Note::entity());
        return list;
    }();
    return models;
}

const Schema &CorvaneSchemaV2::schema()
{
    static const Schema schema(versionIdentifier(), models());
    return schema;
}

} // namespace Corvane
