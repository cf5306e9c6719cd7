// The queue over a real SQLite file and a real recording pipeline (its speech
// engine the fake one, held by a gate while a test acts): the pending list
// leaves the trash and finished recordings out; Transcribe fills the pending
// recording itself, clears its flag and switches the sidebar to the library;
// a second press while it runs does nothing; two recordings run side by side;
// a missing audio file is the audio-unavailable error; a run whose engine
// fails is the transcription error; closing the page during a run lets the
// pipeline finish its save. While captures run, a job per capture follows the
// real coordinator; this week's numbers follow the store's saves.
#include "Corvane/AppState/ActiveRecordingsCoordinator.h"
#include "Corvane/AppState/AppCoordinator.h"
#include "Corvane/Pipeline/RecordingPipeline.h"
#include "Corvane/Screens/Queue/QueueViewModel.h"
#include "Models/Recording.h"
#include "Models/Segment.h"
#include "Models/Transcript.h"
#include "Persistence/CorvaneMigrationPlan.h"
#include "Persistence/ModelContainerFactory.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/TextFormat.h"
#include "Recording/RecordingBookmark.h"
#include "Transcription/FakeTranscriptionEngine.h"

#include "support/Gate.h"
#include "support/RunTask.h"
#include "support/TempDir.h"
#include "support/TestUserDefaults.h"
#include "support/ViewModelTesting.h"
#include "support/WavWriter.h"
#include "support/Screens/ScreenFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

// Fixture for the page tests: each test gets its own store file, recordings folder, user defaults
// and gate. Rows go in through pending(), queue() builds the page over the same container, and
// stored() reads the result back from the file through a second container, so a check on it sees
// what was saved and not just what is in memory.
class QueueScreen : public ::testing::Test
{
protected:
    void SetUp() override
    {
        useEnglishTexts();
        // mkpath makes the parent folder too. A fatal failure here makes GoogleTest skip the test
        // body, so no test runs without the folder.
        ASSERT_TRUE(QDir().mkpath(recordingsFolder()));
        path = dir.filePath(QStringLiteral("Corvane.sqlite"));
        container = std::make_unique<ModelContainer>(ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
                                                     ModelConfiguration::file(path));
    }

    QString recordingsFolder() const { return dir.filePath(QStringLiteral("Corvane/recordings")); }
    ModelContext &context() { return container->mainContext(); }

    // A pending recording; `file` names a WAV made in the recordings folder,
    // or (empty) none at all.
    std::shared_ptr<Recording> pending(const QString &title, int minutesAgo, const QString &file = {},
                                       double seconds = 61.4)
    {
        // The recording is inserted but not saved; the tests call context().save() themselves
        // before they open a page or read the file back.
        auto recording = Recording::make();
        recording->setTitle(title);
        // A larger minutesAgo is an older recording: 30 gives now minus 1800 seconds. The
        // newest-first order of the list rests on this.
        recording->setCreatedAt(QDateTime::currentDateTimeUtc().addSecs(-60 * minutesAgo));
        recording->setDurationSeconds(seconds);
        recording->setTranscriptionPending(true);
        // Without a file name the audio URL is never set, which is the state the "no bookmark"
        // failure case needs.
        if (!file.isEmpty()) {
            const QString wav = QDir(recordingsFolder()).filePath(file);
            // The length shown in the list comes from `seconds`, set above, and not from this WAV,
            // so the tone can stay short while the row reads 1:01.
            EXPECT_TRUE(writeWav(wav, sineTone(1.0, 16000), 16000));
            recording->setAudioFileURL(RecordingBookmark::makeBookmark(QUrl::fromLocalFile(wav)));
        }
        context().insert(recording);
        return recording;
    }

