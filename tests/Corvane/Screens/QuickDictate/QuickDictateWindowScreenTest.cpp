// The quick-dictate editor: a scripted streaming engine, batch engine and
// microphone stand in for the hardware; the paste service records what
// would be pasted. Everything after their events is the real view model.
#include "Corvane/Screens/QuickDictate/QuickDictateWindowViewModel.h"
#include "Corvane/Screens/QuickDictate/QuickDictatePlacement.h"

#include "Corvane/Pipeline/UnpastedDictation.h"
#include "Integrations/Hotkeys/DictationSettings.h"
#include "Integrations/TextDelivery/FakePasteService.h"
#include "Integrations/TextDelivery/PasteError.h"
#include "Models/Recording.h"
#include "Models/Segment.h"
#include "Models/Transcript.h"
#include "Persistence/CorvaneMigrationPlan.h"
#include "Persistence/ModelContainerFactory.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"
#include "Recording/AudioRecorder.h"
#include "Recording/RecorderProgress.h"
#include "Recording/RecordingBookmark.h"
#include "Transcription/TranscriptionEngine.h"

#include "support/RunTask.h"
#include "support/StoreWriteBlock.h"
#include "support/TempDir.h"
#include "support/TestUserDefaults.h"
#include "support/Screens/ScreenFixture.h"

#include <QFile>
#include <QImage>
#include <QQuickItem>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;
using WindowState = QuickDictateWindowViewModel::State;
using WindowStatus = QuickDictateWindowViewModel::StreamingStatus;

namespace {

// Stands in for the streaming recogniser and keeps hold of the stream it handed out, so a test can
// push events into a running preview. confirm() and fail() write to that stream without a check:
// call them only after startStreaming() and before stop(), because the optional is empty
// otherwise.
class PreviewEngine final : public StreamingTranscriptionEngine
{
public:
    // Counts calls to stop(), whether or not a stream was open. The fixture shares one engine
    // between the rows of a looping test, so the count runs on from row to row.
    int stops = 0;
    TranscriptionEventStream startStreaming(const std::optional<QString> &) override
    {
        // A new stream for each start, so nothing sent in an earlier run can turn up in this one.
        // The member and the returned copy have to lead to the same channel, since confirm() sends
        // through the member and the view model reads from the copy. The started event is already
        // waiting when the caller gets the stream.
        m_stream = TranscriptionEventStream();
        m_stream->send(TranscriptionEvent::started());
        return *m_stream;
    }
    QCoro::Task<void> stop() override
    {
        ++stops;
        // Stopping without a start is allowed and is merely counted. Finishing the stream before
        // letting go of it is what ends the reader's wait for further events; a reset alone would
        // not say that the preview is over.
        if (m_stream)
            m_stream->finish();
        m_stream.reset();
        co_return;
    }
    // The segments all carry the same span, 0 to 1, so times cannot tell two of them apart: the
    // text a test expects follows the order of its confirm() calls.
    void confirm(const QString &text) { m_stream->send(TranscriptionEvent::segmentEmitted({0, 1, text})); }
    // Reports the failure but leaves the stream open; it is finished by stop(), as in a run
    // without a failure.
    void fail(const QString &message) { m_stream->send(TranscriptionEvent::failed(message)); }

private:
    std::optional<TranscriptionEventStream> m_stream;
};

// Reports the scripted events for any file, and remembers which it was given.
class BatchEngine final : public TranscriptionEngine
{
public:
    // What the next transcribe() call replays. Left empty, the pass ends without a completion or a
    // failure, which is the "no result" case of the commit test.
    std::vector<TranscriptionEvent> events;
    QList<QUrl> files;
    TranscriptionEventStream transcribe(const QUrl &audioURL, const std::optional<QString> &) override
    {
        // The list grows over the rows of a looping test, so the latest pass is files.back(), not
        // the first entry.
        files.append(audioURL);
        TranscriptionEventStream stream;
        // The events are queued and the stream finished before the caller sees it. The reader
        // therefore gets the full script followed by the end, with no waiting in between.
        for (const auto &event : events)
            stream.send(event);
        stream.finish();
        return stream;
    }
};

// Each capture leaves a small file behind, as the microphone recorder does,
// and tells its file and length (2.5 s) while it runs.
class CaptureRecorder final : public AudioRecorder, public RecorderProgress
{
public:
    // The folder has to exist already: start() opens a file in it but does not create it.
    explicit CaptureRecorder(QString folder)
        : m_folder(std::move(folder))
    {
    }
    // Set before the window starts to play a machine without a usable microphone.
    bool failStart = false;
    bool running = false;
    // Counts attempts to stop, refused ones included, and also numbers the capture files.
    int stops = 0;
    // The latest capture's path. It stays set after stop(), unlike currentFileURL(), so tests can
    // still ask whether the file was deleted.
    QString file;

