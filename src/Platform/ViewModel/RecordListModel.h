#pragma once

#include <QAbstractListModel>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace Corvane {

class ModelContainer;

// The base of list models over stored records: it refetches its rows after
// every save of the store that changed one of its record classes (the
// container's save notice), so a list stays current whoever saved. A refetch
// resets the model (one modelReset, never a half-updated list); count follows
// the rows and is signalled only when it changes.
//
// Subclasses keep their rows (FetchedRecords<R> for the usual case), map a
// row and a role to a QML-friendly value in data() (never the record itself),
// and implement fetchRows(), which replaces the rows. The first fetch happens
// in the subclass's constructor (call refetch() there). Derive with the
// qualified name (`public Corvane::RecordListModel`): Qt 6.4's type registrar
// matches base classes by their written name. Used on the GUI thread.
class RecordListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY countChanged FINAL)

public:
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int count() const { return m_count; }

    // Fetches the rows again now.
    void refetch();

Q_SIGNALS:
    void countChanged();

protected:
    // Follows saves that changed any of `entityNames` (record class names).
    RecordListModel(ModelContainer &container, QStringList entityNames, QObject *parent = nullptr);

    // Replaces the rows with a fresh fetch and returns how many there are.
    // Called between beginResetModel() and endResetModel(). When it throws,
    // the rows must be left as they were (the failure is logged).
    virtual int fetchRows() = 0;

private:
    void storeDidSave(const QStringList &entityNames);

    QStringList m_entityNames;
    int m_count = 0;
};

} // namespace Corvane
