#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <vector>

namespace Corvane {

// The one list model every screen hands to QML: rows of plain values under
// named roles, each row identified by a key (a record's id, a device's uid).
// setRows() replaces the rows by key — rows whose key is gone are removed,
// new keys inserted, moved keys moved and rows whose values changed get
// dataChanged for exactly the roles that changed — never a reset, so a list
// that is refreshed while it is shown keeps its scroll position, its selection
// and its delegates. Keys must be unique within one list (a list with a
// repeated key is replaced by a reset, and the repeat is logged).
//
// setRows() costs O(n log n) in the rows of both lists whatever the change
// (no run erased or inserted shifts the rows behind it), and signals as few
// runs as it can: neighbours removed or inserted together are one signal,
// neighbours moved together one move, and neighbouring rows whose same roles
// changed one dataChanged (a filter that keeps every other row of a long
// list is one removal per gap and a single dataChanged for the positions).
//
// data() answers from the values given to setRows() (never from a record that
// may have changed since), so what a view reads always matches the signals it
// received, also while setRows() is signalling. A slot that calls setRows()
// or setValue() from inside one of those signals is refused (and logged). Roles are numbered from Qt::UserRole in the order given;
// Qt::DisplayRole reads the first role. count follows the rows and is
// signalled only when it changes. GUI thread.
//
// Build the rows of a typed list with a RoleTable:
//
//   static const RoleTable<AudioInputDevice> roles{
//       {"uid", [](const AudioInputDevice &d) { return d.uid; }},
//       {"name", [](const AudioInputDevice &d) { return d.name; }},
//   };
//   RowListModel m_devices{roles.names()};
//   ...
//   m_devices.setRows(roles.rows(devices, [](const AudioInputDevice &d) { return d.uid; }));
class RowListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("lists are made by their view models")
    Q_PROPERTY(int count READ count NOTIFY countChanged FINAL)

public:
    struct Row
    {
        QString key;
        QVariantList values; // one per role, in role order

        bool operator==(const Row &) const = default;
    };

    explicit RowListModel(QList<QByteArray> roleNames, QObject *parent = nullptr);
    ~RowListModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const;
    // The role number of `name`; -1 when the list has no such role.
    int role(QByteArrayView name) const;
    // The key of `row`; empty outside the rows.
    QString keyAt(int row) const;
    // The row of `key`; -1 when no row has it.
    Q_INVOKABLE int indexOf(const QString &key) const;
    // The value of `role` (by name) on `row`; invalid outside the rows.
    QVariant value(int row, QByteArrayView roleName) const;

    void setRows(std::vector<Row> next);
    // Changes one value of one row (dataChanged for that role when it
    // differs): for a long list where one flag moves, such as the row under
    // a playhead, instead of building every row again. False when the row or
    // the role does not exist.
    bool setValue(int row, QByteArrayView roleName, const QVariant &value);

Q_SIGNALS:
    void countChanged();

private:
    // The list half way through setRows(): the rows already in their new
    // place, then the old rows not yet removed or placed.
    class Transition;

    const Row &rowAt(int row) const;
    bool isApplying(const char *what) const;
    void replaceAll(std::vector<Row> next);
    void update(int row, Row next);

    QList<QByteArray> m_roleNames;
    std::vector<Row> m_rows;
    const Transition *m_transition = nullptr; // only while setRows() signals
};

// The roles of a list of T: a name and how each row's value is read. rows()
// makes the RowListModel rows of a typed list.
template<typename T>
class RoleTable
{
public:
    struct Role
    {
        QByteArray name;
        std::function<QVariant(const T &)> value;
    };

    RoleTable(std::initializer_list<Role> roles)
        : m_roles(roles)
    {
    }

    QList<QByteArray> names() const
    {
        QList<QByteArray> names;
        for (const Role &role : m_roles)
            names << role.name;
        return names;
    }

    RowListModel::Row row(QString key, const T &item) const
    {
        RowListModel::Row row{std::move(key), {}};
        row.values.reserve(qsizetype(m_roles.size()));
        for (const Role &role : m_roles)
            row.values << role.value(item);
        return row;
    }

    template<typename Items, typename KeyOf>
    std::vector<RowListModel::Row> rows(const Items &items, KeyOf keyOf) const
    {
        std::vector<RowListModel::Row> out;
        out.reserve(std::size(items));
        for (const auto &item : items)
            out.push_back(row(keyOf(item), item));
        return out;
    }

private:
    std::vector<Role> m_roles;
};

} // namespace Corvane