    // Builds a page whose pipeline works on the fixture's own context. The pipeline comes from a
    // factory lambda that captures `this`, so a page must not outlive the fixture. Without a
    // coordinator there is no sidebar selection to switch.
    std::unique_ptr<QueueViewModel> queue(AppCoordinator *coordinator = nullptr, bool failingEngine = false)
    {
        return std::make_unique<QueueViewModel>(QueueViewModel::Services{
            *container, coordinator,
            [this, failingEngine]() -> std::unique_ptr<RecordingPipeline> {
                RecordingPipeline::Services services{context(), *defaults};
                // A plain pointer to the gate is captured, so the engine lambda does not depend on
                // the fixture's `this`; the gate itself still has to outlive a held run.
                Gate *held = &gate;
                // This lambda is a coroutine: its captures live in the lambda object and not in
                // the coroutine frame. Since failingEngine is read after the wait, the object must
                // stay alive until the run resumes, and so it is moved into the pipeline with the
                // services.
                services.selectEngine = [held, failingEngine]() -> QCoro::Task<std::shared_ptr<TranscriptionEngine>> {
                    co_await held->wait();
                    // Thrown only after the gate opens, so the failure reaches the caller through
                    // the awaited task, at the same point where a good run would get its engine.
                    if (failingEngine)
                        throw std::runtime_error("no speech model");
                    co_return std::make_shared<FakeTranscriptionEngine>(std::chrono::milliseconds(200), 2);
                };
                return std::make_unique<RecordingPipeline>(std::move(services));
            },
            QUrl::fromLocalFile(recordingsFolder())});
    }

    // The stored recording of `title`, as another reader of the file sees it.
    std::shared_ptr<Recording> stored(const QString &title)
    {
        // Each call opens a new container and closes the one from the call before, so what is
        // saved in between is seen. The container is kept in a member because callers go on
        // reading the returned recording and its transcript; take what you need from one result
        // before calling again.
        reader = std::make_unique<ModelContainer>(ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
                                                  ModelConfiguration::file(path));
        for (auto &recording : reader->mainContext().fetch<Recording>()) {
            if (recording->title() == title)
                return recording;
        }
        // Null means that no saved recording has the title; callers check for it before they read
        // on.
        return nullptr;
    }

    // Declared first and so destroyed last: both containers, whose file lies in this folder, are
    // gone before it is.
    TempDir dir;
    QString path;
    std::unique_ptr<ModelContainer> container;
    std::unique_ptr<ModelContainer> reader;
    TestUserDefaults defaults;
    // Holds a run at the choice of its engine until a test opens it. Every test has its own
    // fixture, so opening it in one does not release runs in another.
    Gate gate;
};

} // namespace

TEST(QueueStatusText, AwaitingWithTheLengthUpperCased)
{
    useEnglishTexts();
    // A length of zero leaves out both the separator and the time. 61.4 seconds is one minute and
    // 1.4 seconds, shown as 1:01.
    EXPECT_EQ(QueueViewModel::statusText(0), QStringLiteral("AWAITING TRANSCRIPTION"));
    EXPECT_EQ(QueueViewModel::statusText(61.4), QStringLiteral("AWAITING TRANSCRIPTION \u00B7 1:01"));
}

TEST_F(QueueScreen, ListsPendingRecordingsOutsideTheTrashNewestFirst)
{
    // Inserted oldest first, so the expected order cannot come from the insertion order. The title
    // of blanks below must show as the untitled text.
    pending(QStringLiteral("Older memo"), 30);
    pending(QStringLiteral("   "), 10);
    // The newest of the three, so it would take row 0 if the trash were not left out.
    pending(QStringLiteral("Trashed memo"), 5)->setDeletedAt(QDateTime::currentDateTimeUtc());
    // The pending flag is not touched here: the test relies on a new recording not being pending.
    auto done = Recording::make();
    done->setTitle(QStringLiteral("Done memo"));
    context().insert(done);
    context().save();

    auto page = queue();
    RowListModel &rows = *page->pending();
    // The tester is held until the end of the test, so it also watches the model while the search
    // changes its rows.
    auto tester = checkListModel(rows);
    ASSERT_EQ(rows.count(), 2);
    EXPECT_EQ(rows.value(0, "title").toString(), QStringLiteral("Untitled voice memo"));
    EXPECT_EQ(rows.value(1, "title").toString(), QStringLiteral("Older memo"));
    EXPECT_EQ(rows.value(1, "status").toString(), QStringLiteral("AWAITING TRANSCRIPTION \u00B7 1:01"));
    EXPECT_FALSE(rows.value(1, "isTranscribing").toBool());

    // Lower case on purpose: the search has to find "Older memo" whatever the case.
    page->setSearchText(QStringLiteral("older"));
    EXPECT_EQ(rows.count(), 1);
}

