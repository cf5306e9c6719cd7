#include "Platform/ViewModel/RowListModel.h"

#include "Platform/Logging/Logger.h"

#include <QHash>
#include <QSet>

namespace Corvane {

RowListModel::RowListModel(QList<QByteArray> roleNames, QObject *parent)
    : QAbstractListModel(parent)
    , m_roleNames(std::move(roleNames))
{
}

int RowListModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: items have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant RowListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const QVariantList &values = m_rows[size_t(index.row())].values;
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
    return row >= 0 && size_t(row) < m_rows.size() ? m_rows[size_t(row)].key : QString();
}

int RowListModel::indexOf(const QString &key) const
{
    for (size_t row = 0; row < m_rows.size(); ++row) {
        if (m_rows[row].key == key)
            return int(row);
    }
    return -1;
}

QVariant RowListModel::value(int row, QByteArrayView roleName) const
{
    const int number = role(roleName);
    if (number < 0 || row < 0 || size_t(row) >= m_rows.size())
        return {};
    return data(index(row), number);
}

bool RowListModel::setValue(int row, QByteArrayView roleName, const QVariant &value)
{
    const int number = role(roleName);
    if (number < 0 || row < 0 || size_t(row) >= m_rows.size())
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
    const int before = count();
    QHash<QString, int> nextIndex;
    nextIndex.reserve(qsizetype(next.size()));
    for (size_t i = 0; i < next.size(); ++i) {
        if (nextIndex.contains(next[i].key)) {
            Logger::make(QStringLiteral("RowListModel"))
                .error(u"Two rows share the key %1; the list is replaced whole", priv(next[i].key));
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

    // 1. Removals, back to front, a run of neighbours at a time.
    for (int last = int(m_rows.size()) - 1; last >= 0;) {
        if (nextIndex.contains(m_rows[size_t(last)].key)) {
            --last;
            continue;
        }
        int first = last;
        while (first > 0 && !nextIndex.contains(m_rows[size_t(first - 1)].key))
            --first;
        beginRemoveRows({}, first, last);
        m_rows.erase(m_rows.begin() + first, m_rows.begin() + last + 1);
        endRemoveRows();
        last = first - 1;
    }

    // 2. Every kept row is now in `next`; walk `next` in order, moving kept
    //    rows into place, inserting runs of new ones and updating values.
    QSet<QString> kept;
    kept.reserve(qsizetype(m_rows.size()));
    for (const Row &row : m_rows)
        kept.insert(row.key);
    for (size_t i = 0; i < next.size(); ++i) {
        const int at = int(i);
        if (size_t(at) < m_rows.size() && m_rows[size_t(at)].key == next[i].key) {
            update(at, std::move(next[i]));
            continue;
        }
        if (!kept.contains(next[i].key)) {
            size_t end = i + 1;
            while (end < next.size() && !kept.contains(next[end].key))
                ++end;
            beginInsertRows({}, at, at + int(end - i) - 1);
            m_rows.insert(m_rows.begin() + at, std::make_move_iterator(next.begin() + qsizetype(i)),
                          std::make_move_iterator(next.begin() + qsizetype(end)));
            endInsertRows();
            i = end - 1;
            continue;
        }
        int from = at + 1;
        while (m_rows[size_t(from)].key != next[i].key)
            ++from;
        beginMoveRows({}, from, from, {}, at);
        Row moved = std::move(m_rows[size_t(from)]);
        m_rows.erase(m_rows.begin() + from);
        m_rows.insert(m_rows.begin() + at, std::move(moved));
        endMoveRows();
        update(at, std::move(next[i]));
    }
    if (count() != before)
        Q_EMIT countChanged();
}

void RowListModel::update(int row, Row next)
{
    Row &current = m_rows[size_t(row)];
    QList<int> changed;
    const qsizetype columns = std::max(current.values.size(), next.values.size());
    for (qsizetype column = 0; column < columns; ++column) {
        const QVariant before = column < current.values.size() ? current.values[column] : QVariant();
        const QVariant after = column < next.values.size() ? next.values[column] : QVariant();
        if (before != after) {
            changed << Qt::UserRole + int(column);
            if (column == 0)
                changed << Qt::DisplayRole;
        }
    }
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
