/*
 * Mirrors the coordinator's list of detected calls as a flat list model. The constructor takes a
 * first copy and connects the change signal to reload(), which swaps in a new copy inside a model
 * reset. data() reads rows from that copy, never from the coordinator, so row numbers hold between
 * two resets.
 */
#include "Corvane/Shell/SidebarDetectedCallListModel.h"

#include "Corvane/Meetings/MeetingPlatformDisplayName.h"
#include "Corvane/AppState/DetectedCallsCoordinator.h"

namespace Corvane {

SidebarDetectedCallListModel::SidebarDetectedCallListModel(DetectedCallsCoordinator *calls, QObject *parent)
    : QAbstractListModel(parent)
    , m_calls(calls)
{
    if (m_calls) {
        m_rows = m_calls->detectedCalls();
        connect(m_calls, &DetectedCallsCoordinator::detectedCallsChanged, this, &SidebarDetectedCallListModel::reload);
    }
}

int SidebarDetectedCallListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant SidebarDetectedCallListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const DetectedCall &call = m_rows.at(index.row());
    switch (role) {
    case CallIdRole:
        return call.id;
    case Qt::DisplayRole:
    case PlatformNameRole:
        return meetingPlatformDisplayName(call.platform);
    case StatusRole:
        //% "Call detected"
        return qtTrId("sidebar.detectedCalls.status");
    default:
        return {};
    }
}

QHash<int, QByteArray> SidebarDetectedCallListModel::roleNames() const
{
    return {{CallIdRole, "callId"}, {PlatformNameRole, "platformName"}, {StatusRole, "status"}};
}

void SidebarDetectedCallListModel::reload()
{
    // Taken before the swap, because a reset need not change the count: one call replaced by
    // another goes from 1 to 1 and leaves countChanged silent, while 2 to 1 emits it.
    const qsizetype before = m_rows.size();
    beginResetModel();
    m_rows = m_calls ? m_calls->detectedCalls() : QList<DetectedCall>();
    endResetModel();
    if (m_rows.size() != before)
        Q_EMIT countChanged();
}

} // namespace Corvane

#include "moc_SidebarDetectedCallListModel.cpp"
