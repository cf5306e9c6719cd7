#include "Corvane/App/MeetingTranscriptionService.h"

#include "Corvane/App/PendingRecordingRouter.h"
#include "Corvane/App/RowIdText.h"

#include "Corvane/Pipeline/RecordingPipeline.h"
#include "Corvane/AppState/ActiveRecordingsCoordinator.h"
#include "Corvane/AppState/AppEventBus.h"
#include "Models/Meeting.h"
#include "Models/Recording.h"
#include "Platform/Cancellation.h"
#include "Platform/SerialService.h"
#include "Platform/Store/ModelContext.h"
#include "Recording/RecordingSidecar.h"

#include <QPointer>

#include <QCoroTask>

namespace Corvane {

namespace {

// Reads the bus until the token is cancelled or the bus goes; the service
// cancels the token before it goes itself.
QCoro::Task<void> follow(AsyncChannel<AppEvent> events, QPointer<MeetingTranscriptionService> self,
                         CancellationToken token, std::function<void(const MeetingLifecycleEvent &)> handle)
{
    while (true) {
        auto receiving = events.next(token);
        auto event = co_await std::move(receiving);
        if (!event || token.isCancelled() || !self)
            co_return;
        if (const auto *lifecycle = std::get_if<AppEvent::MeetingLifecycle>(&event->payload))
            handle(lifecycle->event);
    }
}

} // namespace

MeetingTranscriptionService::MeetingTranscriptionService(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
    , m_log(Logger::make(QStringLiteral("MeetingTranscription")))
{
}

MeetingTranscriptionService::~MeetingTranscriptionService()
{
    stop();
}

void MeetingTranscriptionService::start()
{
    if (m_following)
        return;
    m_following = std::make_unique<CancellationSource>();
    QPointer<MeetingTranscriptionService> self(this);
    [[maybe_unused]] auto loop = follow(
        m_deps.appEventBus.subscribe(), self, m_following->token(), [self](const MeetingLifecycleEvent &event) {
            if (!self)
                return;
            if (const auto *began = std::get_if<MeetingCaptureBegan>(&event))
                self->handleBegan(*began);
            else if (const auto *finalized = std::get_if<MeetingCaptureFinalized>(&event))
                self->handleFinalized(*finalized);
        });
}

void MeetingTranscriptionService::stop()
{
    if (auto following = std::exchange(m_following, nullptr))
        following->cancel();
}

void MeetingTranscriptionService::handleBegan(const MeetingCaptureBegan &event)
{
    if (!m_deps.activeRecordings)
        return;
    ActiveRecordingDescriptor descriptor;
    descriptor.id = QUuid::createUuid();
    descriptor.title = event.title;
    descriptor.startedAt = event.startedAt;
    descriptor.state = ActiveRecordingDescriptor::State::recording();
    descriptor.mode = ActiveRecordingDescriptor::Mode::meeting;
    descriptor.sourceCoverage = ActiveRecordingDescriptor::SourceCoverage::both;
    descriptor.platform = event.platform;
    descriptor.meetingID = event.meetingID;
    m_descriptorsByMeeting.insert(event.meetingID, descriptor.id);
    m_deps.activeRecordings->add(descriptor);
}

void MeetingTranscriptionService::handleFinalized(const MeetingCaptureFinalized &event)
{
    std::optional<QUuid> descriptorID;
    if (const auto found = m_descriptorsByMeeting.find(event.meetingID); found != m_descriptorsByMeeting.end()) {
        descriptorID = *found;
        m_descriptorsByMeeting.erase(found);
        if (m_deps.activeRecordings)
            m_deps.activeRecordings->markTranscribing(*descriptorID, std::nullopt);
    }
    QString title;
    if (const auto meeting = m_deps.modelContext.model<Meeting>(event.meetingID))
        title = meeting->title();
    if (!enqueue({event.recordingID, event.audioURL, title, descriptorID}))
        removeDescriptor(descriptorID);
}

int MeetingTranscriptionService::resumePending()
{
    FetchDescriptor<Recording> pending;
    pending.predicate = Recording::Keys::transcriptionPending == true && Recording::Keys::deletedAt == std::nullopt;
    pending.sortBy = {SortDescriptor<Recording>::forward(Recording::Keys::createdAt)};
    std::vector<std::shared_ptr<Recording>> rows;
    try {
        rows = m_deps.modelContext.fetch(pending);
    } catch (const std::exception &error) {
        m_log.error(u"Pending meeting transcriptions could not be read: %1", pub(QString::fromUtf8(error.what())));
        return 0;
    }
    int queued = 0;
    for (const auto &row : rows) {
        if (PendingRecordingRouter::kindOf(*row) == PendingRecordingKind::twoTrack && resume(*row))
            ++queued;
    }
    m_log.info(u"Resumed %1 pending meeting transcription(s)", pub(queued));
    return queued;
}

bool MeetingTranscriptionService::resume(const Recording &recording)
{
    const auto sidecar = sidecarOf(recording);
    if (!sidecar) {
        m_log.error(u"Recording %1 waits for a transcript but names no two-track sidecar; left pending",
                    pub(rowIdText(recording.persistentModelID())));
        return false;
    }
    return enqueue({recording.persistentModelID(), *sidecar, titleOf(recording), std::nullopt});
}

bool MeetingTranscriptionService::enqueue(Job job)
{
    if (m_scheduled.contains(job.recordingID))
        return false;
    if (m_failed.contains(job.recordingID)) {
        m_log.info(u"Recording %1 failed to transcribe earlier in this launch; it waits for the next one",
                   pub(rowIdText(job.recordingID)));
        return false;
    }
    m_scheduled.insert(job.recordingID);
    m_queue.push_back(std::move(job));
    if (!m_running)
        runNext();
    return true;
}

std::optional<QUrl> MeetingTranscriptionService::sidecarOf(const Recording &recording) const
{
    const auto path = RecordingSidecar::path(recording, m_deps.recordingsDirectory);
    return path ? std::optional(QUrl::fromLocalFile(*path)) : std::nullopt;
}

QString MeetingTranscriptionService::titleOf(const Recording &recording) const
{
    if (const auto meeting = recording.meeting())
        return meeting->title();
    return recording.title();
}

void MeetingTranscriptionService::removeDescriptor(const std::optional<QUuid> &id)
{
    if (id && m_deps.activeRecordings)
        m_deps.activeRecordings->remove(*id);
}

void MeetingTranscriptionService::runNext()
{
    while (!m_running && !m_queue.empty()) {
        Job job = std::move(m_queue.front());
        m_queue.pop_front();
        const auto row = m_deps.modelContext.model<Recording>(job.recordingID);
        if (!row || row->deletedAt() || !row->transcriptionPending()) {
            m_log.info(u"Recording %1 no longer waits for a transcript; skipped", pub(rowIdText(job.recordingID)));
            m_scheduled.remove(job.recordingID);
            removeDescriptor(job.descriptorID);
            continue;
        }
        m_running = m_deps.makePipeline();
        m_runningID = job.recordingID;
        if (job.descriptorID && m_deps.activeRecordings) {
            QObject::connect(m_running.get(), &RecordingPipeline::statusChanged, this,
                             [this, pipeline = m_running.get(), id = *job.descriptorID] {
                                 const PipelineStatus &status = pipeline->status();
                                 if (status.kind == PipelineStatus::Kind::transcribing)
                                     m_deps.activeRecordings->updateTranscribingProgress(id, status.progress);
                             });
        }
        m_log.info(u"Transcribing meeting recording %1", pub(rowIdText(job.recordingID)));

        MixedRequest request;
        request.sidecarURL = job.sidecarURL;
        request.title = job.title;
        request.recordingID = job.recordingID;
        [[maybe_unused]] auto task = transcribe(QPointer<MeetingTranscriptionService>(this), m_running.get(),
                                                std::move(request), std::move(job));
        return;
    }
    if (!m_running && m_queue.empty())
        Q_EMIT becameIdle();
}

QCoro::Task<void> MeetingTranscriptionService::transcribe(QPointer<MeetingTranscriptionService> self,
                                                          RecordingPipeline *pipeline, MixedRequest request, Job job)
{
    auto transcribing = pipeline->transcribeMixed(std::move(request));
    co_await std::move(transcribing);
    // Off the pipeline's own stack before it is destroyed.
    co_await yieldToEventLoop();
    if (!self)
        co_return;
    const auto row = self->m_deps.modelContext.model<Recording>(job.recordingID);
    const bool transcribed = !row || !row->transcriptionPending();
    if (transcribed)
        self->m_log.info(u"Two-track recording transcribed: recording %1", pub(rowIdText(job.recordingID)));
    if (!transcribed) {
        self->m_failed.insert(job.recordingID);
        self->m_log.error(u"Meeting recording %1 was not transcribed (%2); it stays pending until the next launch",
                          pub(rowIdText(job.recordingID)), pub(describe(pipeline->status())));
    }
    self->m_scheduled.remove(job.recordingID);
    self->removeDescriptor(job.descriptorID);
    // The pipeline goes once its entry has returned, before the next starts.
    self->m_running.reset();
    self->m_runningID.reset();
    Q_EMIT self->transcriptionFinished(job.recordingID, transcribed);
    self->runNext();
}

} // namespace Corvane

#include "moc_MeetingTranscriptionService.cpp"