TEST_F(QueueScreen, TranscribeFillsThePendingRecordingAndSwitchesToTheLibrary)
{
    auto recording = pending(QStringLiteral("Pending memo"), 5, QStringLiteral("memo.wav"));
    auto other = pending(QStringLiteral("Second memo"), 8, QStringLiteral("second.wav"));
    context().save();
    AppCoordinator coordinator(SidebarDestination::of(SidebarDestination::Case::queue));
    auto page = queue(&coordinator);
    RowListModel &rows = *page->pending();
    auto tester = checkListModel(rows);
    QSignalSpy finished(page.get(), &QueueViewModel::transcriptionFinished);
    const QString id = uuidText(recording->id());
    const QString otherId = uuidText(other->id());

    // The gate is still closed, so both runs are held before they have an engine, and the checks
    // on isTranscribing cannot race with a run that ends early.
    page->transcribe(id);
    EXPECT_TRUE(page->isTranscribing(id));
    EXPECT_TRUE(rows.value(rows.indexOf(id), "isTranscribing").toBool());
    // A second press on the running one does nothing; another runs beside it.
    page->transcribe(id);
    page->transcribe(otherId);
    EXPECT_TRUE(page->isTranscribing(otherId));
    gate.open();
    // One signal per run is expected: the repeated press on the first recording must not add a
    // third. The wait keeps the event loop turning, which the runs need to go on.
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() == 2; }, 20000));
    EXPECT_TRUE(finished.at(0).at(1).toBool());
    EXPECT_TRUE(finished.at(1).at(1).toBool());
    EXPECT_TRUE(page->errorMessage().isEmpty()) << page->errorMessage().toStdString();

    EXPECT_EQ(rows.count(), 0);
    // Which of the two runs ends last is not fixed, so the id is only checked for being there.
    EXPECT_FALSE(page->lastTranscribedId().isEmpty());
    EXPECT_EQ(coordinator.selection(), SidebarDestination::of(SidebarDestination::Case::transcriptions));
    const auto saved = stored(QStringLiteral("Pending memo"));
    ASSERT_NE(saved, nullptr);
    EXPECT_FALSE(saved->transcriptionPending());
    ASSERT_NE(saved->transcript(), nullptr) << "the pending recording itself holds the transcript";
    // Uses the container that stored() has just opened, so this counts the recordings in the file:
    // the two made above.
    EXPECT_EQ(reader->mainContext().fetchCount<Recording>(), 2) << "no new recording was made";
}

TEST_F(QueueScreen, FailuresShowTheirErrorAndTheRecordingStaysPending)
{
    // One way for a run to fail. hasFile gives the recording a WAV and a bookmark, fileRemoved
    // then deletes the WAV, and failingEngine makes the engine choice throw.
    struct Row
    {
        const char *name;
        bool hasFile;
        bool fileRemoved;
        bool failingEngine;
        const char *error;
    };
    const std::vector<Row> cases{
        {"no bookmark", false, false, false, "The audio of this recording cannot be found."},
        {"file deleted", true, true, false, "The audio of this recording cannot be found."},
        {"engine fails", true, false, true, "The recording could not be transcribed."},
    };
    // The rows share one store, and the recordings of earlier rows stay in it as pending. The
    // checks therefore go by id or by title, which differs per row, and not by row counts.
    for (const Row &row : cases) {
        SCOPED_TRACE(row.name);
        const QString title = QString::fromLatin1(row.name);
        auto recording = pending(title, 1, row.hasFile ? title + QStringLiteral(".wav") : QString());
        context().save();
        if (row.fileRemoved) {
            // Deleted after the bookmark was made, so the recording still has a bookmark, but one
            // that leads to no file.
            ASSERT_TRUE(QFile::remove(QDir(recordingsFolder()).filePath(title + QStringLiteral(".wav"))));
        }
        gate.open();
        auto page = queue(nullptr, row.failingEngine);
        QSignalSpy finished(page.get(), &QueueViewModel::transcriptionFinished);
        page->transcribe(uuidText(recording->id()));
        if (row.failingEngine) {
            // With the gate open the run may end before transcribe() returns.
            ASSERT_TRUE(finished.count() > 0 || finished.wait(10000));
        } else {
            // Missing audio is found before transcribe() returns, so there is nothing to wait for:
            // the recording is already idle and the error set.
            EXPECT_FALSE(page->isTranscribing(uuidText(recording->id())));
        }
        // Only the start is compared, so the message may go on with further detail.
        EXPECT_TRUE(page->errorMessage().startsWith(QString::fromLatin1(row.error)))
            << page->errorMessage().toStdString();
        EXPECT_TRUE(page->lastTranscribedId().isEmpty());
        EXPECT_NE(page->pending()->indexOf(uuidText(recording->id())), -1);
        const auto saved = stored(title);
        ASSERT_NE(saved, nullptr);
        EXPECT_TRUE(saved->transcriptionPending());
    }
}

