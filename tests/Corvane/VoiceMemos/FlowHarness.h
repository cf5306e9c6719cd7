#pragma once

// A voice-memo flow over a real store file, real settings, a recorder whose
// every call can be made to fail, and a pipeline whose engine answers with a
// scripted transcript. The clock is the test's: it moves only when told.

#include "Corvane/AppState/ActiveRecordingsCoordinator.h"
#include "Corvane/AppState/AppEventBus.h"
#include "Corvane/Pipeline/PipelineHarness.h"
#include "Corvane/Pipeline/ScriptedEngines.h"
#include "Corvane/VoiceMemos/BoothAnalytics.h"
#include "Corvane/VoiceMemos/VoiceMemoFlow.h"
#include "Permissions/FakePermissionsService.h"
#include "Platform/Localization/Translations.h"
#include "Platform/Analytics/ErrorAnalytics.h"
#include "Recording/RecorderProgress.h"
#include "Recording/RecorderStateStream.h"
#include "Transcription/StreamingTranscriptionEngine.h"
#include "Transcription/Selection/EngineSelectorError.h"
#include "support/Gate.h"
#include "support/RecordingErrorAnalytics.h"
#include "support/RunTask.h"
#include "support/VoiceMemoStoredRows.h"

#include <QSet>

#include <functional>
#include <stdexcept>
#include <vector>

namespace Corvane::Testing {

// Whether the flow is in state `Case` now.
template<typename Case>
bool is(const VoiceMemoFlow &flow)
{
    return std::holds_alternative<Case>(flow.state());
}

// The recorder's side of the contract, scripted: take numbering from 1 at
// start, a takeStarted event for each new take, a real (tiny) file on stop.
class MemoRecorder final : public AudioRecorder, public RecorderProgress
{
public:
    explicit MemoRecorder(QString file)
        : m_file(std::move(file))
    {
    }

    QSet<QString> failing; // operation names that throw
    Gate *startGate = nullptr;
    Gate *stopGate = nullptr;
    Gate *resumeGate = nullptr;
    double position = 0; // the recorder's own time line, for takeStarted
    // Seconds of audio written so far and in the finished file; none: the
    // recorder does not count (the flow falls back to its clock).
    std::optional<double> written;
    std::optional<double> finishedLength;
    int starts = 0;
    int stops = 0;
    bool running = false;

    QCoro::Task<void> start(AudioCaptureSource) override
    {
        ++starts;
        if (startGate)
            co_await startGate->wait();
        check(QStringLiteral("start"));
        if (running)
            throw std::runtime_error("alreadyRunning");
        running = true;
        m_takeIndex = 1;
    }
    QCoro::Task<QUrl> stop() override
    {
        ++stops;
        if (stopGate)
            co_await stopGate->wait();
        check(QStringLiteral("stop"));
        running = false;
        m_states.send(RecorderEvent::Finished{QUrl::fromLocalFile(m_file)});
        co_return QUrl::fromLocalFile(m_file);
    }
    QCoro::Task<void> pause() override
    {
        check(QStringLiteral("pause"));
        co_return;
    }
    QCoro::Task<void> resume() override
    {
        if (resumeGate)
            co_await resumeGate->wait();
        check(QStringLiteral("resume"));
    }
    AsyncChannel<RecorderState> state() override { return m_states.subscribe(); }
    AsyncChannel<float> levels() override { return m_levels; }
    // Each time the flow told whether the levels can be seen, in order.
    std::vector<bool> levelsWatched;
    void setLevelsWatched(bool watched) override { levelsWatched.push_back(watched); }
    QCoro::Task<TakeStart> startNewTake() override
    {
        check(QStringLiteral("startNewTake"));
        const TakeStart take{QUuid::createUuid(), ++m_takeIndex};
        m_states.send(RecorderEvent::TakeStarted{take.id, position, take.index});
        co_return take;
    }
    QCoro::Task<QUuid> dropMarker(std::optional<QString>) override
    {
        check(QStringLiteral("dropMarker"));
        co_return QUuid::createUuid();
    }
    QCoro::Task<QUuid> attachNote(QString) override
    {
        check(QStringLiteral("attachNote"));
        co_return QUuid::createUuid();
    }

    std::optional<double> capturedSeconds() const override { return running ? written : std::nullopt; }
    std::optional<double> lastRecordedDuration() const override { return finishedLength; }
    std::optional<QUrl> currentFileURL() const override
    {
        return running ? std::optional(QUrl::fromLocalFile(m_file)) : std::nullopt;
    }
    bool isBusy() const override { return running; }

    void send(const RecorderState &state) { m_states.send(state); }
    void sendLevel(float level) { m_levels.send(level); }

private:
    void check(const QString &operation) const
    {
        if (failing.contains(operation))
            throw std::runtime_error((operation + QStringLiteral(" refused")).toStdString());
        if (operation != QLatin1String("start") && !running)
            throw std::runtime_error("notRunning");
    }

