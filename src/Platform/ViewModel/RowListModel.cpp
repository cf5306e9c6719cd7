#include "Platform/ViewModel/RowListModel.h"

#include "Platform/Logging/Logger.h"

#include <QHash>
#include <QScopeGuard>

#include <algorithm>

namespace Corvane {

namespace {

const Logger &log()
{
    static const Logger logger = Logger::make(QStringLiteral("RowListModel"));
    return logger;
}

// The roles that differ between two versions of a row (Qt::DisplayRole with
// the first).
QList<int> changedRoles(const RowListModel::Row &before, const RowListModel::Row &after)
{
    QList<int> changed;
    const qsizetype columns = std::max(before.values.size(), after.values.size());
    for (qsizetype column = 0; column < columns; ++column) {
        const QVariant was = column < before.values.size() ? before.values[column] : QVariant();
        const QVariant is = column < after.values.size() ? after.values[column] : QVariant();
        if (was != is) {
            changed << Qt::UserRole + int(column);
            if (column == 0)
                changed << Qt::DisplayRole;
        }
    }
    return changed;
}

} // namespace

class RowListModel::Transition
{
public:
    Transition(const std::vector<Row> &old, const std::vector<Row> &next)
        : m_old(old)
        , m_next(next)
        , m_tree(old.size() + 1, 0)
        , m_pending(int(old.size()))
    {
        // A Fenwick tree over the old rows, each counting 1 while it is
        // pending: built in one pass.
        const size_t size = old.size();
        for (size_t i = 1; i <= size; ++i) {
            m_tree[i] += 1;
            if (const size_t parent = i + (i & (~i + 1)); parent <= size)
                m_tree[parent] += m_tree[i];
        }
        while (m_top * 2 <= size)
            m_top *= 2;
    }

    int count() const { return m_placed + m_pending; }

    const Row &at(int row) const
    {
        return row < m_placed ? m_next[size_t(row)] : m_old[size_t(nthPending(row - m_placed))];
    }

    // Where the old row `slot` (pending) is shown now.
    int positionOf(int slot) const
    {
        int before = 0;
        for (size_t i = size_t(slot); i > 0; i -= i & (~i + 1))
            before += m_tree[i];
        return m_placed + before;
    }

    // The old row `slot` is removed or placed: it is no longer pending.
    void take(int slot)
    {
        --m_pending;
        for (size_t i = size_t(slot) + 1; i < m_tree.size(); i += i & (~i + 1))
            --m_tree[i];
    }

    // The first `rows` rows of the new list are in place.
    void setPlaced(int rows) { m_placed = rows; }

private:
    // The old row of the `n`th pending row (from 0).
    int nthPending(int n) const
    {
        size_t position = 0;
        for (size_t step = m_top; step > 0; step /= 2) {
            if (position + step < m_tree.size() && m_tree[position + step] <= n) {
                position += step;
                n -= m_tree[position];
            }
        }
        return int(position);
    }

    const std::vector<Row> &m_old;
    const std::vector<Row> &m_next;
    std::vector<int> m_tree; // 1-based
    size_t m_top = 1;
    int m_pending;
    int m_placed = 0;
};

RowListModel::RowListModel(QList<QByteArray> roleNames, QObject *parent)
    : QAbstractListModel(parent)
    , m_roleNames(std::move(roleNames))
{
}

RowListModel::~RowListModel() = default;

int RowListModel::count() const
{
    return m_transition ? m_transition->count() : int(m_rows.size());
}

const RowListModel::Row &RowListModel::rowAt(int row) const
{
    return m_transition ? m_transition->at(row) : m_rows[size_t(row)];
}

bool RowListModel::isApplying(const char *what) const
{
    if (m_transition)
        log().error(u"%1 called while the list signals a change; ignored", pub(QString::fromLatin1(what)));
    return m_transition != nullptr;
}

int RowListModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: items have no children.
    return parent.isValid() ? 0 : count();
}

QVariant RowListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const QVariantList &values = rowAt(index.row()).values;
    const int column = role == Qt::DisplayRole ? 0 : role - Qt::UserRole;
    return column >= 0 && column < values.size() ? values[column] : QVariant();
}

QHash<int, QByteArray> RowListModel::roleNames() const
{
    QHash<int, QByteArray> names;
    for (int i = 0; i < m_roleNames.size(); ++i)
        names.insert(Qt::UserRole + i, m_roleNames[i]);
    return names;
}

int RowListModel::role(QByteArrayView name) const
{
    for (int i = 0; i < m_roleNames.size(); ++i) {
        if (m_roleNames[i] == name)
            return Qt::UserRole + i;
    }
    return -1;
}

QString RowListModel::keyAt(int row) const
{
    return row >= 0 && row < count() ? rowAt(row).key : QString();
}

int RowListModel::indexOf(const QString &key) const
{
    for (int row = 0; row < count(); ++row) {
        if (rowAt(row).key == key)
            return row;
    }
    return -1;
}

QVariant RowListModel::value(int row, QByteArrayView roleName) const
{
    const int number = role(roleName);
    if (number < 0 || row < 0 || row >= count())
        return {};
    return data(index(row), number);
}

