#include "Platform/ViewModel/RecordListModel.h"

#include "Platform/Logging/Logger.h"
#include "Platform/Store/ModelContainer.h"

#include <exception>

namespace Corvane {

RecordListModel::RecordListModel(ModelContainer &container, QStringList entityNames, QList<QByteArray> roleNames,
                                 Fetch fetch, QObject *parent)
    : RowListModel(std::move(roleNames), parent)
    , m_entityNames(std::move(entityNames))
    , m_fetch(std::move(fetch))
{
    connect(&container, &ModelContainer::didSave, this, &RecordListModel::storeDidSave);
}

void RecordListModel::refetch()
{
    std::vector<Row> rows;
    try {
        rows = m_fetch();
    } catch (const std::exception &error) {
        // A store that cannot be read now (locked, corrupt) leaves the list
        // as it was; the next save tries again.
        Logger::make(QStringLiteral("RecordListModel"))
            .error(u"Refetch failed: %1", pub(QString::fromUtf8(error.what())));
        return;
    }
    setRows(std::move(rows));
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
