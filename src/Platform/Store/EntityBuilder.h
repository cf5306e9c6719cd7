#pragma once

#include "Platform/Store/BackingData.h"
#include "Platform/Store/EntityDescriptor.h"

#include <concepts>
#include <utility>

namespace Corvane {

// Builds a record class's descriptor in declaration order:
//
//   EntityBuilder<Take>("Take")
//       .attribute<QUuid>("id", [] { return QUuid::createUuid(); })
//       .attribute<qint64>("index", qint64(0))
//       .toOne<Recording>("recording", "takes")
//       .build();
//
// A default given as a function is evaluated anew for each record; a plain
// value is copied. attribute<T>(name) declares no default.
template<typename Record>
class EntityBuilder
{
public:
    explicit EntityBuilder(QString name)
    {
        m_entity.name = std::move(name);
        m_entity.materialise = [](BackingData data) -> std::shared_ptr<PersistentModel> {
            return Record::materialise(std::move(data));
        };
    }

    template<typename T>
    EntityBuilder &attribute(QString name)
    {
        m_entity.properties.push_back(attributeDescriptor<T>(std::move(name)));
        return *this;
    }

    template<typename T, typename Default>
    EntityBuilder &attribute(QString name, Default defaultValue)
    {
        PropertyDescriptor property = attributeDescriptor<T>(std::move(name));
        if constexpr (std::invocable<Default>) {
            property.makeDefault = [make = std::move(defaultValue)] { return ValueTraits<T>::toStore(T(make())); };
        } else {
            property.makeDefault = [value = T(std::move(defaultValue))] { return ValueTraits<T>::toStore(value); };
        }
        m_entity.properties.push_back(std::move(property));
        return *this;
    }

    // A to-one end. With a delete rule it is the declaring end (it owns its target).
    template<typename Target>
    EntityBuilder &toOne(QString name, QString inverse, std::optional<DeleteRule> rule = std::nullopt)
    {
        PropertyDescriptor property;
        property.name = std::move(name);
        property.kind = PropertyKind::toOne;
        property.sqlType = "INTEGER";
        property.target = &Target::entity;
        property.inverseName = inverse;
        if (rule)
            property.relationship = RelationshipDescriptor{*rule, inverse, 0, 0};
        m_entity.properties.push_back(std::move(property));
        return *this;
    }

    // A to-many end; always the declaring end, with its delete rule.
    template<typename Target>
    EntityBuilder &toMany(QString name, QString inverse, DeleteRule rule)
    {
        PropertyDescriptor property;
        property.name = std::move(name);
        property.kind = PropertyKind::toMany;
        property.target = &Target::entity;
        property.inverseName = inverse;
        property.relationship = RelationshipDescriptor{rule, inverse, 0, 0};
        property.makeDefault = [] { return StoreValue(ToManyLink{true, {}}); };
        m_entity.properties.push_back(std::move(property));
        return *this;
    }

    EntityBuilder &willDelete(std::function<void(ModelContext &, PersistentModel &)> hook)
    {
        m_entity.willDelete = std::move(hook);
        return *this;
    }

    // At most one row per combination of these attributes; see
    // EntityDescriptor::uniqueTogether.
    EntityBuilder &uniqueTogether(QStringList attributes)
    {
        m_entity.uniqueTogether.push_back(std::move(attributes));
        return *this;
    }

    EntityDescriptor build() { return std::move(m_entity); }

private:
    template<typename T>
    static PropertyDescriptor attributeDescriptor(QString name)
    {
        PropertyDescriptor property;
        property.name = std::move(name);
        property.kind = PropertyKind::attribute;
        property.sqlType = ValueTraits<T>::sqlType;
        property.toSql = &ValueTraits<T>::toSql;
        property.fromSql = &ValueTraits<T>::fromSql;
        property.emptyValue = [] { return ValueTraits<T>::toStore(T{}); };
        return property;
    }

    EntityDescriptor m_entity;
};

} // namespace Corvane
