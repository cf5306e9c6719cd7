/*
 * Feeds the lists of pending recordings, running jobs and weekly numbers, and transcribes a
 * pending recording on request. transcribe() marks the recording in m_transcribing and m_progress
 * and starts a pipeline; status changes move the fraction, and finish() clears both marks and
 * reports the outcome. The pending rows read those two containers when they are fetched, so each
 * change to them is followed by a refetch. Running jobs come from the active recordings
 * coordinator and have no part in this page's own marks.
 */
#include "Corvane/Screens/Queue/QueueViewModel.h"

#include "Corvane/AppState/ActiveRecordingTexts.h"
#include "Corvane/AppState/ActiveRecordingsCoordinator.h"
#include "Corvane/AppState/AppCoordinator.h"
#include "Corvane/Pipeline/PipelineRequests.h"
#include "Corvane/Pipeline/RecordingPipeline.h"
#include "Corvane/Screens/Home/HomeRecentCards.h"
#include "Corvane/Screens/Queue/QueueWeeklyStats.h"
#include "Models/Recording.h"
#include "Models/Segment.h"
#include "Models/Speaker.h"
#include "Models/Transcript.h"
#include "Platform/Logging/Logger.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/Store/StoreError.h"
#include "Platform/TextFormat.h"
#include "Recording/RecordingBookmark.h"

#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <limits>

