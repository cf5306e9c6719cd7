// Finished meeting captures are transcribed by the container's service over a
// real store file and real two-track sidecars (tones), one pipeline at a time;
// a row stays pending until its transcript is saved, and is picked up again
// at the next start.

#include "Corvane/App/MeetingTranscriptionService.h"
#include "Corvane/Pipeline/PipelineHarness.h"
#include "Corvane/AppState/ActiveRecordingsCoordinator.h"
#include "Corvane/AppState/AppEventBus.h"
#include "Recording/RecordingBookmark.h"
#include "support/AudioProbe.h"
#include "support/LogCapture.h"
#include "support/RunTask.h"

#include <QSet>
#include <QSignalSpy>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

// Stores finished two-track captures through a pipeline harness and lets the transcription service
// work on them with a scripted engine in place of a real one. Rows reach the service in two ways:
// resumePending() scans the store, and capture events posted on the bus name a row and its
// sidecar. The factory given to the service bumps counters on the fixture, which the tests read to
// tell how many pipelines ran and whether two ever overlapped. Outcomes are judged from a freshly
// reopened store, so a change that was never saved does not pass.
class MeetingTranscriptionServiceTest : public ::testing::Test
{
protected:
    // The fixture's members, the harness included, are built before SetUp() runs, so the variable
    // affects only what asks for the temporary directory from here on.
    void SetUp() override { qputenv("TMPDIR", tmp.path().toUtf8()); }
    void TearDown() override { qunsetenv("TMPDIR"); }

    // A finished capture as the meeting lifecycle stores it: two tone tracks,
    // their sidecar, and a Recording row waiting for its transcript.
    std::shared_ptr<Recording> storeCapture(const QString &name, bool pending = true,
                                            std::optional<QDateTime> deletedAt = std::nullopt)
    {
        const QString mic = h.dir.filePath(name + QStringLiteral("-mic.wav"));
        const QString system = h.dir.filePath(name + QStringLiteral("-sys.wav"));
        // The tracks get different tones, the system one at 660, so the files are not copies of
        // each other. EXPECT is used because ASSERT can't appear in a function that returns a
        // value.
        EXPECT_FALSE(makeTone(mic, 1.0).isEmpty());
        EXPECT_FALSE(makeTone(system, 1.0, 660).isEmpty());
        const QString sidecarName = name + QStringLiteral(".meta.json");
        // The sidecar lists bare file names, so the tracks have to lie in the same directory as
        // the sidecar. Both start at 0 and last 1 second, in step with the tones written above and
        // the row's own duration of 1.0.
        h.dir.writeFile(
            sidecarName,
            QByteArray(R"({"id":")") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUtf8().toUpper()
                + R"(","startedAt":"2026-12-13T10:00:00Z","sources":[{"audioSource":"microphone","fileName":")"
                + QFileInfo(mic).fileName().toUtf8()
                + R"(","startSeconds":0,"durationSeconds":1},{"audioSource":"systemAudio","fileName":")"
                + QFileInfo(system).fileName().toUtf8() + R"(","startSeconds":0,"durationSeconds":1}]})");
        // The bookmark covers the microphone track alone; the system track can be found only
        // through the sidecar. The row carries the sidecar's name without a directory, which is
        // why the service is given the harness directory as well.
        const auto row = Recording::make(QUuid::createUuid(), QDateTime::currentDateTimeUtc(), 1.0,
                                         RecordingBookmark::makeBookmark(QUrl::fromLocalFile(mic)),
                                         RecordingSource::mixed, name, deletedAt, std::nullopt, std::nullopt,
                                         sidecarName, pending);
        h.context().insert(row);
        h.context().save();
        return row;
    }

    // Repeats the naming used by storeCapture(), but as a full file URL, the form that the
    // finalized event carries. The two have to change together.
    QUrl sidecarOf(const QString &name) const { return QUrl::fromLocalFile(h.dir.filePath(name + ".meta.json")); }

    // A service over the harness's store whose pipelines all use `engine`;
    // counts the pipelines made and how many lived at once.
    std::unique_ptr<MeetingTranscriptionService> makeService(std::shared_ptr<TranscriptionEngine> engine)
    {
        // Holds the engine by value so it lives as long as the factory does. The peak is taken
        // right after the increment: two runs in sequence move alive through 1, 0, 1, 0 and leave
        // mostAlive at 1, while an overlap would reach 2.
        auto factory = [this, engine]() {
            auto pipeline = h.pipeline(engine);
            ++made;
            ++alive;
            mostAlive = std::max(mostAlive, alive);
            // destroyed comes from the pipeline's own destruction, so a pipeline that has finished
            // but is still held counts as alive.
            QObject::connect(pipeline.get(), &QObject::destroyed, [this] { --alive; });
            return pipeline;
        };
        return std::make_unique<MeetingTranscriptionService>(
            MeetingTranscriptionService::Dependencies{h.context(), factory, bus, &active, h.dir.path()});
    }

    static std::shared_ptr<ScriptedTranscriptionEngine> succeeding()
    {
        // The single segment ends at 0.9, inside the one-second capture.
        return std::make_shared<ScriptedTranscriptionEngine>(QList<TranscriptionEvent>{
            TranscriptionEvent::progress(0.5),
            TranscriptionEvent::completed(ScriptedTranscriptionEngine::result({seg(0, 0.9)}))});
    }

    // The row as a fresh reader of the store file sees it.
    std::shared_ptr<Recording> stored(const std::shared_ptr<Recording> &row)
    {
        // The member keeps the newly opened container alive while the caller inspects the returned
        // row. Each call replaces the container of the call before, and an id that was not saved
        // yields null.
        reader = h.open();
        for (const auto &candidate : reader->mainContext().fetch<Recording>()) {
            if (candidate->id() == row->id())
                return candidate;
        }
        return nullptr;
    }

    TempDir tmp;
    PipelineHarness h;
    AppEventBus bus;
    ActiveRecordingsCoordinator active;
    std::unique_ptr<ModelContainer> reader;
    int made = 0;
    int alive = 0;
    int mostAlive = 0;
};

