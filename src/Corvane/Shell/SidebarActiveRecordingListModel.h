#pragma once

// The sidebar's captures in progress, one row per descriptor of the
// coordinator in its order. A row's texts:
//   title   the descriptor's title; when empty "queue.job.untitledMeeting"
//           for a meeting, else "queue.job.untitledVoiceMemo"
//   status  transcribing (any mode): "queue.job.transcribing"; a meeting
//           recording or paused: the elapsed time alone; a voice memo:
//           "queue.job.recording" or "queue.job.paused", " · ", elapsed time
// The elapsed time is minutes and two-digit seconds, minutes never carried
// into hours (65 minutes read 65:00). Only meetings have an accessory: Stop
// while recording or paused, the transcribing indicator while transcribing
// (its value the progress as a whole percentage, "46%", or empty while no
// progress is known). The one-second elapsed tick updates rows in place; a
// change of which captures are listed resets the model. Empty without a
// coordinator. Main thread.

#include "Corvane/AppState/ActiveRecordingDescriptor.h"

#include <QAbstractListModel>
#include <QList>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace Corvane {

class ActiveRecordingsCoordinator;

class SidebarActiveRecordingListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the sidebar")
    Q_PROPERTY(int count READ count NOTIFY countChanged FINAL)

public:
    enum Role {
        RecordingIdRole = Qt::UserRole + 1,
        TitleRole,
        StatusRole,
        IsMeetingRole,
        StateRole, // "recording", "paused" or "transcribing"
        ShowsStopRole,
        ShowsTranscribingRole,
        HasProgressRole,
        ProgressRole,     // 0…1 as reported; 0 while none is known
        ProgressTextRole, // "46%", or empty while none is known
    };

    // `recordings` may be null; otherwise it must outlive the model.
    explicit SidebarActiveRecordingListModel(ActiveRecordingsCoordinator *recordings, QObject *parent = nullptr);

    int count() const { return int(m_rows.size()); }
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    static QString title(const ActiveRecordingDescriptor &descriptor);
    static QString status(const ActiveRecordingDescriptor &descriptor);
    // The phase alone: recording, paused or transcribing.
    static QString stateText(const ActiveRecordingDescriptor &descriptor);
    // 65 s gives "1:05", 3900 s "65:00"; negative or not finite gives "0:00".
    static QString elapsedText(double seconds);
    // p × 100 rounded half away from zero, then "%"; empty without progress.
    static QString progressText(std::optional<double> progress);

Q_SIGNALS:
    void countChanged();

private:
    void reload();

    QPointer<ActiveRecordingsCoordinator> m_recordings;
    QList<ActiveRecordingDescriptor> m_rows;
};

} // namespace Corvane
