#pragma once

#include "Platform/Store/EntityDescriptor.h"
#include "Platform/Store/StoreValue.h"

#include <memory>
#include <type_traits>
#include <vector>

namespace Corvane {

class PersistentModel;

// A condition on stored properties, built in C++ from typed keys and values:
//
//   Recording::Keys::transcriptionPending == true && Recording::Keys::deletedAt == std::nullopt
//
// It compiles to a parameterised WHERE clause (values are always bound, never
// spliced into SQL text) and evaluates the same way over records in memory,
// so unsaved changes in a context are matched exactly like stored rows.
class PredicateNode
{
public:
    enum class Op { equal, notEqual, less, lessOrEqual, greater, greaterOrEqual, in, allOf, anyOf, negation, related };

    static std::shared_ptr<const PredicateNode> compare(int property, Op op, SqlValue value);
    static std::shared_ptr<const PredicateNode> isIn(int property, std::vector<SqlValue> values);
    static std::shared_ptr<const PredicateNode> combine(Op op, std::shared_ptr<const PredicateNode> a,
                                                        std::shared_ptr<const PredicateNode> b);
    static std::shared_ptr<const PredicateNode> negate(std::shared_ptr<const PredicateNode> a);
    // True for a record whose to-one `property` names a record for which
    // `condition` (over the target's class; none: any record) holds.
    static std::shared_ptr<const PredicateNode> related(int property, std::shared_ptr<const PredicateNode> condition);

    // Appends SQL text over the entity's columns and the values to bind, for
    // a statement that reads the entity's table under its own name.
    void appendSql(const EntityDescriptor &entity, QString &sql, std::vector<SqlValue> &bindings) const;
    bool evaluate(const PersistentModel &model) const;

    Op op() const { return m_op; }

private:
    // `qualifier` names the entity's table in the statement (its name or an
    // alias); `depth` counts the related() lookups around this node.
    void appendSql(const EntityDescriptor &entity, const QString &qualifier, int depth, QString &sql,
                   std::vector<SqlValue> &bindings) const;

    Op m_op = Op::equal;
    int m_property = -1;
    std::vector<SqlValue> m_values;
    std::vector<std::shared_ptr<const PredicateNode>> m_children;
};

// The column value of one property of a record, as the store would write it.
SqlValue columnValue(const PersistentModel &model, int property);

template<typename R>
class Predicate
{
public:
    Predicate() = default;
    explicit Predicate(std::shared_ptr<const PredicateNode> node)
        : m_node(std::move(node))
    {
    }
    const std::shared_ptr<const PredicateNode> &node() const { return m_node; }
    bool isEmpty() const { return !m_node; }

    friend Predicate operator&&(const Predicate &a, const Predicate &b)
    {
        return Predicate(PredicateNode::combine(PredicateNode::Op::allOf, a.m_node, b.m_node));
    }
    friend Predicate operator||(const Predicate &a, const Predicate &b)
    {
        return Predicate(PredicateNode::combine(PredicateNode::Op::anyOf, a.m_node, b.m_node));
    }
    friend Predicate operator!(const Predicate &a) { return Predicate(PredicateNode::negate(a.m_node)); }

private:
    std::shared_ptr<const PredicateNode> m_node;
};

namespace detail {
template<typename T>
SqlValue sqlOf(const T &value)
{
    return ValueTraits<T>::toSql(ValueTraits<T>::toStore(value));
}
// A record compares by its row; one that is not stored matches nothing.
SqlValue sqlOfRecord(const PersistentModel *model);
} // namespace detail

#define CORVANE_STORE_COMPARISON(symbol, opName)                                                                    \
    template<typename R, typename T>                                                                                \
    Predicate<R> operator symbol(Key<R, T> key, const std::type_identity_t<T> &value)                               \
    {                                                                                                               \
        return Predicate<R>(PredicateNode::compare(key.index, PredicateNode::Op::opName, detail::sqlOf<T>(value))); \
    }
CORVANE_STORE_COMPARISON(==, equal)
CORVANE_STORE_COMPARISON(!=, notEqual)
CORVANE_STORE_COMPARISON(<, less)
CORVANE_STORE_COMPARISON(<=, lessOrEqual)
CORVANE_STORE_COMPARISON(>, greater)
CORVANE_STORE_COMPARISON(>=, greaterOrEqual)
#undef CORVANE_STORE_COMPARISON

// Optional properties compare with plain values too (`Keys::language == QString("en")`).
template<typename R, typename T>
Predicate<R> operator==(Key<R, std::optional<T>> key, const T &value)
{
    return Predicate<R>(PredicateNode::compare(key.index, PredicateNode::Op::equal, detail::sqlOf<T>(value)));
}

template<typename R, typename Target, typename Model>
requires std::is_base_of_v<PersistentModel, Model> Predicate<R>
operator==(Key<R, ToOne<Target>> key, const std::shared_ptr<Model> &target)
{
    return Predicate<R>(PredicateNode::compare(key.index, PredicateNode::Op::equal,
                                               target ? detail::sqlOfRecord(target.get()) : SqlValue{}));
}

template<typename R, typename Target>
Predicate<R> operator==(Key<R, ToOne<Target>> key, std::nullptr_t)
{
    return Predicate<R>(PredicateNode::compare(key.index, PredicateNode::Op::equal, SqlValue{}));
}

// A condition on the record a to-one relationship names, run by the store as
// a subquery (so a fetch keeps its SQL limit):
//
//   related(Transcript::Keys::recording, Recording::Keys::deletedAt == std::nullopt)
//
// A record without a target never matches. In memory (a record with unsaved
// work) the target's values in the context decide; in SQL, its stored ones.
template<typename R, typename Target>
Predicate<R> related(Key<R, ToOne<Target>> key, const Predicate<Target> &condition)
{
    return Predicate<R>(PredicateNode::related(key.index, condition.node()));
}

template<typename R, typename T, typename Container>
Predicate<R> isIn(Key<R, T> key, const Container &values)
{
    std::vector<SqlValue> sql;
    for (const auto &value : values)
        sql.push_back(detail::sqlOf<T>(T(value)));
    return Predicate<R>(PredicateNode::isIn(key.index, std::move(sql)));
}

} // namespace Corvane