TEST_F(MeetingTranscriptionServiceTest, ARowLeftPendingByAnEarlierRunIsTranscribedOnceAtStart)
{
    // Only this row meets all the conditions. The next two each break one: the second is deleted,
    // the third is no longer pending.
    const auto pending = storeCapture(QStringLiteral("standup"));
    const auto trashed = storeCapture(QStringLiteral("trashed"), true, QDateTime::currentDateTimeUtc());
    const auto done = storeCapture(QStringLiteral("done"), false);
    // A pending memo is not the service's: it waits in the queue, no fault.
    const auto memo = Recording::make(QUuid::createUuid(), QDateTime::currentDateTimeUtc(), 2.0,
                                      RecordingBookmark::makeBookmark(h.placeholderAudio()),
                                      RecordingSource::microphone, QStringLiteral("memo"), std::nullopt, std::nullopt,
                                      std::nullopt, std::nullopt, true);
    h.context().insert(memo);
    h.context().save();
    // The next launch: a new container over the same file.
    h.container = h.open();

    LogCapture log;
    // The engine stays in a local so its calls can be counted after the run.
    const auto engine = succeeding();
    auto service = makeService(engine);
    // Four rows are in the store and one is taken: the trashed, the finished and the memo row are
    // passed over.
    EXPECT_EQ(service->resumePending(), 1);
    EXPECT_FALSE(log.contains(QStringLiteral("names no two-track sidecar"))) << log.lines().join(u'\n').toStdString();
    ASSERT_TRUE(waitUntil([&] { return service->isIdle(); }, 30s));

    const auto row = stored(pending);
    ASSERT_TRUE(row);
    EXPECT_FALSE(row->transcriptionPending());
    ASSERT_TRUE(row->transcript());
    EXPECT_TRUE(stored(trashed)->transcriptionPending());
    EXPECT_FALSE(stored(trashed)->transcript());
    EXPECT_FALSE(stored(done)->transcript());
    EXPECT_TRUE(stored(memo)->transcriptionPending());
    // Two tracks, yet one engine call: the capture counts as a single transcription.
    EXPECT_EQ(engine->calls().size(), 1);

    // Nothing is left to resume: the meeting is not transcribed twice.
    EXPECT_EQ(service->resumePending(), 0);
    // Keeps the event loop turning so that a second run queued by mistake would have time to show
    // up in the counts below.
    spinFor(200ms);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(h.storedCount<Transcript>(), 1);
}