    QCoro::Task<void> start(AudioCaptureSource) override
    {
        // Throws before anything changes: running stays false, no file is made, and the path of an
        // earlier capture is left as it was. Being a coroutine, it hands the exception to whoever
        // awaits the task.
        if (failStart)
            throw std::runtime_error("no microphone");
        running = true;
        // The number is the count of stops so far: the first capture is capture-0.wav, and after
        // one stop the next is capture-1.wav. Rows that share this recorder thus get a new path
        // after each stop, and a deleted file is not mistaken for a later one.
        file = m_folder + QStringLiteral("/capture-%1.wav").arg(stops);
        QFile out(file);
        out.open(QIODevice::WriteOnly);
        // Four bytes are enough, because the tests look at whether the file exists and which path
        // is passed on, not at its sound.
        out.write("RIFF");
        co_return;
    }
    QCoro::Task<QUrl> stop() override
    {
        // Counted ahead of the check, so a needless second stop shows up in the count even though
        // it throws. The cancel test relies on this when it expects exactly one.
        ++stops;
        if (!running)
            throw std::runtime_error("not running");
        running = false;
        co_return QUrl::fromLocalFile(file);
    }
    AsyncChannel<RecorderState> state() override { return {}; }
    // The two lengths answer at different times: this one from the first stop on,
    // capturedSeconds() while a capture runs. Both say 2.5, so a test can expect that length
    // whether the view model asked before or after stopping.
    std::optional<double> lastRecordedDuration() const override { return stops > 0 ? std::optional(2.5) : std::nullopt; }
    std::optional<double> capturedSeconds() const override { return running ? std::optional(2.5) : std::nullopt; }
    std::optional<QUrl> currentFileURL() const override
    {
        // Empty once the capture has stopped, even though the path is still known; whoever needs
        // the file after that takes it from stop().
        return running ? std::optional(QUrl::fromLocalFile(file)) : std::nullopt;
    }
    bool isBusy() const override { return running; }

private:
    QString m_folder;
};

// Wraps segments as the final result of a batch pass. They keep the order given here, so a test
// can hand them over out of time order and check that the view model sorts them.
TranscriptionEvent completed(TranscriptionSegmentList segments)
{
    return TranscriptionEvent::completed({QStringLiteral("en"), QStringLiteral("batch"), std::move(segments)});
}

class QuickDictateWindowTest : public ::testing::Test
{
protected:
    // The window's reasons are read as the user sees them.
    void SetUp() override { useEnglishTexts(); }

    TempDir folder;
    TestUserDefaults defaults;
    std::shared_ptr<PreviewEngine> preview = std::make_shared<PreviewEngine>();
    std::shared_ptr<BatchEngine> batch = std::make_shared<BatchEngine>();
    // Needs folder.path(), so the folder has to stay declared above this member: members are
    // initialised in the order of their declaration.
    std::shared_ptr<CaptureRecorder> recorder = std::make_shared<CaptureRecorder>(folder.path());
    std::shared_ptr<FakePasteService> paste = std::make_shared<FakePasteService>();
    // Holds the engine that preview points to at construction. Assigning another engine to preview
    // alone would leave the window streaming from the first one; the selection would have to be
    // replaced with it.
    DictationStreamingSelection selection = DictationStreamingSelection::from(
        StreamingEngineSelection::real(preview, QStringLiteral("tiny")));
    DictationTarget target{4242, 77, QStringLiteral("gedit")};
    // How often a batch engine was asked for. Zero after a commit shows that the pasted text came
    // from the editor without a second pass.
    int batchSelections = 0;

    // What a failed paste kept: the clipboard's text, and the history's
    // text and audio (false: the history refused it).
    QStringList clipboard;
    QList<std::pair<QString, std::optional<QUrl>>> history;
    bool historyKeeps = true;
    // The library the capture waits in as a pending row; none: not given.
    ModelContext *library = nullptr;
    // Set: the unpasted text goes into the library's dictation history, as
    // the application keeps it (historyKeeps is not read then).
    bool historyInLibrary = false;

    // Builds the view model without starting it. The members are wired in as they stand now,
    // except for those the lambdas read when they are called: selection, batch, the history
    // switches and library.
    std::unique_ptr<QuickDictateWindowViewModel> make()
    {
        QuickDictateWindowViewModel::Services services{
            [this]() -> QCoro::Task<DictationStreamingSelection> { co_return DictationStreamingSelection(selection); },
            [this]() -> QCoro::Task<DictationEngineChoice> {
                // Counted inside the lambda, so the count goes up when the view model asks for the
                // engine and not when the model is built.
                ++batchSelections;
                co_return DictationEngineChoice{batch, QStringLiteral("local-whisper")};
            },
            recorder, paste, *defaults};
        services.keepUnpasted = [this](QString text, std::optional<QUrl> audio,
                                       std::shared_ptr<Recording> pending) -> QCoro::Task<bool> {
            // Recorded before the answer is decided, so a test sees the text and audio that were
            // offered even when the history refuses them.
            history.append({text, audio});
            // The library is dereferenced here without a check: a test that sets historyInLibrary
            // has to set library too, and keep it set for as long as the model may commit.
            if (historyInLibrary)
                co_return keepUnpastedDictation(*library, *defaults, text, audio, pending);
            co_return historyKeeps;
        };
        services.copyToClipboard = [this](const QString &text) { clipboard.append(text); };
        services.context = library;
        return std::make_unique<QuickDictateWindowViewModel>(std::move(services), target);
    }