TEST_F(QueueScreen, WithoutAPipelineNothingRunsAndTheButtonHides)
{
    // The recording has real audio, so a missing file cannot be the reason that nothing runs.
    auto recording = pending(QStringLiteral("Memo"), 1, QStringLiteral("memo.wav"));
    context().save();
    // Only the container is given. Without a pipeline factory a press is ignored quietly: the page
    // neither becomes busy nor shows an error.
    QueueViewModel page({*container});
    EXPECT_FALSE(page.canTranscribe());
    page.transcribe(uuidText(recording->id()));
    EXPECT_FALSE(page.isBusy());
    EXPECT_TRUE(page.errorMessage().isEmpty());
}

TEST_F(QueueScreen, ClosingThePageDuringARunLetsThePipelineFinishItsSave)
{
    auto recording = pending(QStringLiteral("Memo"), 1, QStringLiteral("memo.wav"));
    context().save();
    const QString id = uuidText(recording->id());
    // The run is started while the gate is closed, so it is still under way when the page goes.
    // The last step then opens the gate and waits on the recording, which the test holds itself,
    // because there is no page left to ask.
    destroyDuringWork<QueueViewModel>(
        queue(), [&](QueueViewModel &page) { page.transcribe(id); },
        [&] {
            gate.open();
            // A failed ASSERT leaves just this lambda; the checks on the stored recording below
            // still run.
            ASSERT_TRUE(QTest::qWaitFor([&] { return !recording->transcriptionPending(); }, 20000));
        });
    const auto saved = stored(QStringLiteral("Memo"));
    ASSERT_NE(saved, nullptr);
    EXPECT_FALSE(saved->transcriptionPending());
    EXPECT_NE(saved->transcript(), nullptr);
}