TEST_F(MeetingTranscriptionServiceTest, TwoFinishedCapturesAreTranscribedOneAfterTheOther)
{
    const auto first = storeCapture(QStringLiteral("first"));
    const auto second = storeCapture(QStringLiteral("second"));
    auto service = makeService(succeeding());
    // Called before the first post, since this test hands over its captures by events alone. The
    // previous test uses resumePending() without it.
    service->start();
    QSignalSpy finished(service.get(), &MeetingTranscriptionService::transcriptionFinished);

    // No Meeting row is stored; these identifiers serve to match each began event with its
    // finalized one.
    const PersistentIdentifier meetingA{QStringLiteral("store"), QStringLiteral("Meeting"), 1};
    const PersistentIdentifier meetingB{QStringLiteral("store"), QStringLiteral("Meeting"), 2};
    const QDateTime now = QDateTime::currentDateTimeUtc();
    bus.post(
        AppEvent::meetingLifecycle(MeetingCaptureBegan{meetingA, QStringLiteral("A"), QStringLiteral("zoom"), now}));
    bus.post(AppEvent::meetingLifecycle(MeetingCaptureBegan{meetingB, QStringLiteral("B"), std::nullopt, now}));
    // Both entries must be listed before the captures are finalized, or there would be nothing to
    // turn to transcribing. The checks below also rely on the entries keeping the order of
    // posting.
    ASSERT_TRUE(waitUntil([&] { return active.recordings().size() == 2; }));
    EXPECT_EQ(active.recordings()[0].state, ActiveRecordingDescriptor::State::recording());
    EXPECT_EQ(active.recordings()[0].mode, ActiveRecordingDescriptor::Mode::meeting);
    EXPECT_EQ(active.recordings()[0].platform, QStringLiteral("zoom"));

    // Each entry turns to transcribing once its capture is finalized.
    QSet<QUuid> transcribing;
    // The transcribing state is passing and gone by the end of the test, so it is collected on
    // each change. A set is used because one entry may be seen in that state several times.
    QObject::connect(&active, &ActiveRecordingsCoordinator::recordingsChanged, [&] {
        for (const auto &descriptor : active.recordings()) {
            if (descriptor.state.kind == ActiveRecordingDescriptor::State::Kind::transcribing)
                transcribing.insert(descriptor.id);
        }
    });
    bus.post(AppEvent::meetingLifecycle(
        MeetingCaptureFinalized{meetingA, first->persistentModelID(), sidecarOf(QStringLiteral("first"))}));
    bus.post(AppEvent::meetingLifecycle(
        MeetingCaptureFinalized{meetingB, second->persistentModelID(), sidecarOf(QStringLiteral("second"))}));

    ASSERT_TRUE(waitUntil([&] { return finished.size() == 2; }, 60s));
    // Argument 0 of the signal is the row's identifier, so this pins the order of completion to
    // the order in which the captures were finalized.
    EXPECT_EQ(finished[0][0].value<PersistentIdentifier>(), first->persistentModelID());
    EXPECT_EQ(finished[1][0].value<PersistentIdentifier>(), second->persistentModelID());
    EXPECT_EQ(made, 2);
    // With two pipelines made, a peak of 1 means the first was destroyed before the second was
    // created.
    EXPECT_EQ(mostAlive, 1);
    EXPECT_EQ(transcribing.size(), 2);
    EXPECT_TRUE(active.recordings().isEmpty());
    EXPECT_FALSE(stored(first)->transcriptionPending());
    EXPECT_FALSE(stored(second)->transcriptionPending());
}

TEST_F(MeetingTranscriptionServiceTest, AFailedRunKeepsTheRowPendingAndIsNotRetriedInTheSameLaunch)
{
    LogCapture log;
    const auto row = storeCapture(QStringLiteral("broken"));
    // The script holds nothing but the failure, so no partial result exists that could be saved.
    const auto engine = std::make_shared<ScriptedTranscriptionEngine>(
        QList<TranscriptionEvent>{TranscriptionEvent::failed(QStringLiteral("decoder crashed"))});
    auto service = makeService(engine);
    service->start();
    QSignalSpy finished(service.get(), &MeetingTranscriptionService::transcriptionFinished);

    // The return value counts rows taken up, not rows transcribed: it is 1 although the run goes
    // on to fail.
    EXPECT_EQ(service->resumePending(), 1);
    ASSERT_TRUE(waitUntil([&] { return finished.size() == 1; }, 30s));
    // Argument 1 of the signal is the success flag; a failed run is still announced as finished.
    EXPECT_FALSE(finished[0][1].toBool());
    EXPECT_TRUE(stored(row)->transcriptionPending());
    EXPECT_FALSE(stored(row)->transcript());
    EXPECT_TRUE(log.contains(QStringLiteral("decoder crashed")));

    // Neither a second resume nor a repeated finish event runs it again.
    EXPECT_EQ(service->resumePending(), 0);
    // The store still has the row as pending, so what holds it back is the service's own memory of
    // having tried it. Meeting 9 never had a began event, and the list of active recordings must
    // stay empty as well.
    bus.post(AppEvent::meetingLifecycle(MeetingCaptureFinalized{
        {QStringLiteral("store"), QStringLiteral("Meeting"), 9}, row->persistentModelID(), sidecarOf("broken")}));
    spinFor(300ms);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(engine->calls().size(), 1);
    EXPECT_TRUE(active.recordings().isEmpty());
}

} // namespace
