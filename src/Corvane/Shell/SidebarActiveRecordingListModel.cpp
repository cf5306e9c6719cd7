/*
 * Keeps a copy of the coordinator's recordings and serves it to the sidebar as a flat list. The
 * copy is taken at construction and compared with a fresh one in reload() whenever the coordinator
 * reports a change, so data() reads only m_rows and never the coordinator. reload() then chooses
 * between updating rows in place and resetting the model. The texts come from static helpers that
 * need no model, most of which pass the work on to ActiveRecordingTexts.
 */
#include "Corvane/Shell/SidebarActiveRecordingListModel.h"

#include "Corvane/AppState/ActiveRecordingTexts.h"
#include "Corvane/AppState/ActiveRecordingsCoordinator.h"

#include <cmath>

namespace Corvane {

using Kind = ActiveRecordingDescriptor::State::Kind;
using Mode = ActiveRecordingDescriptor::Mode;

SidebarActiveRecordingListModel::SidebarActiveRecordingListModel(ActiveRecordingsCoordinator *recordings,
                                                                 QObject *parent)
    : QAbstractListModel(parent)
    , m_recordings(recordings)
{
    // The first rows are taken without a signal, since no view can be attached during
    // construction.
    if (m_recordings) {
        m_rows = m_recordings->recordings();
        connect(m_recordings, &ActiveRecordingsCoordinator::recordingsChanged, this,
                &SidebarActiveRecordingListModel::reload);
    }
}

int SidebarActiveRecordingListModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: a valid parent is one of its rows, and a row has no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant SidebarActiveRecordingListModel::data(const QModelIndex &index, int role) const
{
    // Rejects an invalid index, a row out of range or an index of another model, so at() below is
    // called only with a row that exists.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const ActiveRecordingDescriptor &row = m_rows.at(index.row());
    const bool meeting = row.mode == Mode::meeting;
    const bool transcribing = row.state.kind == Kind::transcribing;
    switch (role) {
    case RecordingIdRole:
        return row.id.toString(QUuid::WithoutBraces);
    case Qt::DisplayRole:
    case TitleRole:
        return title(row);
    case StatusRole:
        return status(row);
    case IsMeetingRole:
        return meeting;
    case StateRole:
        return transcribing                  ? QStringLiteral("transcribing")
            : row.state.kind == Kind::paused ? QStringLiteral("paused")
                                             : QStringLiteral("recording");
    case ShowsStopRole:
        return meeting && !transcribing;
    case ShowsTranscribingRole:
        return meeting && transcribing;
    case HasProgressRole:
        // Tells unknown progress from none made yet: without a value this is false, the progress 0
        // and the text empty; with a value of 0 it is true and the text "0%".
        return transcribing && row.state.progress.has_value();
    case ProgressRole:
        return transcribing ? row.state.progress.value_or(0) : 0.0;
    case ProgressTextRole:
        return transcribing ? progressText(row.state.progress) : QString();
    default:
        return {};
    }
}

QHash<int, QByteArray> SidebarActiveRecordingListModel::roleNames() const
{
    // The names by which QML delegates read the roles. A new role needs an entry here as well as a
    // case in data().
    return {
        {RecordingIdRole, "recordingId"},
        {TitleRole, "title"},
        {StatusRole, "status"},
        {IsMeetingRole, "isMeeting"},
        {StateRole, "state"},
        {ShowsStopRole, "showsStop"},
        {ShowsTranscribingRole, "showsTranscribing"},
        {HasProgressRole, "hasProgress"},
        {ProgressRole, "progress"},
        {ProgressTextRole, "progressText"},
    };
}

QString SidebarActiveRecordingListModel::title(const ActiveRecordingDescriptor &descriptor)
{
    return ActiveRecordingTexts::title(descriptor);
}

QString SidebarActiveRecordingListModel::stateText(const ActiveRecordingDescriptor &descriptor)
{
    return ActiveRecordingTexts::phase(descriptor);
}

QString SidebarActiveRecordingListModel::status(const ActiveRecordingDescriptor &descriptor)
{
    // Comes before the mode check, so a meeting being transcribed shows its phase instead of the
    // elapsed time.
    if (descriptor.state.kind == Kind::transcribing)
        return stateText(descriptor);
    const QString elapsed = elapsedText(descriptor.elapsedSeconds);
    if (descriptor.mode == Mode::meeting)
        return elapsed;
    return stateText(descriptor) + QStringLiteral(" \u00B7 ") + elapsed;
}

QString SidebarActiveRecordingListModel::elapsedText(double seconds)
{
    return ActiveRecordingTexts::elapsed(seconds);
}

QString SidebarActiveRecordingListModel::progressText(std::optional<double> progress)
{
    if (!progress)
        return {};
    // 0.125 gives 12.5, rounded to "13%". The value is not clamped, so 1.2 would read "120%".
    return QString::number(qint64(std::round(*progress * 100))) + QLatin1Char('%');
}

void SidebarActiveRecordingListModel::reload()
{
    const QList<ActiveRecordingDescriptor> next = m_recordings ? m_recordings->recordings()
                                                               : QList<ActiveRecordingDescriptor>();
    // Compares ids by position, so order counts: A, B becoming B, A has the same size but differs
    // at the first row and leads to a reset.
    const auto sameCaptures = [&] {
        if (next.size() != m_rows.size())
            return false;
        for (qsizetype i = 0; i < next.size(); ++i) {
            if (next[i].id != m_rows[i].id)
                return false;
        }
        return true;
    };
    if (sameCaptures()) {
        // The ticker or a phase change: the same rows, updated where they differ.
        for (qsizetype i = 0; i < next.size(); ++i) {
            // Unchanged rows send no signal, so a tick that alters one capture leaves the
            // delegates of the others alone.
            if (next[i] == m_rows[i])
                continue;
            // Stored before the signal, because views call data() in answer to it. No roles are
            // named, which tells them that all may have changed.
            m_rows[i] = next[i];
            const QModelIndex changed = index(int(i));
            Q_EMIT dataChanged(changed, changed);
        }
        return;
    }
    const qsizetype before = m_rows.size();
    // The rows may change only between these two calls, so that views drop their old indexes
    // before the new list is in place.
    beginResetModel();
    m_rows = next;
    endResetModel();
    // One capture replaced by another resets the model but leaves the count alone, so no
    // countChanged follows. The signal comes after the reset, when count() and the views agree.
    if (m_rows.size() != before)
        Q_EMIT countChanged();
}

} // namespace Corvane

#include "moc_SidebarActiveRecordingListModel.cpp"