bool RowListModel::setValue(int row, QByteArrayView roleName, const QVariant &value)
{
    const int number = role(roleName);
    if (isApplying("setValue") || number < 0 || row < 0 || size_t(row) >= m_rows.size())
        return false;
    Row next = m_rows[size_t(row)];
    const qsizetype column = number - Qt::UserRole;
    if (column >= next.values.size())
        next.values.resize(column + 1);
    next.values[column] = value;
    update(row, std::move(next));
    return true;
}

void RowListModel::setRows(std::vector<Row> next)
{
    if (isApplying("setRows"))
        return;
    const int before = count();
    QHash<QString, int> nextIndex;
    nextIndex.reserve(qsizetype(next.size()));
    for (size_t i = 0; i < next.size(); ++i) {
        if (nextIndex.contains(next[i].key)) {
            log().error(u"Two rows share the key %1; the list is replaced whole", priv(next[i].key));
            replaceAll(std::move(next));
            return;
        }
        nextIndex.insert(next[i].key, int(i));
    }

    if (m_rows.empty() || next.empty()) {
        // Nothing to keep: one insertion or one removal of everything.
        if (!m_rows.empty()) {
            beginRemoveRows({}, 0, int(m_rows.size()) - 1);
            m_rows.clear();
            endRemoveRows();
        }
        if (!next.empty()) {
            beginInsertRows({}, 0, int(next.size()) - 1);
            m_rows = std::move(next);
            endInsertRows();
        }
        if (count() != before)
            Q_EMIT countChanged();
        return;
    }

    // The old rows stay where they are until the end; what the signals
    // describe is the transition's view of them (the new rows placed so far,
    // then the old rows still pending), so no step moves the rows behind it.
    Transition transition(m_rows, next);
    m_transition = &transition;
    auto done = qScopeGuard([this] { m_transition = nullptr; });

    // 1. Removals, back to front, a run of neighbours at a time; the old row
    //    of every kept one is noted.
    std::vector<int> oldRow(next.size(), -1);
    for (int last = int(m_rows.size()) - 1; last >= 0;) {
        if (const auto kept = nextIndex.constFind(m_rows[size_t(last)].key); kept != nextIndex.cend()) {
            oldRow[size_t(*kept)] = last--;
            continue;
        }
        int first = last;
        while (first > 0 && !nextIndex.contains(m_rows[size_t(first - 1)].key))
            --first;
        beginRemoveRows({}, first, last);
        for (int row = first; row <= last; ++row)
            transition.take(row);
        endRemoveRows();
        last = first - 1;
    }

    // 2. Walk `next` in order: runs of new rows are inserted, kept rows that
    //    are not yet next in line are moved up (with the neighbours that
    //    follow them), and changed values are gathered into runs of
    //    neighbours whose same roles changed.
    struct
    {
        int first = -1, last = -1;
        QList<int> roles;
    } changed;
    const auto flushChanged = [&] {
        if (changed.first >= 0)
            Q_EMIT dataChanged(index(changed.first), index(changed.last), changed.roles);
        changed.first = -1;
    };
    for (size_t i = 0; i < next.size();) {
        const int at = int(i);
        if (oldRow[i] < 0) {
            size_t end = i + 1;
            while (end < next.size() && oldRow[end] < 0)
                ++end;
            beginInsertRows({}, at, at + int(end - i) - 1);
            transition.setPlaced(int(end));
            endInsertRows();
            i = end;
            continue;
        }
        const int from = transition.positionOf(oldRow[i]);
        size_t end = i + 1;
        if (from != at) {
            while (end < next.size() && oldRow[end] >= 0
                   && transition.positionOf(oldRow[end]) == from + int(end - i))
                ++end;
            beginMoveRows({}, from, from + int(end - i) - 1, {}, at);
        }
        for (size_t placed = i; placed < end; ++placed)
            transition.take(oldRow[placed]);
        transition.setPlaced(int(end));
        if (from != at)
            endMoveRows();
        for (; i < end; ++i) {
            QList<int> roles = changedRoles(m_rows[size_t(oldRow[i])], next[i]);
            if (!roles.isEmpty() && changed.first >= 0 && changed.last + 1 == int(i) && changed.roles == roles) {
                changed.last = int(i);
                continue;
            }
            flushChanged();
            if (!roles.isEmpty())
                changed = {int(i), int(i), std::move(roles)};
        }
    }
    m_rows = std::move(next);
    m_transition = nullptr;
    flushChanged();
    if (count() != before)
        Q_EMIT countChanged();
}

void RowListModel::update(int row, Row next)
{
    Row &current = m_rows[size_t(row)];
    const QList<int> changed = changedRoles(current, next);
    current = std::move(next);
    if (!changed.isEmpty())
        Q_EMIT dataChanged(index(row), index(row), changed);
}

void RowListModel::replaceAll(std::vector<Row> next)
{
    const int before = count();
    beginResetModel();
    m_rows = std::move(next);
    endResetModel();
    if (count() != before)
        Q_EMIT countChanged();
}

} // namespace Corvane

#include "moc_RowListModel.cpp"