namespace Corvane {

namespace {

const Logger &queueLog()
{
    static const Logger logger = Logger::make(QStringLiteral("Queue"));
    return logger;
}

// A pending recording joined with what this page knows of its run. The flag and the fraction come
// from the view model, not from the record.
struct QueueEntry
{
    std::shared_ptr<Recording> recording;
    bool isTranscribing = false;
    double progress = 0;
};

// The title is trimmed only to decide whether it is blank; a title with blanks around other text
// shows as stored.
const RoleTable<QueueEntry> &queueEntryRoles()
{
    static const RoleTable<QueueEntry> table{
        {"recordingId", [](const QueueEntry &entry) { return uuidText(entry.recording->id()); }},
        {"title",
         [](const QueueEntry &entry) {
             //% "Untitled voice memo"
             return entry.recording->title().trimmed().isEmpty() ? qtTrId("queue.job.untitledVoiceMemo")
                                                                 : entry.recording->title();
         }},
        {"status",
         [](const QueueEntry &entry) { return QueueViewModel::statusText(entry.recording->durationSeconds()); }},
        {"isTranscribing", [](const QueueEntry &entry) { return entry.isTranscribing; }},
        {"progress", [](const QueueEntry &entry) { return entry.progress; }},
    };
    return table;
}

const RoleTable<ActiveRecordingDescriptor> &jobRoles()
{
    static const RoleTable<ActiveRecordingDescriptor> table{
        {"jobId", [](const ActiveRecordingDescriptor &job) { return job.id.toString(QUuid::WithoutBraces); }},
        {"filename", [](const ActiveRecordingDescriptor &job) { return ActiveRecordingTexts::title(job); }},
        // The descriptor's fraction while it transcribes; otherwise nobody
        // knows the progress, which the rail shows as indeterminate.
        {"progress",
         [](const ActiveRecordingDescriptor &job) {
             // NaN keeps an unknown progress apart from 0, which would look like a transcription
             // that has just begun.
             return job.state.progress.value_or(std::numeric_limits<double>::quiet_NaN());
         }},
        {"status", [](const ActiveRecordingDescriptor &job) { return QueueViewModel::jobStatus(job); }},
    };
    return table;
}

const RoleTable<QueueWeeklyStats::Row> &statRoles()
{
    static const RoleTable<QueueWeeklyStats::Row> table{
        {"label", [](const QueueWeeklyStats::Row &row) { return row.label; }},
        {"value", [](const QueueWeeklyStats::Row &row) { return row.value; }},
    };
    return table;
}

} // namespace

// The coordinator is read from m_services because the parameter has been moved from by then, so
// m_services must be initialised first.
QueueViewModel::QueueViewModel(Services services, QObject *parent)
    : ViewModel(parent)
    , m_services(std::move(services))
    , m_activeRecordings(m_services.activeRecordings)
    , m_jobs(jobRoles().names())
{
    m_pending = std::make_unique<RecordListModel>(m_services.store, QStringList{Recording::entity().name},
                                                  queueEntryRoles().names(), [this] { return fetchRows(); });
    m_pending->refetch();

    if (m_activeRecordings) {
        connect(m_activeRecordings, &ActiveRecordingsCoordinator::recordingsChanged, this,
                &QueueViewModel::updateJobs);
    }
    // Recordings that were active before the page opened have already sent their signal, so the
    // job list is filled once by hand.
    updateJobs();

    const QStringList statEntities{Transcript::entity().name, Segment::entity().name, Recording::entity().name,
                                   Speaker::entity().name};
    // The week's numbers read every segment of the week (tens of thousands):
    // a worker reads them, and while the pipeline stores a transcript segment
    // by segment they follow at most once a second.
    m_stats = std::make_unique<RecordListModel>(
        m_services.store, statEntities, statRoles().names(), RecordListModel::ReadFetchMaker([] {
            // Locale and time are fixed when the maker is called, and the fetch it returns holds
            // them by value. It captures nothing of the view model and reads through the context
            // it is given.
            return [locale = QLocale(), now = QDateTime::currentDateTime()](ModelContext &context) {
                const QDateTime since = QueueWeeklyStats::weekStart(now, locale);
                return statRoles().rows(QueueWeeklyStats::rows(context, since, locale),
                                        [](const QueueWeeklyStats::Row &row) { return row.key; });
            };
        }));
    m_stats->setSettleTime(std::chrono::seconds(1));
    m_stats->refetch();
}

QueueViewModel::~QueueViewModel() = default;

// The length is added only when there is one, so a recording without a duration label gets no
// dangling separator. With a label of "3 min" the English text becomes "AWAITING TRANSCRIPTION · 3
// MIN".
QString QueueViewModel::statusText(double seconds)
{
    //% "Awaiting transcription"
    QString text = qtTrId("queue.pending.status.awaiting");
    const QString length = HomeRecentCards::durationLabel(seconds);
    if (!length.isEmpty())
        text += QStringLiteral(" \u00B7 ") + length;
    // Upper-casing goes through the locale because languages differ: Turkish turns i into a
    // capital with a dot.
    return QLocale().toUpper(text);
}

QString QueueViewModel::jobStatus(const ActiveRecordingDescriptor &descriptor)
{
    const QString phase = ActiveRecordingTexts::phase(descriptor);
    // While transcribing, the row has a fraction to show; in the other states the elapsed time is
    // what tells the user that the job is moving.
    if (descriptor.state.kind == ActiveRecordingDescriptor::State::Kind::transcribing)
        return phase;
    return phase + QStringLiteral(" \u00B7 ") + ActiveRecordingTexts::elapsed(descriptor.elapsedSeconds);
}

// Rebuilds all rows from the coordinator's current list; without a coordinator the list is empty.
// The row key has the same text as the "jobId" role.
void QueueViewModel::updateJobs()
{
    const QList<ActiveRecordingDescriptor> running = m_activeRecordings ? m_activeRecordings->recordings()
                                                                        : QList<ActiveRecordingDescriptor>();
    m_jobs.setRows(jobRoles().rows(
        running, [](const ActiveRecordingDescriptor &job) { return job.id.toString(QUuid::WithoutBraces); }));
}

// The text is kept untrimmed, so the field shows exactly what was typed. Trimming happens in
// fetchRows(), so adding a space at the end fetches again but gives the same rows.
void QueueViewModel::setSearchText(const QString &value)
{
    if (m_searchText == value)
        return;
    m_searchText = value;
    Q_EMIT searchTextChanged();
    m_pending->refetch();
}

std::vector<RowListModel::Row> QueueViewModel::fetchRows()
{
    FetchDescriptor<Recording> descriptor;
    descriptor.sortBy = {SortDescriptor<Recording>::reverse(Recording::Keys::createdAt)};
    // The store chooses the pending recordings (a few), not a read of every
    // recording in the library on the GUI thread.
    descriptor.predicate = Recording::Keys::transcriptionPending == true && Recording::Keys::deletedAt == std::nullopt;
    const QString query = m_searchText.trimmed();
    // Checked on each recording the predicate lets through. isPendingTranscription() has the last
    // word here and in transcribe(), so both agree on what is pending. The query is captured by
    // value, and an empty one matches every title.
    descriptor.filter = [query](const Recording &recording) {
        return Recording::isPendingTranscription(recording)
            && (query.isEmpty() || recording.title().contains(query, Qt::CaseInsensitive));
    };
    std::vector<QueueEntry> entries;
    for (auto &recording : m_services.store.mainContext().fetch(descriptor)) {
        // The id must be read before the next line moves the pointer away. Both containers are
        // looked up by this text, so transcribe() has to be called with the id spelled as in the
        // "recordingId" role.
        const QString id = uuidText(recording->id());
        entries.push_back({std::move(recording), m_transcribing.contains(id), m_progress.value(id, 0.0)});
    }
    return queueEntryRoles().rows(entries, [](const QueueEntry &entry) { return uuidText(entry.recording->id()); });
}

// Every check comes before the recording is marked, so an early return leaves no row shown as
// busy. A missing factory, a run in flight and a recording no longer pending are only logged;
// missing audio and a missing pipeline also show the user an error.
void QueueViewModel::transcribe(const QString &recordingId)
{
    if (!m_services.makePipeline) {
        queueLog().error(u"transcribe(_:) ignored \u2014 no pipelineFactory wired (preview/test path).");
        return;
    }
    // An id stays in this set from the start of its run until finish(), so a second request in
    // between starts nothing.
    if (m_transcribing.contains(recordingId)) {
        queueLog().debug(u"transcribe(_:) ignored \u2014 already in flight for this recording.");
        return;
    }
    std::shared_ptr<Recording> recording;
    try {
        const QUuid id(recordingId);
        FetchDescriptor<Recording> descriptor;
        // The record is looked up again because the row may be out of date: the recording can have
        // been deleted or transcribed since the list was drawn.
        descriptor.filter = [id](const Recording &candidate) {
            return candidate.id() == id && Recording::isPendingTranscription(candidate);
        };
        const auto found = m_services.store.mainContext().fetch(descriptor);
        if (!found.empty())
            recording = found.front();
    } catch (const StoreError &error) {
        queueLog().error(u"transcribe(_:) fetch failed for %1: %2", pub(recordingId), pub(error.message()));
    }
    // Also taken after a failed fetch, since the pointer is still null then.
    if (!recording) {
        queueLog().error(u"transcribe(_:) \u2014 recording %1 is no longer pending.", pub(recordingId));
        return;
    }

    std::optional<QUrl> audio;
    if (const auto bookmark = recording->audioFileURL())
        audio = RecordingBookmark::resolveBookmark(*bookmark, m_services.recordingsDirectory);
    // isFile() is false for a missing path and for a folder, so both count as unavailable audio.
    // Testing this before a pipeline is made gives the user the specific message instead of the
    // general failure.
    if (!audio || !audio->isLocalFile() || !QFileInfo(audio->toLocalFile()).isFile()) {
        queueLog().error(u"transcribe(_:) \u2014 could not resolve audio for pending recording %1.",
                         pub(recordingId.toUpper()));
        //% "The audio of this recording cannot be found. It may have been moved or deleted."
        showError(QT_TRID_NOOP("queue.pending.error.audioUnavailable"));
        return;
    }

    std::shared_ptr<RecordingPipeline> pipeline = m_services.makePipeline();
    if (!pipeline) {
        //% "The recording could not be transcribed. Try again."
        showError(QT_TRID_NOOP("queue.pending.error.transcribeFailed"));
        return;
    }
    // Marked before the refetch and before the run starts, so the row already shows as busy at 0
    // while the pipeline prepares.
    m_transcribing.insert(recordingId);
    m_progress.insert(recordingId, 0.0);
    m_pending->refetch();
    queueLog().info(u"Queue transcribe started for pending recording %1.", pub(recordingId.toUpper()));

    // Reset before connect() below, so this change does not reach the handler. Should the factory
    // hand out a pipeline used before, nothing from its earlier run is taken for this one.
    pipeline->setStatus(PipelineStatus::idle());
    pipeline->setLastAutoExportDestination(std::nullopt);
    pipeline->setLastEngineSelectionError(std::nullopt);
    // The handler captures a raw pointer because a shared one, stored in a connection of the
    // pipeline itself, would keep the pipeline alive for good. The sender exists whenever it
    // emits, and the connection ends with this view model.
    connect(pipeline.get(), &RecordingPipeline::statusChanged, this, [this, recordingId, source = pipeline.get()] {
        const PipelineStatus &status = source->status();
        // A status that arrives after finish() must not put a fraction back for a recording that
        // is no longer running.
        if (status.kind != PipelineStatus::Kind::transcribing || !m_transcribing.contains(recordingId))
            return;
        m_progress.insert(recordingId, std::clamp(status.progress, 0.0, 1.0));
        m_pending->refetch();
    });

    VoiceMemoRequest request;
    request.audioURL = *audio;
    request.title = recording->title();
    request.hint = DiarizationHint::single;
    request.existingRecording = recording;
    // The captured shared pointer holds the pipeline after this method has returned. The lambda is
    // mutable so that the request can be moved out of it.
    run([this, pipeline, recordingId,
         request = std::move(request)](CancellationToken token) mutable -> QCoro::Task<void> {
        // The pipeline finishes its save even when the page is gone.
        auto running = pipeline->transcribeVoiceMemo(std::move(request));
        const std::shared_ptr<Transcript> transcript = co_await std::move(running);
        // Looked at only after the transcription has ended, so cancelling does not cut it short;
        // the throw keeps finish() from running for a cancelled task.
        token.throwIfCancelled();
        // A null transcript becomes an empty id, which finish() takes as failure.
        finish(recordingId, transcript ? uuidText(transcript->id()) : QString());
    });
}

// Both marks are cleared first, whatever the outcome, so after a failure the row is idle again and
// transcribe() accepts the recording for another try.
void QueueViewModel::finish(const QString &recordingId, const QString &transcriptId)
{
    m_transcribing.remove(recordingId);
    m_progress.remove(recordingId);
    m_pending->refetch();
    if (transcriptId.isEmpty()) {
        queueLog().error(u"Queue transcribe failed for recording %1.", pub(recordingId.toUpper()));
        // Shares its text with the missing pipeline case in transcribe(), where the English source
        // stands.
        showError(QT_TRID_NOOP("queue.pending.error.transcribeFailed"));
        Q_EMIT transcriptionFinished(recordingId, false);
        return;
    }
    queueLog().info(u"Queue transcribe completed \u2014 persisted transcript %1.", pub(transcriptId.toUpper()));
    // The id is stored and announced before the selection moves, so the page shown next can
    // already read it. A run that yields the same id as the last one neither signals nor changes
    // the page.
    if (m_lastTranscribedId != transcriptId) {
        m_lastTranscribedId = transcriptId;
        Q_EMIT lastTranscribedIdChanged();
        if (m_services.coordinator)
            m_services.coordinator->setSelection(SidebarDestination::of(SidebarDestination::Case::transcriptions));
    }
    // Sent last, so a listener finds the marks, the last id and the selection already updated.
    Q_EMIT transcriptionFinished(recordingId, true);
}

} // namespace Corvane

#include "moc_QueueViewModel.cpp"
