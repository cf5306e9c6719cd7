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
    m_settle.setSingleShot(true);
    connect(&m_settle, &QTimer::timeout, this, &RecordListModel::refetch);
    connect(&container, &ModelContainer::didSave, this, &RecordListModel::storeDidSave);
}

void RecordListModel::setSettleTime(std::chrono::milliseconds settle)
{
    m_settle.setInterval(settle);
}

void RecordListModel::refetch()
{
    m_settle.stop();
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
        if (!m_entityNames.contains(name))
            continue;
        if (m_settle.interval() <= 0)
            refetch();
        else if (!m_settle.isActive())
            m_settle.start();
        return;
    }
}

} // namespace Corvane
