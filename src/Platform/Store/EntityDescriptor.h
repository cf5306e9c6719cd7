#pragma once

#include "Platform/Store/StoreValue.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Corvane {

class BackingData;
class PersistentModel;
struct EntityDescriptor;

enum class DeleteRule { cascade, nullify };

// Metadata of a relationship's declaring end (the owner's side).
struct RelationshipDescriptor
{
    DeleteRule deleteRule = DeleteRule::nullify;
    QString inverse;           // the property at the other end
    int minimumModelCount = 0; // 0: no bound
    int maximumModelCount = 0; // 0: no bound
};

enum class PropertyKind { attribute, toOne, toMany };

// One entry of a record class's schema metadata: the persisted attribute
// name, the declared default (when there is one) and, on a relationship's
// declaring end, its relationship descriptor.
struct PropertyDescriptor
{
    QString name;
    PropertyKind kind = PropertyKind::attribute;
    std::function<StoreValue()> makeDefault; // empty: no declared default
    std::optional<RelationshipDescriptor> relationship;

    // Attributes: the column's type and coding.
    const char *sqlType = nullptr;
    SqlValue (*toSql)(const StoreValue &) = nullptr;
    StoreValue (*fromSql)(const SqlValue &) = nullptr;
    // The type's empty value (an empty list, an absent optional): what a
    // record holds for a stored value that was left out when it was read.
    StoreValue (*emptyValue)() = nullptr;

    // Relationships: the other record class and the property at the other end
    // (given on both ends; only the declaring end carries `relationship`).
    const EntityDescriptor &(*target)() = nullptr;
    QString inverseName;

    bool hasDefault() const { return bool(makeDefault); }
    std::optional<StoreValue> defaultValue() const
    {
        return makeDefault ? std::optional<StoreValue>(makeDefault()) : std::nullopt;
    }
    // What a record holds for a stored value it could not read: the declared
    // default, else the type's empty value. Its column is kept on disk.
    StoreValue standInValue() const
    {
        if (makeDefault)
            return makeDefault();
        return emptyValue ? emptyValue() : StoreValue{};
    }
    bool isRelationship() const { return kind != PropertyKind::attribute; }
    bool hasColumn() const { return kind != PropertyKind::toMany; }
    // The declaring end keeps its targets alive; the inverse end does not.
    bool ownsTarget() const { return relationship.has_value(); }
};

// A record class as the store knows it: its persisted name, its properties in
// declaration order and how to build an object over stored backing data.
struct EntityDescriptor
{
    QString name;
    std::vector<PropertyDescriptor> properties;
    std::shared_ptr<PersistentModel> (*materialise)(BackingData) = nullptr;
    // Extra work when a record of this class is deleted from a context (for
    // records that must go with it but are linked only by identifier).
    std::function<void(class ModelContext &, PersistentModel &)> willDelete;
    // Sets of attribute names whose values identify at most one row. A save
    // that would store a second row with the same values keeps the first and
    // skips the new one (rows written concurrently by overlapping work, not
    // an error); opening an older store drops such duplicates, oldest kept.
    std::vector<QStringList> uniqueTogether;

    int indexOf(const QString &propertyName) const;
    // The index of the other end of relationship `index`, resolved once.
    int inverseIndex(int index) const;
    const EntityDescriptor &targetOf(int index) const { return properties[size_t(index)].target(); }

private:
    mutable std::vector<int> m_inverseCache;
};

// A typed handle on one property of record class R, used by accessors,
// predicates and sort descriptors.
template<typename R, typename T>
struct Key
{
    int index;
};

// Marker types for relationship keys.
template<typename Target>
struct ToOne
{
};
template<typename Target>
struct ToMany
{
};

} // namespace Corvane
