#include "Platform/ViewModel/RecordListModel.h"

#include "Platform/Logging/Logger.h"
#include "Platform/Store/ModelContainer.h"

#include <exception>

namespace Corvane {

RecordListModel::RecordListModel(ModelContainer &container, QStringList entityNames, QObject *parent)
    : QAbstractListModel(parent)
    , m_entityNames(std::move(entityNames))
{
    connect(&container, &ModelContainer::didSave, this, &RecordListModel::storeDidSave);
}

int RecordListModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: items have no children.
    return parent.isValid() ? 0 : m_count;
}

void RecordListModel::refetch()
{
    const int before = m_count;
    beginResetModel();
    try {
        m_count = fetchRows();
    } catch (const std::exception &error) {
        // A store that cannot be read now (locked, corrupt) leaves the list
        // as it was; the next save tries again.
        Logger::make(QStringLiteral("RecordListModel"))
            .error(u"Refetch failed: %1", pub(QString::fromUtf8(error.what())));
    }
    endResetModel();
    if (m_count != before)
        Q_EMIT countChanged();
}

void RecordListModel::storeDidSave(const QStringList &entityNames)
{
    for (const QString &name : entityNames) {
        if (m_entityNames.contains(name)) {
            refetch();
            return;
        }
    }
}

} // namespace Corvane
