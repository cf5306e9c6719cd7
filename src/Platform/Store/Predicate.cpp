/*
 * Builds trees of conditions and reads them in two ways: as SQL text with bound values, and as a
 * direct test on a record in memory. Leaf nodes hold a property index and the values to compare
 * with; the other nodes hold child conditions. The SQL walk appends a placeholder and its value in
 * the same step, so the bindings stay in the order of the question marks. The walk in memory gets
 * its leaf values from columnValue(), which gives a record's property the form it has in a column.
 */
#include "Platform/Store/Predicate.h"

#include "Platform/Store/PersistentModel.h"
#include "Platform/Store/SqlNames.h"

namespace Corvane {

// For a to-one link the live target's row id wins over the remembered one, which serves once
// nobody holds the target. Ids that are not positive are temporary and become NULL: a target with
// row 7 gives 7, one still at -3 gives NULL.
SqlValue columnValue(const PersistentModel &model, int property)
{
    const auto &descriptor = model.entity().properties[size_t(property)];
    if (descriptor.kind == PropertyKind::toOne) {
        const auto &link = std::get<ToOneLink>(model.persistentValue(property));
        auto target = link.strong ? link.strong : link.weak.lock();
        const qint64 rowId = target ? target->persistentModelID().rowId : link.rowId;
        return rowId > 0 ? SqlValue(rowId) : SqlValue{};
    }
    return descriptor.toSql(model.persistentValue(property));
}

// Dereferences the pointer unchecked; the to-one operator== tests its target first and passes an
// empty value for none.
SqlValue detail::sqlOfRecord(const PersistentModel *model)
{
    // A record outside any context has a negative temporary id: no row matches it.
    return SqlValue(model->persistentModelID().rowId);
}

// Leaves carry exactly one value, and `op` must be one of the six comparisons, since appendSql()
// uses it as an index into its operator table.
std::shared_ptr<const PredicateNode> PredicateNode::compare(int property, Op op, SqlValue value)
{
    auto node = std::make_shared<PredicateNode>();
    node->m_op = op;
    node->m_property = property;
    node->m_values.push_back(std::move(value));
    return node;
}

// An empty list is allowed and matches no record: SQLite accepts "IN ()", and the loop in
// evaluate() finds nothing.
std::shared_ptr<const PredicateNode> PredicateNode::isIn(int property, std::vector<SqlValue> values)
{
    auto node = std::make_shared<PredicateNode>();
    node->m_op = Op::in;
    node->m_property = property;
    node->m_values = std::move(values);
    return node;
}

// A null side means no condition and drops out, whichever the operator, so the other side comes
// back unwrapped. Nodes made here therefore have two non-null children, which appendSql() and
// evaluate() dereference without a check.
std::shared_ptr<const PredicateNode> PredicateNode::combine(Op op, std::shared_ptr<const PredicateNode> a,
                                                            std::shared_ptr<const PredicateNode> b)
{
    if (!a)
        return b;
    if (!b)
        return a;
    auto node = std::make_shared<PredicateNode>();
    node->m_op = op;
    node->m_children = {std::move(a), std::move(b)};
    return node;
}

// A null child is kept, not dropped as in combine(): the negation of no condition matches nothing,
// written as "(NOT 1)" in SQL and false in memory.
std::shared_ptr<const PredicateNode> PredicateNode::negate(std::shared_ptr<const PredicateNode> a)
{
    auto node = std::make_shared<PredicateNode>();
    node->m_op = Op::negation;
    node->m_children = {std::move(a)};
    return node;
}

std::shared_ptr<const PredicateNode> PredicateNode::related(int property,
                                                            std::shared_ptr<const PredicateNode> condition)
{
    auto node = std::make_shared<PredicateNode>();
    node->m_op = Op::related;
    node->m_property = property;
    node->m_children = {std::move(condition)};
    return node;
}

void PredicateNode::appendSql(const EntityDescriptor &entity, QString &sql, std::vector<SqlValue> &bindings) const
{
    appendSql(entity, quotedName(entity.name), 0, sql, bindings);
}

// Each call adds one complete expression, in parentheses where it combines others, so a parent can
// join it without regard to precedence. `qualifier` is needed only by related(), to name the outer
// row from inside its subquery; plain columns go in unqualified and resolve to the innermost table
// first.
void PredicateNode::appendSql(const EntityDescriptor &entity, const QString &qualifier, int depth, QString &sql,
                              std::vector<SqlValue> &bindings) const
{
    switch (m_op) {
    case Op::allOf:
    case Op::anyOf:
        sql += QLatin1Char('(');
        m_children[0]->appendSql(entity, qualifier, depth, sql, bindings);
        sql += m_op == Op::allOf ? QLatin1String(" AND ") : QLatin1String(" OR ");
        m_children[1]->appendSql(entity, qualifier, depth, sql, bindings);
        sql += QLatin1Char(')');
        return;
    case Op::negation:
        sql += QLatin1String("(NOT ");
        if (m_children[0])
            m_children[0]->appendSql(entity, qualifier, depth, sql, bindings);
        else
            sql += QLatin1String("1");
        sql += QLatin1Char(')');
        return;
    case Op::related: {
        // A lookup of the one target row per candidate row, rather than
        // "link IN (SELECT …)": SQLite then reads a sorted, limited fetch
        // (the newest few) along an index of the sort column, where the IN
        // list has it read every row with a link and sort them all. EXISTS
        // is also true or false, never NULL, as the check in memory is, so
        // its negation holds for a record without a link in both. The inner
        // table is aliased so a link to the same class names the outer row.
        const PropertyDescriptor &link = entity.properties[size_t(m_property)];
        const EntityDescriptor &target = link.target();
        // The depth keeps nested aliases apart: a related() at depth 0 reads "related_1", and one
        // inside its condition reads "related_2" while still naming "related_1" as its outer row.
        const QString inner = quotedName(QStringLiteral("related_%1").arg(depth + 1));
        sql += QLatin1String("EXISTS (SELECT 1 FROM ") + quotedName(target.name) + QLatin1String(" AS ") + inner
            + QLatin1String(" WHERE ") + inner + QLatin1Char('.') + rowIdColumn() + QLatin1String(" = ") + qualifier
            + QLatin1Char('.') + quotedName(link.name);
        if (m_children[0]) {
            sql += QLatin1String(" AND ");
            // The condition's property indexes count within the target's class, so the target's
            // descriptor must replace the entity's from here down.
            m_children[0]->appendSql(target, inner, depth + 1, sql, bindings);
        }
        sql += QLatin1Char(')');
        return;
    }
    case Op::in: {
        sql += quotedName(entity.properties[size_t(m_property)].name) + QLatin1String(" IN (");
        for (size_t i = 0; i < m_values.size(); ++i) {
            sql += i == 0 ? QLatin1String("?") : QLatin1String(", ?");
            bindings.push_back(m_values[i]);
        }
        sql += QLatin1Char(')');
        return;
    }
    default:
        break;
    }
    // Indexed by the enum value, so the order must match the first six members of Op: notEqual is
    // 1 and picks " IS NOT ". IS and IS NOT also compare with a bound NULL, where "=" would give
    // NULL.
    static const char *const operators[] = {" IS ", " IS NOT ", " < ", " <= ", " > ", " >= "};
    sql += quotedName(entity.properties[size_t(m_property)].name);
    sql += QLatin1String(operators[int(m_op)]);
    sql += QLatin1Char('?');
    bindings.push_back(m_values[0]);
}

bool PredicateNode::evaluate(const PersistentModel &model) const
{
    switch (m_op) {
    case Op::allOf:
        return m_children[0]->evaluate(model) && m_children[1]->evaluate(model);
    case Op::anyOf:
        return m_children[0]->evaluate(model) || m_children[1]->evaluate(model);
    case Op::negation:
        return m_children[0] ? !m_children[0]->evaluate(model) : false;
    case Op::related: {
        // A target deleted in the context but not saved yet counts as no target.
        const auto target = model.readToOne(m_property);
        return target && !target->isDeleted() && (!m_children[0] || m_children[0]->evaluate(*target));
    }
    default:
        break;
    }
    const SqlValue actual = columnValue(model, m_property);
    const bool actualIsNull = std::holds_alternative<std::monostate>(actual);
    if (m_op == Op::in) {
        if (actualIsNull)
            return false;
        for (const auto &value : m_values) {
            if (compareSqlValues(actual, value) == 0)
                return true;
        }
        return false;
    }
    // The sign gives the order and zero means equal. Equality is settled before the NULL test
    // below because NULL is a proper operand for it.
    const int order = compareSqlValues(actual, m_values[0]);
    switch (m_op) {
    case Op::equal:
        return order == 0; // IS: NULL equals NULL
    case Op::notEqual:
        return order != 0;
    default:
        break;
    }
    // Ordering comparisons with NULL are never true, as in SQL.
    if (actualIsNull || std::holds_alternative<std::monostate>(m_values[0]))
        return false;
    switch (m_op) {
    case Op::less:
        return order < 0;
    case Op::lessOrEqual:
        return order <= 0;
    case Op::greater:
        return order > 0;
    case Op::greaterOrEqual:
        return order >= 0;
    default:
        return false;
    }
}

} // namespace Corvane
