/*
 * Lays out one value slot per property, at the property's own index, either blank for the store to
 * fill or holding a new record's defaults.
 */
#include "Platform/Store/BackingData.h"

namespace Corvane {

// Keeps only a pointer to the descriptor, which must outlive this object.
BackingData::BackingData(const EntityDescriptor &entity)
    : m_entity(&entity)
    , m_values(entity.properties.size())
{
    // Relationship slots get their link type here, because the std::get in withDefaults() would
    // throw on any other alternative.
    for (size_t i = 0; i < entity.properties.size(); ++i) {
        switch (entity.properties[i].kind) {
        case PropertyKind::toOne:
            m_values[i] = ToOneLink{};
            break;
        case PropertyKind::toMany:
            m_values[i] = ToManyLink{};
            break;
        case PropertyKind::attribute:
            break;
        }
    }
}

BackingData BackingData::empty(const EntityDescriptor &entity)
{
    return BackingData(entity);
}

BackingData BackingData::withDefaults(const EntityDescriptor &entity)
{
    BackingData data(entity);
    // Only attribute defaults run here; a to-many property's makeDefault is passed over and its
    // link marked loaded below.
    for (size_t i = 0; i < entity.properties.size(); ++i) {
        const auto &property = entity.properties[i];
        if (property.kind == PropertyKind::attribute && property.makeDefault)
            data.m_values[i] = property.makeDefault();
    }
    // A new record's to-many list is empty and known, not waiting to be loaded.
    for (size_t i = 0; i < entity.properties.size(); ++i) {
        if (entity.properties[i].kind == PropertyKind::toMany)
            std::get<ToManyLink>(data.m_values[i]).loaded = true;
    }
    return data;
}

} // namespace Corvane
