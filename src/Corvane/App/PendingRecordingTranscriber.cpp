#include "Corvane/App/PendingRecordingTranscriber.h"

#include "Corvane/App/RowIdText.h"
#include "Corvane/Dictation/DictationEngineID.h"
#include "Corvane/Pipeline/PipelineRequests.h"
#include "Corvane/Pipeline/PipelineSettings.h"
#include "Platform/UserDefaults.h"
#include "Models/Recording.h"
#include "Models/Transcript.h"
#include "Platform/SerialService.h"
#include "Platform/Store/ModelContext.h"
#include "Recording/RecordingBookmark.h"

#include <QFileInfo>

namespace Corvane {

PendingRecordingTranscriber::PendingRecordingTranscriber(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
    , m_log(Logger::make(QStringLiteral("RecordingRecovery")))
{
}

PendingRecordingTranscriber::~PendingRecordingTranscriber() = default;

bool PendingRecordingTranscriber::enqueue(const std::shared_ptr<Recording> &recording, Entry entry)
{
    const PersistentIdentifier id = recording->persistentModelID();
    if (m_scheduled.contains(id))
        return false;
    if (entry == Entry::dictation && !m_deps.defaults.value(PipelineSettings::dictationHistoryEnabled)) {
        // The history would not keep it; the take keeps its row and audio.
        m_log.info(u"Recovered dictation %1 waits in the queue: the dictation history is off", pub(rowIdText(id)));
        return false;
    }
    const auto bookmark = recording->audioFileURL();
    const auto url = bookmark ? RecordingBookmark::resolveBookmark(*bookmark, m_deps.recordingsDirectory)
                              : std::nullopt;
    if (!url || !QFileInfo::exists(url->toLocalFile())) {
        m_log.error(u"Pending recording %1 names no audio file on disk; it cannot be transcribed", pub(rowIdText(id)));
        return false;
    }
    m_scheduled.insert(id);
    m_queue.push_back({id, *url, entry});
    if (!m_running)
        runNext();
    return true;
}

void PendingRecordingTranscriber::runNext()
{
    while (!m_running && !m_queue.empty()) {
        Job job = std::move(m_queue.front());
        m_queue.pop_front();
        auto row = m_deps.modelContext.model<Recording>(job.recordingID);
        if (!row || row->deletedAt() || !row->transcriptionPending()) {
            m_log.info(u"Recording %1 no longer waits for a transcript; skipped", pub(rowIdText(job.recordingID)));
            m_scheduled.remove(job.recordingID);
            continue;
        }
        m_running = true;
        [[maybe_unused]] auto task = run(QPointer<PendingRecordingTranscriber>(this), std::move(row), std::move(job));
        return;
    }
    if (!m_running && m_queue.empty())
        Q_EMIT becameIdle();
}

QCoro::Task<void> PendingRecordingTranscriber::run(QPointer<PendingRecordingTranscriber> self,
                                                   std::shared_ptr<Recording> recording, Job job)
{
    if (job.entry == Entry::dictation) {
        auto running = self->transcribeDictation(recording, job);
        co_await std::move(running);
    } else {
        auto running = self->transcribeAppAudio(recording, job);
        co_await std::move(running);
    }
    // Off the pipeline's own stack before the next run starts.
    co_await yieldToEventLoop();
    if (self)
        self->finish(job);
}

QCoro::Task<void> PendingRecordingTranscriber::transcribeDictation(std::shared_ptr<Recording> recording, Job job)
{
    QPointer<PendingRecordingTranscriber> self(this);
    const QString engineID = storedDictationEngineID(m_deps.defaults);
    auto selecting = m_deps.selectDictationEngine(engineID);
    const DictationEngineChoice choice = co_await std::move(selecting);
    if (!self)
        co_return;
    if (!choice.engine) {
        m_log.notice(u"No dictation engine can be used; recovered dictation %1 waits for the next launch",
                     pub(rowIdText(job.recordingID)));
        co_return;
    }
    m_log.info(u"Transcribing recovered dictation %1", pub(rowIdText(job.recordingID)));
    std::unique_ptr<DictationTranscriptionRunner> pipeline = m_deps.makeDictationPipeline();
    DictationRequest request;
    request.audioURL = job.audioURL;
    request.title = recording->title();
    request.engine = choice.engine;
    request.engineID = choice.engineID;
    request.existingRecording = recording;
    request.deliver = false;
    auto transcribing = pipeline->transcribeDictation(std::move(request));
    co_await std::move(transcribing);
    // Off the pipeline's own stack before it is destroyed.
    co_await yieldToEventLoop();
}

QCoro::Task<void> PendingRecordingTranscriber::transcribeAppAudio(std::shared_ptr<Recording> recording, Job job)
{
    m_log.info(u"Transcribing recovered app audio %1", pub(rowIdText(job.recordingID)));
    std::unique_ptr<SystemAudioTranscriptionRunner> pipeline = m_deps.makeCapturePipeline();
    SystemAudioRequest request;
    request.audioURL = job.audioURL;
    request.title = recording->title();
    request.existingRecording = recording;
    auto transcribing = pipeline->transcribeSystemAudio(std::move(request));
    co_await std::move(transcribing);
    // Off the pipeline's own stack before it is destroyed.
    co_await yieldToEventLoop();
}

void PendingRecordingTranscriber::finish(const Job &job)
{
    const auto row = m_deps.modelContext.model<Recording>(job.recordingID);
    const bool transcribed = !row || !row->transcriptionPending();
    const QString kind = job.entry == Entry::dictation ? QStringLiteral("dictation") : QStringLiteral("app audio");
    if (transcribed)
        m_log.info(u"Recovered %1 transcribed: recording %2", pub(kind), pub(rowIdText(job.recordingID)));
    else
        m_log.error(u"Recovered %1 not transcribed: recording %2 stays pending until the next launch", pub(kind),
                    pub(rowIdText(job.recordingID)));
    m_scheduled.remove(job.recordingID);
    m_running = false;
    Q_EMIT transcriptionFinished(job.recordingID, transcribed);
    runNext();
}

} // namespace Corvane

#include "moc_PendingRecordingTranscriber.cpp"
