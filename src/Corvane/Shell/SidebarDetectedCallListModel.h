#pragma once

// The sidebar's detected calls, one row per call of the coordinator in its
// order: the call's id, the display name of its meeting platform and the
// status line ("sidebar.detectedCalls.status"). The call's title is not
// shown. Follows the coordinator (a reset per change of its list); empty
// without one. Main thread.

#include "Corvane/AppState/DetectedCall.h"

#include <QAbstractListModel>
#include <QList>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace Corvane {

class DetectedCallsCoordinator;

class SidebarDetectedCallListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the sidebar")
    Q_PROPERTY(int count READ count NOTIFY countChanged FINAL)

public:
    enum Role {
        CallIdRole = Qt::UserRole + 1,
        PlatformNameRole,
        StatusRole,
    };

    // `calls` may be null; otherwise it must outlive the model.
    explicit SidebarDetectedCallListModel(DetectedCallsCoordinator *calls, QObject *parent = nullptr);

    int count() const { return int(m_rows.size()); }
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void countChanged();

private:
    void reload();

    QPointer<DetectedCallsCoordinator> m_calls;
    QList<DetectedCall> m_rows;
};

} // namespace Corvane