    QString m_file;
    RecorderStateStream m_states;
    AsyncChannel<float> m_levels;
    int64_t m_takeIndex = 0;
};

// Live recognition whose every run the test feeds: each startStreaming()
// opens a new stream (the last one in `run`), stop() finishes it.
class ScriptedStreamingEngine final : public StreamingTranscriptionEngine
{
public:
    TranscriptionEventStream startStreaming(const std::optional<QString> &) override
    {
        ++starts;
        run = TranscriptionEventStream();
        return run;
    }
    QCoro::Task<void> stop() override
    {
        ++stops;
        run.finish();
        co_return;
    }
    void send(TranscriptionEvent event) { run.send(std::move(event)); }

    TranscriptionEventStream run;
    int starts = 0;
    int stops = 0;
};

struct BoothCall
{
    QString name;
    double seconds = 0;
    qint64 number = 0;
    bool operator==(const BoothCall &) const = default;
};

class RecordingBoothAnalytics final : public BoothAnalytics
{
public:
    void takeStarted(qint64 takeIndex, double seconds) override
    {
        calls.append({QStringLiteral("take"), seconds, takeIndex});
    }
    void markerDropped(double seconds, bool hasLabel) override
    {
        calls.append({QStringLiteral("marker"), seconds, hasLabel});
    }
    void markerUndone(double seconds, qint64 ms) override { calls.append({QStringLiteral("undo"), seconds, ms}); }
    void noteAttached(double seconds, qint64 length) override
    {
        calls.append({QStringLiteral("note"), seconds, length});
    }
    QList<BoothCall> calls;
};

class FlowHarness
{
public:
    explicit FlowHarness(QHash<PermissionKind, PermissionStatus> permissionStates = {{PermissionKind::microphone,
                                                                                      PermissionStatus::granted}})
        : permissions(std::move(permissionStates))
    {
        static const bool texts = installTranslations(*QCoreApplication::instance());
        EXPECT_TRUE(texts);
        audioFile = store.dir.writeFile(QStringLiteral("memo.m4a"), "memo audio");
        recorder = std::make_shared<MemoRecorder>(audioFile);
    }

    VoiceMemoFlow::Services services()
    {
        VoiceMemoFlow::Services s{recorder, permissions, activeRecordings, store.context(), *store.defaults};
        s.makePipeline = [this] {
            auto engine = std::make_shared<ScriptedTranscriptionEngine>(QList<TranscriptionEvent>{
                TranscriptionEvent::completed(ScriptedTranscriptionEngine::result({seg(0, 2, "a memo")}))});
            return std::shared_ptr<RecordingPipeline>(store.pipeline(engine));
        };
        s.analytics = store.analytics;
        s.errorAnalytics = errors;
        s.appEventBus = &bus;
        s.boothAnalytics = booth;
        s.clock = [this] { return clock; };
        return s;
    }

    // Pipelines whose engine selection finds the model `variantID` broken.
    std::function<std::shared_ptr<RecordingPipeline>()> brokenModelPipelines(const QString &variantID)
    {
        return [this, variantID] {
            auto pipelineServices = store.services();
            pipelineServices.selectEngine = [variantID]() -> QCoro::Task<std::shared_ptr<TranscriptionEngine>> {
                throw EngineSelectorError::modelBroken(variantID, "Tiny", "TextDecoder", "missing");
                co_return std::shared_ptr<TranscriptionEngine>();
            };
            return std::make_shared<RecordingPipeline>(std::move(pipelineServices));
        };
    }

    std::unique_ptr<VoiceMemoFlow> makeFlow(const QString &title = QString())
    {
        return std::make_unique<VoiceMemoFlow>(services(), title);
    }

    // A flow that has recorded and finished: ready with the recorder's file.
    std::unique_ptr<VoiceMemoFlow> readyFlow(const QString &title = QStringLiteral("Standup"))
    {
        auto flow = makeFlow(title);
        runTask(flow->start());
        runTask(flow->finish());
        EXPECT_TRUE(is<VoiceMemoState::Ready>(*flow));
        return flow;
    }

    // The memo rows as a fresh reader of the store file sees them.
    StoredRows storedRows() const
    {
        auto reader = store.open();
        return StoredRows::of(reader->mainContext());
    }

    // Moves the test clock and lets the flow's ticker see it.
    void advance(std::chrono::milliseconds by)
    {
        clock += by;
        spinFor(std::chrono::milliseconds(150));
    }

    PipelineHarness store;
    FakePermissionsService permissions;
    ActiveRecordingsCoordinator activeRecordings;
    AppEventBus bus;
    QString audioFile;
    std::shared_ptr<MemoRecorder> recorder;
    std::shared_ptr<RecordingErrorAnalytics> errors = std::make_shared<RecordingErrorAnalytics>();
    std::shared_ptr<RecordingBoothAnalytics> booth = std::make_shared<RecordingBoothAnalytics>();
    std::chrono::nanoseconds clock{std::chrono::seconds(1000)};
};

} // namespace Corvane::Testing