    // A model that has finished starting. Its state is Recording even when the microphone failed
    // or there is no preview, so tests of those cases begin here as well. The check is an EXPECT
    // because gtest's ASSERT macros return without a value, which a function with a result cannot
    // do.
    std::unique_ptr<QuickDictateWindowViewModel> started()
    {
        auto model = make();
        runTask(model->startAsync());
        EXPECT_EQ(model->state(), WindowState::Recording);
        return model;
    }
};

TEST_F(QuickDictateWindowTest, PreviewSegmentsAreJoinedWithOneSpaceAfterTypedText)
{
    auto model = started();
    EXPECT_TRUE(model->isRecordingAudio());
    // Neither segment's own spacing survives: "Hello" and " there " are trimmed and joined by one
    // space, giving "Hello there".
    preview->confirm(QStringLiteral("Hello"));
    preview->confirm(QStringLiteral(" there "));
    // The view model reads the stream in its own time, so the text is waited for and not read
    // straight after confirm().
    ASSERT_TRUE(waitUntil([&] { return model->liveText() == QStringLiteral("Hello there"); }));
    // Text written by the preview is no edit. This matters at commit, where an edit decides that
    // the editor's text is pasted in place of the batch pass.
    EXPECT_FALSE(model->userEdited());
    // Replaces "Hello there" altogether. The next segment is added to what the user typed, so
    // "Typed" and "more" become "Typed more", and the edit mark stays on.
    model->setLiveText(QStringLiteral("Typed"));
    preview->confirm(QStringLiteral("more"));
    ASSERT_TRUE(waitUntil([&] { return model->liveText() == QStringLiteral("Typed more"); }));
    EXPECT_TRUE(model->userEdited());
}

// Recognisers begin most segments with a space: the editor and the paste
// get one space between words and none in front, whichever pass wrote them.
TEST_F(QuickDictateWindowTest, RecognisedSegmentsLeaveSingleSpacesAndNoneInFront)
{
    struct Case
    {
        const char *name;
        QStringList segments;
        QString text;
    };
    // The blank segment is the telling row: " one", "   " and " two" must give "one two". If the
    // blank were joined like a word, two spaces would stand between the words.
    const std::vector<Case> cases{
        {"leading spaces", {QStringLiteral(" Hello"), QStringLiteral(" there.")}, QStringLiteral("Hello there.")},
        {"spaces both sides", {QStringLiteral(" one "), QStringLiteral(" two ")}, QStringLiteral("one two")},
        {"a blank segment", {QStringLiteral(" one"), QStringLiteral("   "), QStringLiteral(" two")},
         QStringLiteral("one two")},
        {"no spaces", {QStringLiteral("one"), QStringLiteral("two")}, QStringLiteral("one two")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new service for each row, so the single paste counted below belongs to this row. The
        // model made by started() picks it up.
        paste = std::make_shared<FakePasteService>();
        TranscriptionSegmentList batchSegments;
        // Segment i spans i to i + 1, so the batch pass has increasing start times and sorting by
        // start keeps the row's order: three segments lie at 0 to 1, 1 to 2 and 2 to 3.
        for (qsizetype i = 0; i < c.segments.size(); ++i)
            batchSegments.append({double(i), double(i + 1), c.segments.at(i)});
        batch->events = {completed(batchSegments)};
        auto model = started();
        for (const QString &segment : c.segments)
            preview->confirm(segment);
        ASSERT_TRUE(waitUntil([&] { return model->liveText() == c.text; })) << model->liveText().toStdString();
        // Nothing was typed, so the commit takes the batch pass, which was given the same raw
        // segments as the preview and has to arrive at the same text.
        runTask(model->commitAsync());
        ASSERT_EQ(paste->pastes().size(), 1);
        EXPECT_EQ(paste->pastes().front().text, c.text);
    }
}

// Typed text ending in a space takes the next words without another.
TEST_F(QuickDictateWindowTest, WordsAfterTypedTextEndingInASpaceAddNoSecondSpace)
{
    auto model = started();
    model->setLiveText(QStringLiteral("Dear team, "));
    // The segment's leading space is dropped while the typed trailing one stays: "Dear team, " and
    // " thanks" give "Dear team, thanks" with one space between.
    preview->confirm(QStringLiteral(" thanks"));
    ASSERT_TRUE(waitUntil([&] { return model->liveText() == QStringLiteral("Dear team, thanks"); }))
        << model->liveText().toStdString();
}

// With the program's own window active there is no target, and the reason
// names that rather than claiming no window was active.
TEST_F(QuickDictateWindowTest, OwnWindowActiveSaysSoInTheReason)
{
    paste = std::make_shared<FakePasteService>();
    target = DictationTarget();
    // The flag alone sets this case apart from a target that is merely empty, for which the reason
    // says that no window was active.
    target.ownWindowWasActive = true;
    batch->events = {completed({{0, 1, QStringLiteral("heard words")}})};
    auto model = started();
    model->setLiveText(QStringLiteral("words"));
    runTask(model->commitAsync());
    EXPECT_EQ(model->state(), WindowState::Failed);
    // Compares the beginning only, because the reason goes on to say where the text was kept.
    EXPECT_TRUE(model->failureReason().startsWith(QStringLiteral("Corvane's own window was active")))
        << model->failureReason().toStdString();
    EXPECT_TRUE(paste->pastes().isEmpty());
}

// Without edits the captured file is transcribed again; what is pasted then.
TEST_F(QuickDictateWindowTest, CommitPastesTheBatchPassOrFallsBackToTheLiveText)
{
    struct Case
    {
        const char *name;
        std::vector<TranscriptionEvent> events;
        QString pasted;
    };
    // Traces of the first two rows: the segment starting at 0 goes ahead of the one starting at 2,
    // so "world" and " Hello" become "Hello world"; and a second completion replaces the first, it
    // is not added to it. In the remaining rows the pass yields no words, and the preview's text
    // is used.
    const std::vector<Case> cases{
        {"segments in start order",
         {completed({{2, 3, QStringLiteral("world")}, {0, 1, QStringLiteral(" Hello")}})},
         QStringLiteral("Hello world")},
        {"the later completion counts",
         {completed({{0, 1, QStringLiteral("first")}}), completed({{0, 1, QStringLiteral("second")}})},
         QStringLiteral("second")},
        {"white space only: the live text", {completed({{0, 1, QStringLiteral("  ")}})}, QStringLiteral("live words")},
        {"failed pass: the live text",
         {TranscriptionEvent::failed(QStringLiteral("decoder"))},
         QStringLiteral("live words")},
        {"no result: the live text", {}, QStringLiteral("live words")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        paste = std::make_shared<FakePasteService>();
        batch->events = c.events;
        auto model = started();
        preview->confirm(QStringLiteral("live words"));
        // The live text has to be there before the commit: it is what the last three rows fall
        // back to, and without it they would end as an empty commit.
        ASSERT_TRUE(waitUntil([&] { return !model->liveText().isEmpty(); }));
        const QString capture = recorder->file;
        // Watches from after the start, so the one signal expected below is the commit closing the
        // window.
        QSignalSpy dismissed(model.get(), &QuickDictateWindowViewModel::dismissedChanged);
        runTask(model->commitAsync());
        ASSERT_EQ(paste->pastes().size(), 1);
        EXPECT_EQ(paste->pastes().front().text, c.pasted);
        EXPECT_EQ(paste->pastes().front().pid, 4242);
        // Holds for the fallback rows too: the captured file was handed to the engine before the
        // live text was used.
        EXPECT_EQ(batch->files.back(), QUrl::fromLocalFile(capture));
        EXPECT_EQ(model->state(), WindowState::Committed);
        EXPECT_EQ(dismissed.size(), 1);
        EXPECT_FALSE(QFile::exists(capture)) << "quick dictate keeps no audio";
        EXPECT_FALSE(recorder->running);
        EXPECT_FALSE(model->isPreviewRunning());
    }
}

TEST_F(QuickDictateWindowTest, EditedTextIsPastedAsTheUserLeftIt)
{
    // Deliberately different from the typed text, so a paste of the engine's words could not pass
    // unnoticed.
    batch->events = {completed({{0, 1, QStringLiteral("what the engine heard")}})};
    auto model = started();
    preview->confirm(QStringLiteral("teh text"));
    ASSERT_TRUE(waitUntil([&] { return !model->liveText().isEmpty(); }));
    model->setLiveText(QStringLiteral("the text"));
    const QString capture = recorder->file;
    runTask(model->commitAsync());
    ASSERT_EQ(paste->pastes().size(), 1);
    EXPECT_EQ(paste->pastes().front().text, QStringLiteral("the text"));
    // An edit settles the text, so no engine is even asked for. The capture is deleted all the
    // same.
    EXPECT_EQ(batchSelections, 0);
    EXPECT_FALSE(QFile::exists(capture));
}

TEST_F(QuickDictateWindowTest, ACaptureThatCannotStartLeavesTheLiveText)
{
    recorder->failStart = true;
    auto model = started();
    EXPECT_FALSE(model->isRecordingAudio());
    preview->confirm(QStringLiteral("only preview"));
    ASSERT_TRUE(waitUntil([&] { return !model->liveText().isEmpty(); }));
    runTask(model->commitAsync());
    ASSERT_EQ(paste->pastes().size(), 1);
    EXPECT_EQ(paste->pastes().front().text, QStringLiteral("only preview"));
    // Without a captured file there is nothing for a second pass to read, so the engine is not
    // asked for and the preview's words are pasted.
    EXPECT_EQ(batchSelections, 0);
}

// Nothing heard and nothing typed: nothing is pasted, the window closes.
TEST_F(QuickDictateWindowTest, AnEmptyCommitEndsLikeCancel)
{
    for (const bool capturing : {false, true}) {
        SCOPED_TRACE(capturing ? "audio captured, silent pass" : "no audio");
        recorder->failStart = !capturing;
        // A completion without segments is a pass that heard nothing. It counts in the second row
        // alone, as the first has no audio to transcribe.
        batch->events = {completed({})};
        auto model = started();
        QSignalSpy dismissed(model.get(), &QuickDictateWindowViewModel::dismissedChanged);
        runTask(model->commitAsync());
        EXPECT_TRUE(paste->pastes().isEmpty());
        EXPECT_EQ(model->state(), WindowState::Cancelled);
        EXPECT_EQ(dismissed.size(), 1);
        // Both rows use the same engine and each stops it once: the count is 1 after the row
        // without audio, which runs first, and 2 after the capturing row.
        EXPECT_EQ(preview->stops, capturing ? 2 : 1);
    }
}

// A paste that fails loses nothing: the text goes on the clipboard and into
// the dictation history with its audio, the window stays open saying why and
// where the text is, and the next key closes it.
TEST_F(QuickDictateWindowTest, AFailedPasteKeepsTheTextAndTheAudioAndSaysWhy)
{
    struct Case
    {
        const char *name;
        // Null makes the paste service succeed. The rows without a target use it, so their failure
        // can come from the missing target alone.
        std::exception_ptr error;
        DictationTarget target;
        QString reason;
        bool historyKeeps;
    };
    const DictationTarget captured{4242, 77, {}};
    const std::vector<Case> cases{
        {"target gone", std::make_exception_ptr(PasteError::targetAppGone(4242)), captured,
         QStringLiteral("The target app is no longer running."), true},
        {"synthesis", std::make_exception_ptr(PasteError::synthesisFailed(-1)), captured,
         QStringLiteral("Failed to synthesise the paste event."), true},
        {"clipboard", std::make_exception_ptr(PasteError::pasteboardWriteFailed()), captured,
         QStringLiteral("Couldn't write to the clipboard."), true},
        {"another error", std::make_exception_ptr(std::runtime_error("X server went away")), captured,
         QStringLiteral("X server went away"), true},
        {"no target captured", nullptr, DictationTarget{},
         QStringLiteral("No window was active when Quick Dictate opened; nothing was pasted."), true},
        {"no target, history off", nullptr, DictationTarget{},
         QStringLiteral("No window was active when Quick Dictate opened; nothing was pasted."), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        paste = std::make_shared<FakePasteService>(c.error);
        target = c.target;
        historyKeeps = c.historyKeeps;
        // The fixture lives through all rows, so what an earlier row kept has to go before the
        // single entries are counted below.
        clipboard.clear();
        history.clear();
        batch->events = {completed({{0, 1, QStringLiteral("heard words")}})};
        auto model = started();
        const QString capture = recorder->file;
        model->setLiveText(QStringLiteral("words"));
        QSignalSpy dismissed(model.get(), &QuickDictateWindowViewModel::dismissedChanged);
        runTask(model->commitAsync());
        EXPECT_EQ(model->state(), WindowState::Failed);
        // The reason has two parts, checked from both ends: why the paste failed, then where the
        // text is now. Dictations is named only if the history accepted the text; the clipboard is
        // named either way.
        EXPECT_TRUE(model->failureReason().startsWith(c.reason)) << model->failureReason().toStdString();
        EXPECT_TRUE(model->failureReason().endsWith(c.historyKeeps ? QStringLiteral("on the clipboard and in Dictations.")
                                                                   : QStringLiteral("on the clipboard.")))
            << model->failureReason().toStdString();
        EXPECT_EQ(clipboard, QStringList{QStringLiteral("words")});
        // One offer in each row, also in the one where the history refuses it.
        ASSERT_EQ(history.size(), 1);
        EXPECT_EQ(history.front().first, QStringLiteral("words"));
        EXPECT_EQ(history.front().second, QUrl::fromLocalFile(capture));
        EXPECT_TRUE(QFile::exists(capture)) << "a failure never deletes the audio";
        EXPECT_EQ(dismissed.size(), 0) << "the window stays open with the reason";
        EXPECT_TRUE(paste->pastes().isEmpty());
        // In the Failed state cancel has nothing left to undo: it dismisses the window that the
        // failed commit had left open.
        runTask(model->cancelAsync());
        EXPECT_EQ(dismissed.size(), 1) << "Esc closes it once read";
    }
}

TEST_F(QuickDictateWindowTest, CancelStopsTheMicrophoneAndThePreviewAndDeletesTheCapture)
{
    auto model = started();
    const QString capture = recorder->file;
    ASSERT_TRUE(QFile::exists(capture));
    QSignalSpy dismissed(model.get(), &QuickDictateWindowViewModel::dismissedChanged);
    runTask(model->cancelAsync());
    EXPECT_EQ(model->state(), WindowState::Cancelled);
    EXPECT_EQ(preview->stops, 1);
    EXPECT_FALSE(recorder->running);
    EXPECT_FALSE(QFile::exists(capture));
    EXPECT_EQ(dismissed.size(), 1);
    // A commit after the cancel (or a second of either) does nothing.
    runTask(model->commitAsync());
    runTask(model->cancelAsync());
    EXPECT_TRUE(paste->pastes().isEmpty());
    // Refused stops are counted too, so 1 means that neither the late commit nor the second cancel
    // even tried to stop the recorder again.
    EXPECT_EQ(recorder->stops, 1);
    EXPECT_EQ(dismissed.size(), 1);
}

TEST_F(QuickDictateWindowTest, ClosingTheWindowWithoutACommitStopsEverything)
{
    auto model = started();
    const QString capture = recorder->file;
    // Destroying the view model is all that happens here; no task is awaited. The clean-up
    // finishes afterwards, which is why the recorder and the file are waited for.
    model.reset();
    ASSERT_TRUE(waitUntil([&] { return !recorder->running; }));
    // Read without waiting: by the time the recorder has stopped, the preview must have been told
    // to stop as well.
    EXPECT_EQ(preview->stops, 1);
    // This fixture has no library, so nothing could find the capture again and it is deleted. With
    // a library the same ending keeps the file beside its pending row, as a later test shows.
    EXPECT_TRUE(waitUntil([&] { return !QFile::exists(capture); }));
    EXPECT_TRUE(paste->pastes().isEmpty());
}

TEST_F(QuickDictateWindowTest, OnlyOneCommitRunsAtATime)
{
    auto model = started();
    model->setLiveText(QStringLiteral("once"));
    // commit() returns while the work is still going on, so the second call and the awaited third
    // meet a commit already under way.
    model->commit();
    model->commit();
    runTask(model->commitAsync());
    // The awaited call may return at once because the first commit holds the turn, so its end is
    // waited for through the state.
    ASSERT_TRUE(waitUntil([&] { return model->state() == WindowState::Committed; }));
    EXPECT_EQ(paste->pastes().size(), 1);
}

// A preview failure is shown, yet the capture goes on and Return pastes.
TEST_F(QuickDictateWindowTest, APreviewFailureIsShownAndCommitStillWorks)
{
    batch->events = {completed({{0, 1, QStringLiteral("from the file")}})};
    auto model = started();
    preview->fail(QStringLiteral("model crashed"));
    // The same state that a failed paste leaves, but here the recorder is still running, and the
    // commit below has to be accepted from it.
    ASSERT_TRUE(waitUntil([&] { return model->state() == WindowState::Failed; }));
    EXPECT_EQ(model->failureReason(), QStringLiteral("model crashed"));
    runTask(model->commitAsync());
    ASSERT_EQ(paste->pastes().size(), 1);
    // The preview delivered no words before it failed, so this text can have come only from the
    // batch pass over the capture.
    EXPECT_EQ(paste->pastes().front().text, QStringLiteral("from the file"));
}

TEST_F(QuickDictateWindowTest, WithoutAPreviewABannerReasonIsSetAndTheCaptureStillRuns)
{
    struct Case
    {
        DictationStreamingSelection selection;
        WindowStatus status;
    };
    const std::vector<Case> cases{
        {DictationStreamingSelection::from(StreamingEngineSelection::missingModel(QStringLiteral("tiny"))),
         WindowStatus::MissingModel},
        {DictationStreamingSelection::from(StreamingEngineSelection::unsupportedHost()), WindowStatus::UnsupportedHost},
        {DictationStreamingSelection::cloudPreviewUnavailable(QStringLiteral("cloud-groq")),
         WindowStatus::CloudPreviewUnavailable},
    };
    for (const Case &c : cases) {
        // The service lambda reads selection when the window starts, so it has to be replaced
        // before started().
        selection = c.selection;
        auto model = started();
        EXPECT_EQ(model->streamingStatus(), c.status);
        EXPECT_TRUE(model->isRecordingAudio());
        EXPECT_FALSE(model->isPreviewRunning());
        // A second start does nothing.
        runTask(model->startAsync());
        // Stops the shared recorder, so the next row starts its own capture from rest.
        runTask(model->cancelAsync());
    }
}

TEST(QuickDictateSelection, ACloudDictationEngineHasNoPreview)
{
    int asked = 0;
    // Counts how often the streaming model is looked up. The reference to asked is sound because
    // runTask() finishes the selection before the counter goes away.
    const auto streaming = [&asked]() -> QCoro::Task<StreamingEngineSelection> {
        ++asked;
        co_return StreamingEngineSelection::missingModel(QStringLiteral("tiny"));
    };
    const auto cloud = runTask(DictationStreamingSelection::select(QStringLiteral("cloud-groq"), streaming));
    EXPECT_EQ(cloud.reason, DictationStreamingSelection::Reason::cloudPreviewUnavailable);
    EXPECT_EQ(cloud.engineID, QStringLiteral("cloud-groq"));
    // The engine's id settles the cloud case first, so the local streaming model is not looked up
    // at all.
    EXPECT_EQ(asked, 0);
    // For a local engine the lookup's answer is passed on, with both its reason and the missing
    // variant.
    const auto local = runTask(DictationStreamingSelection::select(QStringLiteral("local-whisper"), streaming));
    EXPECT_EQ(local.reason, DictationStreamingSelection::Reason::missingModel);
    EXPECT_EQ(local.variantID, QStringLiteral("tiny"));
}

TEST(QuickDictatePasteMode, StoredModeOrARefusingTargetTypesTheText)
{
    struct Case
    {
        const char *stored;
        QString application;
        PasteMode mode;
    };
    // The target can overrule the stored mode: for "xterm" the text is typed although "verbatim"
    // is stored. The match minds the case, so "XTerm" does not trigger it. An absent or unknown
    // stored value, such as "sideways", counts as verbatim.
    const std::vector<Case> cases{
        {nullptr, QStringLiteral("gedit"), PasteMode::verbatim},
        {"verbatim", QStringLiteral("xterm"), PasteMode::characterByCharacter},
        {"characterByCharacter", QStringLiteral("gedit"), PasteMode::characterByCharacter},
        {"sideways", {}, PasteMode::verbatim},
        {"verbatim", QStringLiteral("XTerm"), PasteMode::verbatim},
    };
    for (const Case &c : cases) {
        // New defaults for each row, so that the row without a stored mode finds none left by
        // another.
        TestUserDefaults defaults;
        if (c.stored)
            defaults->setValue(DictationSettings::pasteMode, QString::fromLatin1(c.stored));
        EXPECT_EQ(QuickDictateWindowViewModel::resolvedPasteMode(*defaults, {1, 2, c.application}), c.mode)
            << (c.stored ? c.stored : "absent") << " " << c.application.toStdString();
    }
}

TEST(QuickDictateEditorPlacement, TheEditorOpensCentredAThirdDownTheAvailableArea)
{
    struct Case
    {
        QRect available;
        QPoint origin;
    };
    // With an editor 480 wide, the first area gives x = (1440 - 480) / 2 = 480 and y = 25 + 875 /
    // 3 = 316, rounded down. The third is taken of the full height, not of what the editor leaves
    // free. The second area shows that its own left edge is added: 1920 + 400. An empty area gives
    // the origin; the centring sum would have given x = -240.
    const std::vector<Case> cases{
        {{0, 25, 1440, 875}, {480, 25 + 291}}, {{1920, 0, 1280, 1024}, {1920 + 400, 341}}, {{}, {0, 0}}, // no screen
    };
    for (const Case &c : cases)
        EXPECT_EQ(QuickDictatePlacement::editorOrigin(c.available, {480, 200}), c.origin);
}

} // namespace

// The editor over the demo (which cannot stream) at its opening size and a
// narrower one: the banner's reason wraps inside the window in both schemes.
namespace {

// A picture of the editor's window: its file name, size and scheme.
struct WindowShot
{
    const char *name;
    QSize size;
    ScreenFixture::Scheme scheme;
};

} // namespace

TEST(QuickDictateWindowScreen, TheBannerWrapsInsideTheWindow)
{
    const std::vector<WindowShot> rows{
        {"quick-dictate-480x200-light", {480, 200}, ScreenFixture::Scheme::light},
        {"quick-dictate-480x200-dark", {480, 200}, ScreenFixture::Scheme::dark},
        {"quick-dictate-360x220-dark", {360, 220}, ScreenFixture::Scheme::dark},
    };
    for (const WindowShot &row : rows) {
        SCOPED_TRACE(row.name);
        ScreenFixture fixture;
        QQuickItem *view = fixture.show(QStringLiteral("quick-dictate"), row.size, row.scheme);
        ASSERT_NE(view, nullptr);
        QQuickItem *banner = fixture.item(QStringLiteral("previewBanner"));
        QQuickItem *text = fixture.item(QStringLiteral("previewBannerText"));
        ASSERT_NE(banner, nullptr);
        ASSERT_NE(text, nullptr);
        ASSERT_TRUE(banner->isVisible());
        // Measures the text as laid out, not the item around it: a text can run past its item's
        // edges, and the item's own rectangle would not show that.
        const QRectF drawn = text->mapRectToItem(
            view, QRectF(0, 0, text->property("contentWidth").toReal(), text->property("contentHeight").toReal()));
        // Twelve pixels stay free at the right edge, so the text has to end by 468 in the 480 wide
        // window and by 348 in the 360 wide one.
        EXPECT_LE(drawn.right(), row.size.width() - 12);
        EXPECT_LE(drawn.bottom(), banner->mapRectToItem(view, banner->boundingRect()).bottom());
        fixture.grab(QString::fromLatin1(row.name));
    }
}

// A failed paste leaves its reason in the footer beside the key hint: the
// reason wraps in the room the hint leaves it, and neither covers the other.
// The window keeps the unpasted text on the display's clipboard, so the test
// takes its turn there with the others that use it.
TEST(QuickDictateWindowScreen, TheReasonTheTextIsKeptOnTheClipboardAndTheKeyHintShareTheFooter)
{
    const std::vector<WindowShot> rows{
        {"quick-dictate-failed-480x200-light", {480, 200}, ScreenFixture::Scheme::light},
        {"quick-dictate-failed-480x200-dark", {480, 200}, ScreenFixture::Scheme::dark},
        {"quick-dictate-failed-360x220-dark", {360, 220}, ScreenFixture::Scheme::dark},
    };
    for (const WindowShot &row : rows) {
        SCOPED_TRACE(row.name);
        ScreenFixture fixture;
        QQuickItem *view = fixture.show(QStringLiteral("quick-dictate"), row.size, row.scheme);
        ASSERT_NE(view, nullptr);
        auto *model = qobject_cast<QuickDictateWindowViewModel *>(fixture.viewModel());
        ASSERT_NE(model, nullptr);
        // The demo window starts by itself once shown, so the test waits until it records before
        // typing and committing.
        ASSERT_TRUE(waitUntil([&] { return model->state() == WindowState::Recording; }));
        // Some text is needed: an empty commit would end as cancelled, with no reason in the
        // footer to look at.
        model->setLiveText(QStringLiteral("Pick up the parcel before six"));
        runTask(model->commitAsync()); // the demo captured no window to paste into
        ASSERT_EQ(model->state(), WindowState::Failed);
        QQuickItem *status = fixture.item(QStringLiteral("quickDictateStatus"));
        QQuickItem *hint = fixture.item(QStringLiteral("quickDictateHint"));
        ASSERT_NE(status, nullptr);
        ASSERT_NE(hint, nullptr);
        // The footer is compared with the model's own reason, so the measurements below are taken
        // on the final text and not on an earlier status.
        ASSERT_TRUE(waitUntil([&] { return status->property("text").toString() == model->failureReason(); }));
        // The warning sign is drawn off the GUI thread: the picture waits for it.
        QQuickItem *symbol = fixture.item(QStringLiteral("quickDictateStatusSymbol"));
        ASSERT_NE(symbol, nullptr);
        // value(0) gives null when there is no child, which the next check turns into a test
        // failure; at(0) would be out of range.
        QQuickItem *sign = symbol->childItems().value(0);
        ASSERT_NE(sign, nullptr);
        EXPECT_TRUE(waitUntil([&] { return sign->property("status").toInt() == 1; })) << "the sign never loaded";
        EXPECT_GT(symbol->width(), 0) << "the warning sign stays beside the reason";
        fixture.grab(QString::fromLatin1(row.name));

        const auto drawn = [&](QQuickItem *text) {
            return text->mapRectToItem(view, QRectF(0, 0, text->property("contentWidth").toReal(),
                                                    text->property("contentHeight").toReal()));
        };
        const QRectF reason = drawn(status);
        const QRectF keys = drawn(hint);
        // Rectangles that merely touch at an edge do not count as intersecting, so the reason may
        // end exactly where the hint begins.
        EXPECT_FALSE(reason.intersects(keys)) << "the reason runs under the key hint";
        EXPECT_GE(reason.left(), 0);
        EXPECT_LE(keys.right(), row.size.width() - 12);
        EXPECT_LE(reason.bottom(), row.size.height());
        EXPECT_LE(keys.bottom(), row.size.height());
        // Makes sure that the row really tests wrapping: a reason that fitted on one line would
        // prove little about sharing the footer.
        EXPECT_GT(status->property("lineCount").toInt(), 1) << "the long reason wraps";
    }
}

// With a library given, the capture is a pending dictation row from the
// moment the microphone runs; it goes with its audio when the text is
// pasted or the dictation cancelled; it becomes the history's entry, with its
// audio, when the history keeps the unpasted text; it stays pending, with its
// length and audio, when the history refuses the text and when the window
// closes without a commit (the program quits).
TEST_F(QuickDictateWindowTest, ACaptureIsAPendingDictationUntilItIsPastedDiscardedOrKept)
{
    enum class Ending { paste, cancel, historyKeeps, historyRefuses, windowCloses };
    enum class Left { nothing, pendingRow, historyEntry }; // the row, with the audio
    struct Case
    {
        const char *name;
        Ending ending;
        Left left;
    };
    // A commit ends in three ways here, set by target and historyInLibrary below: pasted, kept by
    // the history, or refused by it. The last two have no target, so their paste fails before the
    // history is offered the text.
    const std::vector<Case> cases{
        {"pasted", Ending::paste, Left::nothing},
        {"cancelled", Ending::cancel, Left::nothing},
        {"kept by the history", Ending::historyKeeps, Left::historyEntry},
        {"refused by the history", Ending::historyRefuses, Left::pendingRow},
        {"window closed", Ending::windowCloses, Left::pendingRow},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Holds this row's database alone, so the counts of stored rows start from nothing. The
        // captures still go to the fixture's folder. Declared ahead of the container, it is
        // removed after the container has closed.
        TempDir dir;
        ModelContainer container(ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
                                 ModelConfiguration::file(dir.filePath(QStringLiteral("Corvane.sqlite"))));
        ModelContext &stored = container.mainContext();
        library = &stored;
        paste = std::make_shared<FakePasteService>();
        const bool pastes = c.ending == Ending::paste;
        target = pastes ? DictationTarget{4242, 77, QStringLiteral("gedit")} : DictationTarget{};
        // Makes the history refuse by default. The row in which it keeps the text sets
        // historyInLibrary, and then this value is not read.
        historyKeeps = false;
        historyInLibrary = c.ending == Ending::historyKeeps;
        auto model = started();
        const QString capture = recorder->file;

        auto rows = stored.fetch<Recording>();
        ASSERT_EQ(rows.size(), 1u) << "stored as the microphone runs";
        EXPECT_TRUE(rows.front()->transcriptionPending());
        EXPECT_EQ(rows.front()->source(), RecordingSource::dictation);
        ASSERT_TRUE(rows.front()->audioFileURL());
        // The stored reference is resolved against the captures' folder and must lead to the file
        // being recorded, so a later start could find the audio from the row alone.
        const auto named = RecordingBookmark::resolveBookmark(*rows.front()->audioFileURL(),
                                                              QUrl::fromLocalFile(folder.path()));
        ASSERT_TRUE(named);
        EXPECT_EQ(named->toLocalFile(), capture);

        model->setLiveText(QStringLiteral("words"));
        if (c.ending == Ending::cancel) {
            runTask(model->cancelAsync());
        } else if (c.ending == Ending::windowCloses) {
            model.reset();
            // The view model is gone but its clean-up runs on. Once the recorder has stopped, the
            // row has to hold the length already, as it is read below without further waiting.
            ASSERT_TRUE(waitUntil([&] { return !recorder->running; }));
        } else {
            runTask(model->commitAsync());
        }
        EXPECT_EQ(paste->pastes().size(), pastes ? 1 : 0);

        // Fetched again, because the ending may have removed the row or completed it since the
        // first look.
        rows = stored.fetch<Recording>();
        ASSERT_EQ(rows.size(), c.left == Left::nothing ? 0u : 1u);
        if (c.left != Left::nothing) {
            EXPECT_EQ(rows.front()->transcriptionPending(), c.left == Left::pendingRow);
            EXPECT_DOUBLE_EQ(rows.front()->durationSeconds(), 2.5) << "the length reached";
        }
        // Row and file share one fate: a row without audio could not be transcribed later, and
        // audio without a row would be left lying with nothing pointing to it.
        EXPECT_EQ(QFile::exists(capture), c.left != Left::nothing) << "the audio";
        // The model goes first, since its services use the library. Then the pointer is cleared,
        // because the container it leads into ends with this turn of the loop.
        model.reset();
        library = nullptr;
        historyInLibrary = false;
    }
}

// The history keeps an unpasted dictation by completing the capture's pending
// row in the save that stores its text. Whichever writes fail, the library
// read back from its file (as the next start reads it, however the program
// ended) holds one row for the dictation: the finished entry, or the pending
// row with its audio when nothing could be saved. Never both, which the next
// start would transcribe again into a second dictation.
TEST_F(QuickDictateWindowTest, AnUnpastedDictationKeptInTheHistoryLeavesOneRow)
{
    struct Case
    {
        const char *name;
        // The kinds of SQL statement made to fail while the dictation is being kept.
        QStringList failingWrites;
        bool kept;
    };
    // The second row tells the two ways of keeping a text apart: completing the pending row needs
    // no DELETE and still succeeds, while adding an entry and then removing the pending row would
    // leave two rows behind.
    const std::vector<Case> cases{
        {"every write works", {}, true},
        {"removing a row fails", {QStringLiteral("DELETE")}, true},
        {"every write fails", {QStringLiteral("INSERT"), QStringLiteral("UPDATE"), QStringLiteral("DELETE")}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const QString path = dir.filePath(QStringLiteral("Corvane.sqlite"));
        {
            // Lives in an inner scope so that it is closed before the file is opened again; what
            // is read below then comes from the file and not from objects in memory.
            ModelContainer container(ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
                                     ModelConfiguration::file(path));
            library = &container.mainContext();
            historyInLibrary = true;
            paste = std::make_shared<FakePasteService>();
            target = DictationTarget{}; // nowhere to paste
            auto model = started();
            std::optional<StoreWriteBlock> block;
            // Blocks the writes only after started() has stored the pending row. Set any earlier,
            // the last case would have no row whose survival could be checked.
            if (!c.failingWrites.isEmpty())
                block.emplace(path, c.failingWrites);
            model->setLiveText(QStringLiteral("words"));
            runTask(model->commitAsync());
            EXPECT_EQ(model->state(), WindowState::Failed);
            EXPECT_TRUE(model->failureReason().endsWith(c.kept ? QStringLiteral("on the clipboard and in Dictations.")
                                                               : QStringLiteral("on the clipboard.")))
                << model->failureReason().toStdString();
            // Let go while the block still stands, so anything the closing window tries to write
            // fails as well and cannot put the row right afterwards.
            model.reset();
            library = nullptr;
        }
        ModelContainer reopened(ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
                                ModelConfiguration::file(path));
        const auto rows = reopened.mainContext().fetch<Recording>();
        // One row in all three cases. Two would mean that the text was stored beside the pending
        // row, none that the dictation was lost.
        ASSERT_EQ(rows.size(), 1u);
        const auto &row = rows.front();
        EXPECT_EQ(row->source(), RecordingSource::dictation);
        // The kept dictation is finished and has a transcript; the one that could not be saved is
        // still pending and has none, so the next start can transcribe its audio.
        EXPECT_EQ(row->transcriptionPending(), !c.kept);
        ASSERT_TRUE(row->audioFileURL());
        const auto named = RecordingBookmark::resolveBookmark(*row->audioFileURL(), QUrl::fromLocalFile(folder.path()));
        ASSERT_TRUE(named);
        EXPECT_TRUE(QFile::exists(named->toLocalFile())) << "the audio stays with its row";
        const auto transcript = row->transcript();
        ASSERT_EQ(transcript != nullptr, c.kept);
        if (c.kept) {
            EXPECT_DOUBLE_EQ(row->durationSeconds(), 2.5) << "the length the recorder reached";
            const auto segments = transcript->segments();
            ASSERT_EQ(segments.size(), 1u);
            EXPECT_EQ(segments.front()->text(), QStringLiteral("words"));
        }
    }
    historyInLibrary = false;
}
