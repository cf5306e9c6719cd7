#pragma once

// Turns every finished meeting capture into a stored transcript, whether or
// not a window is open. The meeting lifecycle stores each finished capture as
// a Recording row marked transcriptionPending; this service transcribes those
// rows through the pipeline factory, one at a time (every run has a pipeline
// of its own, and the next starts only after the last one has returned), and
// the pipeline clears the mark in the same save as the transcript. So a row
// stays pending until its transcript is on disk: a crash, a quit or a failed
// run leaves it pending, and resumePending() at the next start queues it
// again.
//
// start() follows the application bus: a capture that begins is listed on the
// active recordings (state recording); when it is finalized its entry turns to
// transcribing, shows the pipeline's progress and goes when the run returns,
// however it ended. A recording is queued at most once per launch: one that
// is queued or running is not added twice, and one whose run failed waits for
// the next launch (logged), so a failing recording never loops. A row that is
// in the trash, gone, or no longer pending when its turn comes is skipped.
//
// Main thread.

#include "Corvane/Pipeline/PipelineRequests.h"
#include "Platform/Logging/Logger.h"
#include "Platform/Store/PersistentIdentifier.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QUrl>
#include <QUuid>

#include <QCoroTask>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

namespace Corvane {

class ActiveRecordingsCoordinator;
class AppEventBus;
class CancellationSource;
class ModelContext;
class Recording;
class RecordingPipeline;
struct MeetingCaptureBegan;
struct MeetingCaptureFinalized;

class MeetingTranscriptionService : public QObject
{
    Q_OBJECT

public:
    using PipelineFactory = std::function<std::unique_ptr<RecordingPipeline>()>;

    struct Dependencies
    {
        ModelContext &modelContext;
        PipelineFactory makePipeline;
        AppEventBus &appEventBus;
        // Absent: nothing is listed.
        ActiveRecordingsCoordinator *activeRecordings = nullptr;
        // Where a row's sidecar is looked for when its audio bookmark no
        // longer resolves.
        QString recordingsDirectory;
    };

    struct Job
    {
        PersistentIdentifier recordingID;
        QUrl sidecarURL;
        QString title;
        std::optional<QUuid> descriptorID; // the active-recordings entry it updates
    };

    explicit MeetingTranscriptionService(Dependencies dependencies, QObject *parent = nullptr);
    ~MeetingTranscriptionService() override;

    // Follows the bus from now on; a second call does nothing.
    void start();
    // Stops following the bus; a run under way finishes, the queue is kept.
    void stop();
    bool isStarted() const { return bool(m_following); }

    // Queues every stored two-track recording that waits for its transcript
    // and is not in the trash, oldest first; rows of other kinds are not its
    // own and are left alone. Returns how many were queued.
    int resumePending();
    // Queues one pending two-track row by its sidecar; false (logged as the
    // fault it is when the sidecar cannot be found) when it was not queued.
    bool resume(const Recording &recording);
    // Queues one run; false when the recording is queued, running, or failed
    // earlier in this launch.
    bool enqueue(Job job);

    bool isIdle() const { return !m_running && m_queue.empty(); }
    int queuedCount() const { return int(m_queue.size()); }

Q_SIGNALS:
    // After each run, whether the row lost its pending mark.
    void transcriptionFinished(const Corvane::PersistentIdentifier &recordingID, bool transcribed);
    // The queue ran dry.
    void becameIdle();

private:
    void handleBegan(const MeetingCaptureBegan &event);
    void handleFinalized(const MeetingCaptureFinalized &event);
    std::optional<QUrl> sidecarOf(const Recording &recording) const;
    QString titleOf(const Recording &recording) const;
    void removeDescriptor(const std::optional<QUuid> &id);
    void runNext();
    static QCoro::Task<void> transcribe(QPointer<MeetingTranscriptionService> self, RecordingPipeline *pipeline,
                                        MixedRequest request, Job job);

    Dependencies m_deps;
    std::unique_ptr<CancellationSource> m_following;
    std::deque<Job> m_queue;
    std::unique_ptr<RecordingPipeline> m_running;
    std::optional<PersistentIdentifier> m_runningID;
    // Queued or running, and failed in this launch.
    QSet<PersistentIdentifier> m_scheduled;
    QSet<PersistentIdentifier> m_failed;
    QHash<PersistentIdentifier, QUuid> m_descriptorsByMeeting;
    Logger m_log;
};

} // namespace Corvane