TEST_F(QueueScreen, AJobPerRunningCaptureFollowsTheCoordinator)
{
    using Mode = ActiveRecordingDescriptor::Mode;
    using State = ActiveRecordingDescriptor::State;
    struct Case
    {
        const char *name;
        QString title;
        Mode mode;
        State state;
        double elapsed;
        const char *filename;
        const char *status;
        std::optional<double> progress; // none: not a number, shown as indeterminate
    };
    // Times are minutes and seconds: 245 is 4:05 and 125 is 2:05. A transcribing job shows no
    // time, whatever its elapsed value. The untitled text depends on the mode, and a given title
    // is shown as it is, blanks included.
    const std::vector<Case> cases{
        {"untitled meeting recording", {}, Mode::meeting, State::recording(), 245, "Untitled meeting",
         "Recording \u00B7 4:05", std::nullopt},
        {"untitled memo paused", {}, Mode::voiceMemo, State::paused(), 125, "Untitled voice memo",
         "Paused \u00B7 2:05", std::nullopt},
        {"titled, transcribing with progress", QStringLiteral(" Standup "), Mode::meeting, State::transcribing(0.4),
         900, " Standup ", "Transcribing", 0.4},
        {"transcribing before any progress", QStringLiteral("Retro"), Mode::meeting, State::transcribing(std::nullopt),
         60, "Retro", "Transcribing", std::nullopt},
    };
    // Declared before the page, so it is destroyed after the page that follows it.
    ActiveRecordingsCoordinator coordinator;
    QList<ActiveRecordingDescriptor> running;
    for (const Case &row : cases) {
        ActiveRecordingDescriptor descriptor;
        descriptor.id = QUuid::createUuid();
        descriptor.title = row.title;
        descriptor.mode = row.mode;
        descriptor.state = row.state;
        descriptor.elapsedSeconds = row.elapsed;
        running << descriptor;
    }
    // One capture is set before the page exists, to show that the page takes over what is already
    // running and does not just wait for changes.
    coordinator.setRecordings(running.mid(0, 1));

    QueueViewModel page({*container, nullptr, {}, {}, &coordinator});
    RowListModel &jobs = *page.jobs();
    auto tester = checkListModel(jobs);
    ASSERT_EQ(jobs.count(), 1) << "the captures running when the page opens";

    coordinator.setRecordings(running);
    ASSERT_EQ(jobs.count(), int(cases.size()));
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        // The index comes from the row's address within `cases`, so the loop has to go by
        // reference; a copy would have an unrelated address.
        const int at = int(&row - cases.data());
        EXPECT_EQ(jobs.value(at, "jobId").toString(), running[at].id.toString(QUuid::WithoutBraces));
        EXPECT_EQ(jobs.value(at, "filename").toString(), QString::fromUtf8(row.filename));
        // The expected texts hold a middle dot, which takes more than one byte, so they are read
        // as UTF-8 and not as Latin-1.
        EXPECT_EQ(jobs.value(at, "status").toString(), QString::fromUtf8(row.status));
        const double progress = jobs.value(at, "progress").toDouble();
        // NaN is not equal to anything, itself included, so the missing progress needs isnan and
        // not a comparison.
        if (row.progress)
            EXPECT_DOUBLE_EQ(progress, *row.progress);
        else
            EXPECT_TRUE(std::isnan(progress)) << progress;
    }

    // The elapsed tick changes a row in place; a capture that ends leaves.
    coordinator.update(running[1].id, [](ActiveRecordingDescriptor &memo) { memo.elapsedSeconds = 126; });
    EXPECT_EQ(jobs.value(1, "status").toString(), QStringLiteral("Paused \u00B7 2:06"));
    // Removing the first capture moves the others up: the paused memo goes from row 1 to row 0.
    coordinator.remove(running[0].id);
    ASSERT_EQ(jobs.count(), 3);
    EXPECT_EQ(jobs.value(0, "filename").toString(), QStringLiteral("Untitled voice memo"));
    coordinator.setRecordings({});
    EXPECT_EQ(jobs.count(), 0);
}

TEST_F(QueueScreen, WithoutACoordinatorThereAreNoJobs)
{
    // jobs() still gives a model here, an empty one, so a view can bind to it without a check.
    QueueViewModel page({*container});
    EXPECT_EQ(page.jobs()->count(), 0);
}

TEST_F(QueueScreen, ThisWeeksNumbersFollowTheSaves)
{
    QueueViewModel page({*container});
    RowListModel &stats = *page.stats();
    auto tester = checkListModel(stats);
    EXPECT_EQ(stats.count(), 0) << "nothing made this week";

    // Created now, so it falls in the current week; 2700 seconds is the 45m expected below.
    auto recording = Recording::make(QUuid::createUuid(), QDateTime::currentDateTimeUtc(), 2700);
    context().insert(recording);
    auto transcript = Transcript::make();
    context().insert(transcript);
    transcript->setRecording(recording);
    // Three words in the one segment give the 3 expected in the second row.
    auto segment = Segment::make(QUuid::createUuid(), 0, 1, QStringLiteral("three words here"));
    context().insert(segment);
    transcript->setSegments({segment});
    context().save();
    // Followed within the list's settle time, not at every save.
    ASSERT_TRUE(waitUntil([&] { return stats.count() == 3; }));
    EXPECT_EQ(stats.value(0, "label").toString(), QStringLiteral("Captured"));
    EXPECT_EQ(stats.value(0, "value").toString(), QStringLiteral("45m"));
    EXPECT_EQ(stats.value(1, "value").toString(), QStringLiteral("3"));
    EXPECT_EQ(stats.value(2, "value").toString(), QStringLiteral("0"));

    // Only the segment changes, not the recording, and the word count must still go from 3 to 4.
    // The number of rows stays the same, so the wait is on the value.
    segment->setText(QStringLiteral("now four words here"));
    context().save();
    EXPECT_TRUE(waitUntil([&] { return stats.value(1, "value").toString() == QStringLiteral("4"); }));
}
