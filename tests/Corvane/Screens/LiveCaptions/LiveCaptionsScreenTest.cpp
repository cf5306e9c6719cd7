// The captions session: a scripted streaming engine stands in for the
// microphone and the recogniser (the seam that needs hardware); everything
// after its events is the real view model, and the real panel drawn over it.
#include "Corvane/LiveCaptions/LiveCaptionsWindowSettings.h"
#include "Corvane/Screens/LiveCaptions/LiveCaptionsWindowViewModel.h"
#include "Platform/UserDefaults.h"

#include "support/Gate.h"
#include "support/LogCapture.h"
#include "support/RunTask.h"
#include "support/Screens/QuickItemSearch.h"
#include "support/Screens/ScreenFixture.h"
#include "support/ViewModelTesting.h"

#include "Corvane/App/ScreenEnvironment.h"
#include "Corvane/DesignSystem/Appearance/StudioAppearance.h"
#include "Corvane/Shell/ScreenRoute.h"

#include <QDir>
#include <QImage>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;
using Seg = TranscriptionSegmentDTO;

namespace {

// Reports what the test tells it; stop() completes with the session's
// confirmed segments followed by its pending ones, as the engines do.
class ScriptedStreamingEngine final : public StreamingTranscriptionEngine
{
public:
    // Counts engine sessions, not captions sessions: a resume after a pause calls startStreaming()
    // again on this same object, so a test that pauses and resumes once waits for 2 here.
    int starts = 0;
    int stops = 0;

    // Opens a new engine session. The segments of the session before are dropped first, so the
    // completed event from stop() lists only what this session heard. The started event is put in
    // the stream before the caller receives it, and m_stream stays behind as the end through which
    // the test sends later events.
    TranscriptionEventStream startStreaming(const std::optional<QString> &) override
    {
        ++starts;
        m_confirmed.clear();
        m_pending.clear();
        m_stream = TranscriptionEventStream();
        m_stream->send(TranscriptionEvent::started());
        return *m_stream;
    }
    // Ends the session with completed first and finish after it, since nothing can follow the end
    // of the stream. When no stream is open, as after fail() or a second stop(), the call is
    // counted but sends nothing.
    QCoro::Task<void> stop() override
    {
        ++stops;
        if (m_stream) {
            m_stream->send(TranscriptionEvent::completed(
                {QStringLiteral("en"), QStringLiteral("scripted"), m_confirmed + m_pending, std::nullopt}));
            m_stream->finish();
            m_stream.reset();
        }
        co_return;
    }
    // Call it only between startStreaming() and stop() or fail(), because it dereferences m_stream
    // unchecked. It leaves m_pending as it was: a test that confirms words it had sent as pending
    // must send pending({}) afterwards, or the completed event lists those words twice.
    void confirm(Seg segment)
    {
        m_confirmed.append(segment);
        m_stream->send(TranscriptionEvent::segmentEmitted(segment));
    }
    void pending(TranscriptionSegmentList segments)
    {
        // Each call replaces the whole pending list, as the event does, and does not append to it.
        // The copy has to be taken before the move on the next line, which may leave `segments`
        // empty.
        m_pending = segments;
        m_stream->send(TranscriptionEvent::unconfirmedSegmentsUpdated(std::move(segments)));
    }
    // Ends the session without a completed event, so the view model gets no closing list of
    // segments and has only the events sent earlier to work from. Clearing m_stream makes a later
    // stop() skip its own events.
    void fail(const QString &message)
    {
        m_stream->send(TranscriptionEvent::failed(message));
        m_stream->finish();
        m_stream.reset();
    }

private:
    // Holds a value only while a session is open: set by startStreaming(), emptied by stop() and
    // fail().
    std::optional<TranscriptionEventStream> m_stream;
    TranscriptionSegmentList m_confirmed, m_pending;
};

QStringList texts(const TranscriptionSegmentList &segments)
{
    QStringList out;
    for (const auto &s : segments)
        out.append(s.text);
    return out;
}

class LiveCaptionsScreenTest : public ::testing::Test
{
protected:
    // One engine object is shared by the selections that real() builds, so a test can drive and
    // count whichever session the view model opened last. A test that replaces the engine must
    // also reset `answer`, which may still hold a selection made with the old one.
    std::shared_ptr<ScriptedStreamingEngine> engine = std::make_shared<ScriptedStreamingEngine>();
    std::optional<StreamingEngineSelection> answer; // what the resolver answers; nullopt: it fails
    int resolutions = 0;
    // One entry for each save that succeeded, so its size is the number of saves and not of
    // segments. A save that throws adds nothing.
    QList<TranscriptionSegmentList> saved;
    QList<TranscriptionSegmentList> checkpoints;
    // Null lets a save run straight through. When set, the save suspends on it before doing
    // anything else, which gives a test the time to act in the middle of a save.
    std::shared_ptr<Gate> saveGate;
    bool saveFails = false;

    StreamingEngineSelection real() const { return StreamingEngineSelection::real(engine, QStringLiteral("v")); }

    // Builds the view model over the fixture's switches. The callbacks capture `this` and read
    // saveGate, saveFails and answer when they run, so a test can change them after this call. The
    // view model must not outlive the fixture. `initial` is the status it begins with; the
    // resolver's answer may later replace it.
    std::unique_ptr<LiveCaptionsWindowViewModel> makeViewModel(std::optional<StreamingEngineSelection> initial = {})
    {
        // A test that sets no answer gets the working engine. The value is stored, so it also
        // serves later calls in the same test until the test resets it.
        if (!answer)
            answer = real();
        return std::make_unique<LiveCaptionsWindowViewModel>(
            initial.value_or(real()),
            [this]() -> QCoro::Task<StreamingEngineSelection> {
                ++resolutions;
                if (!answer)
                    throw std::runtime_error("model index unreadable");
                // A copy: QCoro moves from an lvalue handed to co_return, which
                // would empty the stored answer for the next engine session.
                co_return StreamingEngineSelection(*answer);
            },
            [this](TranscriptionSegmentList segments, std::optional<QString>) -> QCoro::Task<void> {
                // The order matters: wait at the gate, then fail, then record, so `saved` holds
                // completed saves only. The segments are taken by value and therefore live in the
                // coroutine's frame while it is suspended here.
                if (saveGate)
                    co_await saveGate->wait();
                if (saveFails)
                    throw std::runtime_error("disk full");
                saved.append(segments);
            },
            [this](const TranscriptionSegmentList &segments) { checkpoints.append(segments); });
    }

    // Starts the session and waits until it is Ready, because engine->confirm(), pending() and
    // fail() need the stream that the engine opens on its start. It returns void as ASSERT_TRUE
    // requires; a timeout leaves this helper only, and the calling test goes on.
    static void startStreaming(LiveCaptionsWindowViewModel &vm)
    {
        vm.start();
        ASSERT_TRUE(waitUntil([&] { return vm.loadingState() == LiveCaptionsWindowViewModel::LoadingState::Ready; }));
    }
};

} // namespace

// Follows one session from start to save: events become rows, confirmed text becomes a checkpoint,
// finishing commits the tail and saves, and a second finish finds nothing left to do.
TEST_F(LiveCaptionsScreenTest, EngineEventsBecomeCaptionLinesAndTheSessionIsSavedOnce)
{
    auto vm = makeViewModel();
    auto lines = checkListModel(*vm->lines());
    EXPECT_EQ(vm->loadingState(), LiveCaptionsWindowViewModel::LoadingState::Idle);
    vm->start();
    EXPECT_TRUE(vm->isStreaming()) << "a real status flips at once";
    EXPECT_NE(vm->loadingState(), LiveCaptionsWindowViewModel::LoadingState::Idle)
        << "loading, or ready once the engine answered";
    ASSERT_TRUE(waitUntil([&] { return vm->loadingState() == LiveCaptionsWindowViewModel::LoadingState::Ready; }));

    engine->confirm({0, 1, QStringLiteral("Hello")});
    engine->pending({{1, 2, QStringLiteral("the quick brown")}});
    // Two rows: the confirmed segment at index 0 and the pending text after it at index 1,
    // although only the first belongs to accumulated().
    ASSERT_TRUE(waitUntil([&] { return vm->lines()->count() == 2; }));
    EXPECT_EQ(vm->lines()->value(1, "text").toString(), QStringLiteral("the quick brown"));
    EXPECT_EQ(vm->lines()->value(1, "recency").toInt(), int(CaptionDisplayLine::Recency::live));
    EXPECT_EQ(vm->lines()->value(0, "speakerName").toString(), SpeakerDisplay::you().name);
    ASSERT_FALSE(checkpoints.isEmpty());
    // The newest checkpoint equals the confirmed text, here just "Hello". The pending words are in
    // neither until the session is finished.
    EXPECT_EQ(checkpoints.back(), vm->accumulated());

    // A second start while streaming changes nothing.
    vm->start();
    // Still one segment and one engine start, so the repeated call neither restarted the engine
    // nor committed the pending text.
    EXPECT_EQ(vm->accumulated().size(), 1);
    EXPECT_EQ(engine->starts, 1);

    runTask(vm->finishAsync());
    EXPECT_EQ(texts(vm->accumulated()), QStringList({"Hello", "the quick brown"})) << "the tail is committed";
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved.front(), vm->accumulated());
    EXPECT_FALSE(vm->isStreaming());
    // Created after the first finish, so that the one line counted below can only come from the
    // second.
    LogCapture logs;
    runTask(vm->finishAsync());
    EXPECT_EQ(saved.size(), 1);
    EXPECT_EQ(logs.linesContaining(QStringLiteral("session already persisted")).size(), 1);
}

TEST_F(LiveCaptionsScreenTest, AbandonedHypothesesBecomeConfirmedText)
{
    // The old pending text is heard from 0 s to 1 s; the new one from
    // `afterStart` on: from 1 s it is later audio, from 0 s the same audio
    // read again.
    struct Case
    {
        // Used for SCOPED_TRACE, so a failure inside the loop tells which row of the table it
        // belongs to.
        const char *name;
        QString before;
        std::optional<QString> after; // nullopt: an empty list
        double afterStart;
        bool confirmedInBetween;
        bool committed;
    };
    // Two things keep old text from being committed: the new text reads the same audio, or it
    // shares enough with the old. "hello there" shares only the first 6 of the 11 characters of
    // "hello world", so from 1 s it replaces a finished hypothesis; from 0.5 s it overlaps the old
    // span of 0 to 1 s and is a new reading. "hello worm" shares 9 characters and counts as a
    // continuation even from 1 s.
    const std::vector<Case> cases = {
        {"continued, case and spacing ignored", "the quick brown", QStringLiteral("The  quick brown fox"), 0, false,
         false},
        {"a different sentence", "the quick brown", QStringLiteral("a different sentence"), 1, false, true},
        {"a different reading of the same audio", "the quick brown", QStringLiteral("a different sentence"), 0, false,
         false},
        {"an empty list", "the quick brown", std::nullopt, 0, false, true},
        {"a confirmed segment in between", "the quick brown", QStringLiteral("a different sentence"), 1, true, false},
        {"too little in common", "hello world", QStringLiteral("hello there"), 1, false, true},
        {"too little in common, the same audio", "hello world", QStringLiteral("hello there"), 0.5, false, false},
        {"enough in common", "hello world", QStringLiteral("hello worm"), 1, false, false},
        {"blank pending text is never committed", "   ", QStringLiteral("something else"), 1, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto vm = makeViewModel();
        startStreaming(*vm);
        // Connected once the session is Ready, so the signals that led up to that state are not
        // counted and the total reflects the events sent below.
        int changes = 0;
        QObject::connect(vm.get(), &LiveCaptionsWindowViewModel::sessionChanged, [&] { ++changes; });
        engine->pending({{0, 1, c.before}});
        if (c.confirmedInBetween)
            engine->confirm({0, 1, QStringLiteral("confirmed")});
        engine->pending(c.after ? TranscriptionSegmentList{{c.afterStart, c.afterStart + 1, *c.after}}
                                : TranscriptionSegmentList{});
        // The text alone is not enough to wait for. In the case with an empty list, the pending
        // list is empty before the first event too, so the condition would hold at once; asking
        // for two changes makes sure that both pending updates have been handled.
        ASSERT_TRUE(waitUntil([&] {
            return changes >= 2
                && texts(vm->unconfirmedSegments()) == (c.after ? QStringList{*c.after} : QStringList{});
        }));
        // Looks for the old text as a whole segment. The segment confirmed in between has the text
        // "confirmed", so it cannot be mistaken for it.
        EXPECT_EQ(texts(vm->accumulated()).contains(c.before), c.committed);
        runTask(vm->stopAsync());
    }
}

// A pause ends the engine session and a resume opens another, whose times begin at zero again. The
// test checks that the joined result still reads as one session: text in order, times that do not
// run backwards, and a clock that leaves out the pause.
TEST_F(LiveCaptionsScreenTest, PauseAndResumeKeepTimesMonotonicTheClockFrozenAndTheTail)
{
    auto vm = makeViewModel();
    startStreaming(*vm);
    engine->confirm({0, 1, QStringLiteral("one")});
    engine->pending({{1, 2, QStringLiteral("two")}});
    ASSERT_TRUE(waitUntil([&] { return vm->unconfirmedSegments().size() == 1; }));
    // The stream is already running here, so this wait gives the clock a known least value, the
    // 300 ms expected below.
    spinFor(300ms);

    // Pausing stops the engine, which hands back its pending words; that is how "two" gets into
    // accumulated() without ever having been confirmed.
    runTask(vm->togglePauseAsync());
    EXPECT_TRUE(vm->isPaused());
    EXPECT_EQ(texts(vm->accumulated()), QStringList({"one", "two"})) << "the pending text survives the pause";
    const qint64 frozen = vm->elapsedMs();
    EXPECT_GE(frozen, 300);
    spinFor(200ms);
    EXPECT_EQ(vm->elapsedMs(), frozen) << "the clock stops while paused";

    runTask(vm->togglePauseAsync());
    EXPECT_FALSE(vm->isPaused());
    // Both parts are needed: the count shows that the second engine session has begun, while Ready
    // by itself could still describe the first.
    ASSERT_TRUE(waitUntil(
        [&] { return engine->starts == 2 && vm->loadingState() == LiveCaptionsWindowViewModel::LoadingState::Ready; }));
    EXPECT_EQ(resolutions, 2) << "a resume resolves the engine again";
    // The new engine session counts from zero again.
    engine->confirm({0, 0.5, QStringLiteral("three")});
    engine->pending({{0.5, 1, QStringLiteral("four")}});
    ASSERT_TRUE(waitUntil([&] { return vm->unconfirmedSegments().size() == 1; }));
    // The engine's closing list holds only "three" and "four", because the restart cleared the
    // rest. "one" and "two" must come from what the view model kept over the pause.
    runTask(vm->finishAsync());

    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(texts(saved.front()), QStringList({"one", "two", "three", "four"})) << "the last words are kept";
    // "two" ended at 2 s, while the new engine reports "three" from 0 s, so its times must have
    // been shifted to 2 s or later before the save. The small tolerance covers rounding when an
    // offset is added to a double.
    for (qsizetype i = 1; i < saved.front().size(); ++i) {
        EXPECT_GE(saved.front()[i].startSeconds, saved.front()[i - 1].endSeconds - 1e-9) << i;
    }
    const qint64 afterStop = vm->elapsedMs();
    spinFor(200ms);
    EXPECT_EQ(vm->elapsedMs(), afterStop) << "the clock stops at the end";

    // Pause while not streaming does nothing.
    runTask(vm->togglePauseAsync());
    EXPECT_FALSE(vm->isPaused());
}

// The live engine re-reads the audio it has not confirmed yet, so its
// pending text for one sentence changes as more of it is heard: a word early
// in the sentence may change ("task" becomes "tasks"), and the same words are
// confirmed afterwards. Such a revision is not an abandoned hypothesis: every
// word said after a resume is stored once, in the order said.
TEST_F(LiveCaptionsScreenTest, ARevisedReadingOfTheSameAudioIsStoredOnce)
{
    // One segment per word, a third of a second each, from `start`.
    const auto words = [](const QString &text, double start) {
        // `start` is a by-value parameter and serves as a running position: from 0.2 the first
        // word spans 0.2 to 0.53 and the second 0.53 to 0.86.
        TranscriptionSegmentList segments;
        for (const QString &word : text.split(u' ')) {
            segments.append({start, start + 0.33, word});
            start += 0.33;
        }
        return segments;
    };
    auto vm = makeViewModel();
    startStreaming(*vm);
    for (const auto &segment : words(QStringLiteral("we need to share your risks"), 0.2))
        engine->confirm(segment);
    engine->pending({});
    // The six words of the first sentence, spread from 0.2 s to about 2.18 s, are in place before
    // the pause, so the sentence after the resume has confirmed text in front of it.
    ASSERT_TRUE(waitUntil([&] { return vm->accumulated().size() == 6; }));
    spinFor(100ms);
    runTask(vm->togglePauseAsync());
    runTask(vm->togglePauseAsync());
    ASSERT_TRUE(waitUntil(
        [&] { return engine->starts == 2 && vm->loadingState() == LiveCaptionsWindowViewModel::LoadingState::Ready; }));

    // The two readings are shifted by 0.05 s and differ in the fourth word: "task" spans about
    // 1.29 to 1.62 s and "tasks" about 1.34 to 1.67 s. The words overlap in time, which marks the
    // second list as a revision of the first. If it were taken for new speech, the nine words of
    // the first reading would be stored as well.
    engine->pending(words(QStringLiteral("anna takes their task so the proposal ends at"), 0.3));
    engine->pending(words(QStringLiteral("anna takes their tasks so the proposal ends at wednesday"), 0.35));
    const TranscriptionSegmentList heard = words(QStringLiteral("anna takes their tasks so the proposal ends at wednesday"), 0.35);
    // The words are confirmed one at a time while the view model still holds the full pending
    // list, so for a while the same word is known both as pending and as confirmed.
    for (const auto &segment : heard)
        engine->confirm(segment);
    // Empties the engine's pending list too. Otherwise the completed event sent on finish would
    // carry the ten words as confirmed and again as pending.
    engine->pending({});
    // Six words from before the pause and ten after it make 16. The wait accepts more, so that a
    // word stored twice reaches the comparison of the full text below, which shows it, and does
    // not end here as a timeout.
    ASSERT_TRUE(waitUntil([&] { return vm->accumulated().size() >= 16 && vm->unconfirmedSegments().isEmpty(); }));
    runTask(vm->finishAsync());

    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(texts(saved.front()).join(u' ').toStdString(),
              "we need to share your risks anna takes their tasks so the proposal ends at wednesday");
    for (qsizetype i = 1; i < saved.front().size(); ++i)
        EXPECT_GE(saved.front()[i].startSeconds, saved.front()[i - 1].startSeconds) << i;
}

// Failing sends no completed event, so "pending words" can only be kept by the view model
// committing its own pending list. The session remains open to a save afterwards.
TEST_F(LiveCaptionsScreenTest, AFailureKeepsTheCaptionsAndShowsTheMessage)
{
    auto vm = makeViewModel();
    startStreaming(*vm);
    engine->confirm({0, 1, QStringLiteral("kept")});
    engine->pending({{1, 2, QStringLiteral("pending words")}});
    engine->fail(QStringLiteral("The microphone was unplugged."));
    // The stream task ends once the failure has been handled, so the message, the text and the
    // stopped clock can be read from here on.
    ASSERT_TRUE(waitUntil([&] { return !vm->hasStreamTask(); }));
    EXPECT_EQ(vm->failureMessage(), QStringLiteral("The microphone was unplugged."));
    EXPECT_EQ(texts(vm->accumulated()), QStringList({"kept", "pending words"}));
    const qint64 elapsed = vm->elapsedMs();
    spinFor(150ms);
    EXPECT_EQ(vm->elapsedMs(), elapsed);
    runTask(vm->finishAsync());
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(texts(saved.front()), QStringList({"kept", "pending words"}));
}

// The status given at construction is provisional: on start the resolver is asked, and its answer
// decides. If the resolver throws, the initial status stands, so a real one goes on to stream.
TEST_F(LiveCaptionsScreenTest, StatusFromTheResolverDecidesWhetherAnythingStreams)
{
    struct Case
    {
        const char *name;
        StreamingEngineSelection initial;
        std::optional<StreamingEngineSelection> answer;
        bool streams;
        LiveCaptionsWindowViewModel::StatusReason reason;
    };
    const std::vector<Case> cases = {
        {"missing model stays missing",
         StreamingEngineSelection::missingModel(QStringLiteral("openai_whisper-small.en")),
         StreamingEngineSelection::missingModel(QStringLiteral("openai_whisper-small.en")), false,
         LiveCaptionsWindowViewModel::StatusReason::MissingModel},
        {"missing model upgraded to real", StreamingEngineSelection::missingModel(QStringLiteral("x")), real(), true,
         LiveCaptionsWindowViewModel::StatusReason::Real},
        {"resolver fails with a real status: still streams", real(), std::nullopt, true,
         LiveCaptionsWindowViewModel::StatusReason::Real},
        {"real becomes unsupported", real(), StreamingEngineSelection::unsupportedHost(), false,
         LiveCaptionsWindowViewModel::StatusReason::UnsupportedHost},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        answer = c.answer;
        // The engine is shared by the cases, so the count is cleared for each to be compared with
        // 1 or 0.
        engine->starts = 0;
        // Built directly because makeViewModel() fills an empty `answer` with real(), which would
        // leave no way to express the failing resolver. The checkpoint callback is left out, as
        // the constructor allows.
        auto vm = std::make_unique<LiveCaptionsWindowViewModel>(
            c.initial,
            [&]() -> QCoro::Task<StreamingEngineSelection> {
                if (!c.answer)
                    throw std::runtime_error("model index unreadable");
                // `c` is a const reference, so this copies the selection and the table keeps its
                // value; no explicit copy is needed as in makeViewModel().
                co_return *c.answer;
            },
            [](TranscriptionSegmentList, std::optional<QString>) -> QCoro::Task<void> { co_return; });
        vm->start();
        // A case that streams reaches Ready, while one that does not simply has its task end.
        // Waiting for either lets one condition serve both kinds.
        ASSERT_TRUE(waitUntil([&] {
            return !vm->hasStreamTask() || vm->loadingState() == LiveCaptionsWindowViewModel::LoadingState::Ready;
        }));
        EXPECT_EQ(vm->statusReason(), c.reason);
        EXPECT_EQ(engine->starts, c.streams ? 1 : 0);
        EXPECT_EQ(vm->isStreaming(), c.streams);
        if (!c.streams) {
            runTask(vm->togglePauseAsync());
            EXPECT_FALSE(vm->isPaused());
        }
        runTask(vm->stopAsync());
    }
}

// A hit is a confirmed line, not a single match, and the selection is an index into the hits. The
// test steps through them, lets a new line arrive, and then changes the query.
TEST_F(LiveCaptionsScreenTest, SearchFindsHitsAndKeepsTheSelectionAsCaptionsArrive)
{
    auto vm = makeViewModel();
    auto hits = checkListModel(*vm->searchResults());
    startStreaming(*vm);
    for (const char *text : {"hello there", "Hello again", "nothing", "héllo", "say HELLO hello"})
        engine->confirm({0, 1, QString::fromUtf8(text)});
    ASSERT_TRUE(waitUntil([&] { return vm->accumulated().size() == 5; }));

    vm->setSearchQuery(QStringLiteral("HELLO"));
    // The three hits are "hello there", "Hello again" and "say HELLO hello"; the last has two
    // matches but counts once.
    ASSERT_EQ(vm->searchResults()->count(), 3) << "case folding only: héllo is not hello";
    // Pairs of start and length. In "say HELLO hello" the first match starts after four characters
    // and the second at 10, each five long.
    EXPECT_EQ(vm->hits()[2].highlightRanges, (QList<std::pair<qsizetype, qsizetype>>{{4, 5}, {10, 5}}));
    vm->nextHit();
    vm->nextHit();
    EXPECT_EQ(vm->currentHitIndex(), 2);
    vm->nextHit();
    EXPECT_EQ(vm->currentHitIndex(), 0) << "wraps";
    vm->previousHit();
    EXPECT_EQ(vm->currentHitIndex(), 2);

    engine->confirm({1, 2, QStringLiteral("hello from later")});
    ASSERT_TRUE(waitUntil([&] { return vm->searchResults()->count() == 4; }));
    // The new line comes after the three older hits, so index 2 still points at "say HELLO hello".
    EXPECT_EQ(vm->currentHitIndex(), 2) << "the selected hit stays selected";

    // The text is the same as before; setting it again still counts as a new query and moves the
    // selection back from 2 to 0.
    vm->setSearchQuery(QStringLiteral("HELLO"));
    EXPECT_EQ(vm->currentHitIndex(), 0) << "a new query starts at the first hit";
    vm->setSearchQuery(QStringLiteral(" "));
    // Four of the six lines contain a space; "nothing" and "héllo" do not.
    EXPECT_EQ(vm->searchResults()->count(), 4) << "a space is searched, not trimmed";
    vm->setSearchQuery(QString());
    EXPECT_EQ(vm->searchResults()->count(), 0);
    // With no hits there is nothing to step to, and the index has to stay at 0 without wrapping
    // over a count of zero.
    vm->nextHit();
    EXPECT_EQ(vm->currentHitIndex(), 0);
    runTask(vm->stopAsync());
}

// Checks the pure function without a view model or an engine. In the expected pairs a confirmed
// line is named by its position in the list, 0 to 4, and the live line by -1.
TEST_F(LiveCaptionsScreenTest, DisplayLinesTakeTheNewestWithTheirRecency)
{
    using R = CaptionDisplayLine::Recency;
    TranscriptionSegmentList five;
    for (int i = 0; i < 5; ++i)
        five.append({double(i), double(i + 1), QStringLiteral("s%1").arg(i)});
    const TranscriptionSegmentList live{{5, 6, QStringLiteral("live")}};
    const TranscriptionSegmentList blank{{5, 6, QStringLiteral("   ")}};
    struct Case
    {
        const char *name;
        TranscriptionSegmentList pending;
        qsizetype limit;
        QList<std::pair<qint64, R>> expected;
    };
    const std::vector<Case> cases = {
        {"limit 0", live, 0, {}},
        {"limit 1 with pending text", live, 1, {{-1, R::live}}},
        {"limit 1 without", {}, 1, {{4, R::current}}},
        {"limit 3 with pending text", live, 3, {{3, R::past}, {4, R::recent}, {-1, R::live}}},
        {"limit 3 without", {}, 3, {{2, R::past}, {3, R::recent}, {4, R::current}}},
        {"blank pending text is no live line", blank, 2, {{3, R::recent}, {4, R::current}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QList<std::pair<qint64, R>> got;
        for (const auto &line : CaptionLines::displayLines(five, c.pending, c.limit))
            got.append({line.id, line.recency});
        EXPECT_EQ(got, c.expected);
    }
}

// A save that throws must leave the session unsaved, so that a later finish() tries again with the
// same text and does not stop at the check for a session already saved.
TEST_F(LiveCaptionsScreenTest, AFailedSaveIsShownAndRetried)
{
    saveFails = true;
    auto vm = makeViewModel();
    startStreaming(*vm);
    engine->confirm({0, 1, QStringLiteral("words")});
    ASSERT_TRUE(waitUntil([&] { return vm->accumulated().size() == 1; }));
    vm->finish();
    // finish() returns before its work is done, unlike running finishAsync() to its end, so the
    // test has to let the view model settle before it reads the outcome.
    ASSERT_TRUE(settle(*vm));
    EXPECT_FALSE(vm->errorMessage().isEmpty());
    EXPECT_FALSE(vm->didPersistSession()) << "a failed save never looks saved";
    saveFails = false;
    vm->finish();
    ASSERT_TRUE(settle(*vm));
    EXPECT_TRUE(vm->didPersistSession());
    // One entry after two attempts, because the first threw before it recorded anything.
    EXPECT_EQ(saved.size(), 1);
}

// The closed gate holds the save at its first await, so the view model is destroyed while that
// coroutine is suspended. The gate is opened through the last callback, and what remains of the
// save must cope with its owner having gone.
TEST_F(LiveCaptionsScreenTest, DestroyedWhileSavingNothingCrashes)
{
    saveGate = std::make_shared<Gate>();
    auto vm = makeViewModel();
    startStreaming(*vm);
    engine->confirm({0, 1, QStringLiteral("words")});
    ASSERT_TRUE(waitUntil([&] { return vm->accumulated().size() == 1; }));
    destroyDuringWork<LiveCaptionsWindowViewModel>(
        std::move(vm), [](LiveCaptionsWindowViewModel &m) { m.finish(); }, [&] { saveGate->open(); });
    // The save is abandoned with the view model; the checkpoint keeps the captions.
}

// Destroying the view model is what closing the window amounts to here. Its destructor has to save
// a session that was not saved yet, leave a finished one alone, and log a save that fails.
TEST_F(LiveCaptionsScreenTest, ClosingTheWindowSavesWhatWasNotSavedOnce)
{
    struct Case
    {
        const char *name;
        bool finishFirst;
        bool saveFails;
        qsizetype saves;
    };
    const std::vector<Case> cases = {
        {"closed while streaming: confirmed and pending words", false, false, 1},
        {"already finished: nothing more", true, false, 1},
        {"the save fails: logged, nothing lost from the checkpoint", false, true, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own engine. `answer` has to be emptied with it, since makeViewModel()
        // only fills it when it is empty and the resolver would otherwise hand out the engine of
        // the case before.
        engine = std::make_shared<ScriptedStreamingEngine>();
        answer.reset();
        saved.clear();
        saveFails = c.saveFails;
        // Declared outside the inner block so that it is still capturing when the view model is
        // destroyed at the end of that block and logs a failed save.
        LogCapture logs;
        {
            auto vm = makeViewModel();
            startStreaming(*vm);
            engine->confirm({0, 1, QStringLiteral("kept")});
            engine->pending({{1, 2, QStringLiteral("last words")}, {2, 3, QStringLiteral("  ")}});
            // Both pending segments arrive, the blank one included. The blank one is left out only
            // when the pending text is committed.
            ASSERT_TRUE(waitUntil([&] { return vm->unconfirmedSegments().size() == 2; }));
            if (c.finishFirst)
                runTask(vm->finishAsync());
        }
        EXPECT_EQ(saved.size(), c.saves);
        if (!c.finishFirst && !c.saveFails) {
            EXPECT_EQ(texts(saved.front()), QStringList({"kept", "last words"})) << "blank pending text is dropped";
        }
        if (c.saveFails) {
            EXPECT_EQ(logs.linesContaining(QStringLiteral("Failed to persist Live Captions session")).size(), 1);
        }
    }
}

// The view model takes the device marked as default from each list it receives and derives a name
// and a symbol from it. Without such a device the name is empty and the symbol falls back to
// "mic".
TEST_F(LiveCaptionsScreenTest, TheSourceChipNamesTheDefaultInputDeviceAsTheCatalogReportsIt)
{
    auto vm = makeViewModel();
    EXPECT_EQ(vm->inputDeviceName(), QString()) << "nothing known yet: the chip says System default";
    EXPECT_EQ(vm->inputDeviceSymbol(), QStringLiteral("mic"));
    AsyncChannel<std::vector<AudioInputDevice>> devices;
    vm->followInputDevices(devices);
    int changes = 0;
    QObject::connect(vm.get(), &LiveCaptionsWindowViewModel::inputDeviceChanged, [&] { ++changes; });

    struct Case
    {
        const char *name;
        std::vector<AudioInputDevice> devices;
        QString deviceName;
        QString symbol;
    };
    // The third value of a device marks the default. The symbol follows from words in the name,
    // and their order counts: "Beats Headset" fits both the Beats and the headset rule and must
    // give "airpods".
    const std::vector<Case> cases = {
        {"the default of several",
         {{"a", "Webcam", false}, {"b", "Built-in Microphone", true}},
         QStringLiteral("Built-in Microphone"),
         QStringLiteral("mic")},
        {"AirPods", {{"c", "AirPods Pro", true}}, QStringLiteral("AirPods Pro"), QStringLiteral("airpods")},
        {"Beats", {{"c", "Beats Studio", true}}, QStringLiteral("Beats Studio"), QStringLiteral("airpods")},
        {"a headset", {{"d", "USB Headset", true}}, QStringLiteral("USB Headset"), QStringLiteral("headphones")},
        {"headphones",
         {{"d", "External Headphones", true}},
         QStringLiteral("External Headphones"),
         QStringLiteral("headphones")},
        {"beats before headset",
         {{"e", "Beats Headset", true}},
         QStringLiteral("Beats Headset"),
         QStringLiteral("airpods")},
        {"the default is no input device (a monitor)", {{"a", "Webcam", false}}, QString(), QStringLiteral("mic")},
        {"no devices", {}, QString(), QStringLiteral("mic")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        devices.send(c.devices);
        ASSERT_TRUE(waitUntil([&] { return vm->inputDeviceName() == c.deviceName; }));
        EXPECT_EQ(vm->inputDeviceSymbol(), c.symbol);
    }
    // Four lists follow, but only two changes are expected. The first has no default and the name
    // is already empty; the second brings in the built-in microphone; the third adds a device but
    // keeps the default; the fourth makes "Other" the default.
    const int before = changes;
    devices.send({{"x", "Something", false}});
    devices.send({{"b", "Built-in Microphone", true}});
    ASSERT_TRUE(waitUntil([&] { return !vm->inputDeviceName().isEmpty(); }));
    devices.send({{"b", "Built-in Microphone", true}, {"f", "Other", false}});
    devices.send({{"f", "Other", true}});
    ASSERT_TRUE(waitUntil([&] { return vm->inputDeviceName() == QStringLiteral("Other"); }));
    EXPECT_EQ(changes, before + 2) << "only a different default device notifies";
}

TEST_F(LiveCaptionsScreenTest, TheTallSummaryCountsWordsOfTheConfirmedLinesAndTimecodesRound)
{
    struct Words
    {
        QString text;
        int count;
    };
    // Words are runs of text between white space of any kind, so a double space adds no empty
    // word, and tabs, line breaks and the wide space U+2003 separate words like a plain one.
    for (const auto &[text, count] : std::vector<Words>{{QStringLiteral("two  words"), 2},
                                                        {QStringLiteral("   "), 0},
                                                        {QString(), 0},
                                                        {QStringLiteral("line\nbreak"), 2},
                                                        {QStringLiteral(" a\tb\u2003c "), 3}}) {
        EXPECT_EQ(CaptionLines::wordCount(text), count) << text.toStdString();
    }
    struct Timecode
    {
        double seconds;
        const char *label;
    };
    // Rounds to the nearest second before splitting it up, so 59.5 carries into the minutes.
    // 3725.4 becomes 3725, which is 1 hour, 2 minutes and 5 seconds. Negative times show as zero,
    // and the hours grow past two digits.
    for (const auto &[seconds, label] : std::vector<Timecode>{
             {3725.4, "01:02:05"}, {59.5, "00:01:00"}, {-3, "00:00:00"}, {360000, "100:00:00"}, {0.49, "00:00:00"}}) {
        EXPECT_EQ(CaptionLines::timecodeLabel(seconds), QString::fromLatin1(label)) << seconds;
    }
    // A search hit's time drops the fraction instead.
    for (const auto &[seconds, label] : std::vector<Timecode>{{0, "00:00:00"},
                                                             {59.999, "00:00:59"},
                                                             {83.9, "00:01:23"},
                                                             {3725, "01:02:05"},
                                                             {-2, "00:00:00"},
                                                             {std::numeric_limits<double>::infinity(), "--:--:--"},
                                                             {std::nan(""), "--:--:--"},
                                                             {1e300, "--:--:--"}}) {
        EXPECT_EQ(CaptionLines::hitTimeLabel(seconds), QString::fromLatin1(label)) << seconds;
    }

    auto vm = makeViewModel();
    startStreaming(*vm);
    EXPECT_EQ(vm->wordCount(), 0);
    EXPECT_EQ(vm->confirmedLineCount(), 0);
    engine->pending({{0, 1, QStringLiteral("pending words are not counted")}});
    ASSERT_TRUE(waitUntil([&] { return vm->lines()->count() == 1; }));
    EXPECT_EQ(vm->wordCount(), 0);
    EXPECT_EQ(vm->confirmedLineCount(), 0);
    engine->confirm({0, 62.5, QStringLiteral("Good morning  everyone")});
    engine->confirm({62.5, 70, QStringLiteral("noon")});
    ASSERT_TRUE(waitUntil([&] { return vm->confirmedLineCount() == 2; }));
    // Three words in "Good morning  everyone" and one in "noon"; the five pending words are left
    // out.
    EXPECT_EQ(vm->wordCount(), 4);
    // The row is labelled with the end of its segment: 62.5 s rounds up to 63 s. Its start would
    // have given 00:00:00.
    EXPECT_EQ(vm->lines()->value(0, "timecode").toString(), QStringLiteral("00:01:03"));
    runTask(vm->stopAsync());
}

// ---- the panel drawn --------------------------------------------------------

namespace {

// Sum of the differences in red, green and blue, from 0 for the same colour to 765 for black
// against white; alpha is ignored. The limits of 3 and 6 used below are in this unit.
int distance(QColor a, QColor b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

// The real panel of the screen table over a view model the test drives,
// in a window of the fixture's engine (light scheme), once it is exposed: an
// opaque window, or a see-through one as where a compositing manager runs.
class Panel
{
public:
    enum class Window { opaque, seeThrough };

    // Takes over the view model. If the window or the view cannot be made, the constructor returns
    // early and view() stays null, so a test has to check view() before it uses anything else.
    Panel(ScreenFixture &fixture, std::unique_ptr<LiveCaptionsWindowViewModel> viewModel,
          Window kind = Window::opaque)
        : m_viewModel(std::move(viewModel))
    {
        fixture.appearance().setSchemeOverride(StudioAppearance::SchemeOverride::Light);
        QQmlComponent windowComponent(&fixture.engine());
        windowComponent.setData(
            kind == Window::opaque
                ? "import QtQuick\nimport Corvane.DesignSystem\n"
                  "StudioWindow { background: Rectangle { color: SystemColorToken.windowBackground } }\n"
                : "import QtQuick\nimport Corvane.DesignSystem\nStudioWindow { color: \"transparent\" }\n",
            QUrl());
        m_window.reset(qobject_cast<QQuickWindow *>(windowComponent.create()));
        if (!m_window)
            return;
        m_window->resize(1040, 420);
        const ScreenRoute *row = fixture.environment().routes().find(QStringLiteral("live-captions"));
        QQmlComponent component(&fixture.engine(), QUrl(row->componentUrl()));
        // A component may load asynchronously, and creating it before that is done would fail, so
        // events are handled until loading has ended one way or the other.
        while (component.isLoading())
            QCoreApplication::processEvents();
        // The view model is passed as an initial property, so it is in place when the bindings are
        // first evaluated. QML receives a plain pointer; m_viewModel keeps the ownership.
        m_view = qobject_cast<QQuickItem *>(component.createWithInitialProperties(
            {{QStringLiteral("viewModel"), QVariant::fromValue<QObject *>(m_viewModel.get())}}));
        if (!m_view) {
            ADD_FAILURE() << component.errorString().toStdString();
            return;
        }
        // Read through the property system, so that a window type which declares its own
        // contentItem gets the view inside that one. QQuickWindow's own content item is the
        // fallback.
        auto *content = m_window->property("contentItem").value<QQuickItem *>();
        m_view->setParentItem(content ? content : m_window->contentItem());
        // "anchors.fill" is a grouped property, which QObject::setProperty() cannot reach by its
        // dotted name. The parent must be set before this, because it is the item being filled.
        QQmlProperty(m_view, QStringLiteral("anchors.fill")).write(QVariant::fromValue(m_view->parentItem()));
        m_window->show();
        if (!QTest::qWaitForWindowExposed(m_window.get()))
            ADD_FAILURE() << "the panel's window did not show";
    }
    // The view goes first, while the view model its bindings read is still alive. The view model
    // follows, and its destructor may still save the session. The window goes last with the
    // members. m_view is a QPointer, so it reads as null if the view was already deleted
    // elsewhere.
    ~Panel()
    {
        delete m_view.data();
        m_viewModel.reset();
    }

    QQuickItem *view() const { return m_view; }
    QQuickWindow *window() const { return m_window.get(); }
    // By visual children, so that a list's delegates are found too.
    QQuickItem *item(const QString &name) const { return findQuickItem(m_view, name); }
    // The window as drawn now, also kept as build/artefacts/screens/<name>.png.
    QImage grab(const QString &name) const
    {
        // Handling one event can post others, such as a layout pass after a binding changes, so
        // several rounds are run before the picture is taken.
        for (int round = 0; round < 5; ++round)
            QCoreApplication::processEvents();
        const QImage image = m_window->grabWindow();
        QDir().mkpath(QStringLiteral(CORVANE_SCREEN_ARTEFACTS_DIR));
        image.save(QStringLiteral(CORVANE_SCREEN_ARTEFACTS_DIR "/%1.png").arg(name));
        return image;
    }

private:
    std::unique_ptr<LiveCaptionsWindowViewModel> m_viewModel;
    std::unique_ptr<QQuickWindow> m_window;
    QPointer<QQuickItem> m_view;
};

} // namespace

// Draws the panel twice, once for each end of the opacity range, and compares one pixel. Each
// round has its own fixture and puts the value into the defaults before displayWith() is given
// them.
TEST_F(LiveCaptionsScreenTest, ThePlateIsDrawnAtTheStoredBackgroundOpacity)
{
    // A point of the plate that no caption or control covers.
    const QPoint plate(40, 300);
    QColor faint, full;
    for (const double opacity : {0.0, 1.0}) {
        ScreenFixture fixture;
        fixture.defaults().setValue(LiveCaptionsWindowSettings::opacity, opacity);
        auto vm = makeViewModel();
        vm->displayWith(fixture.defaults());
        Panel panel(fixture, std::move(vm));
        ASSERT_NE(panel.view(), nullptr);
        const QImage image = panel.grab(QStringLiteral("live-captions-opacity-%1").arg(opacity));
        ASSERT_FALSE(image.isNull());
        // A grab is in device pixels and the point in logical ones: at a ratio of 2, (40, 300) is
        // read at (80, 600).
        const qreal ratio = panel.window()->devicePixelRatio();
        (opacity == 0.0 ? faint : full) = image.pixelColor(plate * ratio);
    }
    // Opacity 1 is the gradient plate: this far from the top's middle, its
    // light scheme's bottom colour. Opacity 0 leaves the window behind it.
    EXPECT_LE(distance(full, QColor(QStringLiteral("#EDE7D8"))), 6) << full.name().toStdString();
    // Uses the same limit as the match above, so a plate that ignored the opacity could not pass
    // both checks.
    EXPECT_GT(distance(faint, full), 6) << faint.name().toStdString() << " vs " << full.name().toStdString();
}

TEST_F(LiveCaptionsScreenTest, ASeeThroughWindowGrowsAroundThePlateToHoldItsShadow)
{
    for (const auto kind : {Panel::Window::seeThrough, Panel::Window::opaque}) {
        const bool seeThrough = kind == Panel::Window::seeThrough;
        SCOPED_TRACE(seeThrough ? "see-through" : "opaque");
        ScreenFixture fixture;
        fixture.defaults().setValue(LiveCaptionsWindowSettings::opacity, 1.0);
        auto vm = makeViewModel();
        vm->displayWith(fixture.defaults());
        Panel panel(fixture, std::move(vm), kind);
        ASSERT_NE(panel.view(), nullptr);
        QQuickItem *plate = panel.item(QStringLiteral("liveCaptionsPlate"));
        ASSERT_NE(plate, nullptr);
        // The plate keeps the layout's size; a see-through window gains the
        // shadow's margin on every side, an opaque one (cut to the plate
        // where no compositing manager runs) is the plate.
        const int room = seeThrough ? 48 : 0;
        // The plate follows the window's new size in a later layout pass.
        ASSERT_TRUE(waitUntil([&] {
            // With 48 on each side the see-through window becomes 1136 by 516 around a plate that
            // stays 1040 by 420; the opaque window keeps 1040 by 420.
            return panel.window()->size() == QSize(1040 + 2 * room, 420 + 2 * room)
                && plate->size() == QSizeF(1040, 420);
        })) << panel.window()->width() << "x" << panel.window()->height() << ", plate " << plate->width() << "x"
            << plate->height();
        EXPECT_EQ(plate->mapToScene(QPointF(0, 0)), QPointF(room, room));
        if (seeThrough) {
            // The least size grows by the same margin, 48 on either side, so 600 by 280 becomes
            // 696 by 376 and the plate itself can be made no smaller than in an opaque window.
            EXPECT_TRUE(waitUntil([&] { return panel.window()->minimumSize() == QSize(600 + 96, 280 + 96); }));
            EXPECT_FALSE(panel.grab(QStringLiteral("live-captions-see-through-light")).isNull());
        }
    }
}

TEST_F(LiveCaptionsScreenTest, ThePanelMarksSearchHitsAndTheStripShowsTheSpeakerAndCaret)
{
    ScreenFixture fixture;
    auto made = makeViewModel();
    made->displayWith(fixture.defaults());
    // Taken before the ownership moves into the panel, and valid for as long as the panel lives.
    LiveCaptionsWindowViewModel *vm = made.get();
    Panel panel(fixture, std::move(made));
    QQuickItem *view = panel.view();
    ASSERT_NE(view, nullptr);
    // The test does not call start(): the panel starts the session itself, and the engine accepts
    // events only after that.
    ASSERT_TRUE(waitUntil([&] { return vm->loadingState() == LiveCaptionsWindowViewModel::LoadingState::Ready; }));
    engine->confirm({0, 2, QStringLiteral("Noon is when the budget & <b>plan</b> meet, at noon")});
    ASSERT_TRUE(waitUntil([&] { return vm->lines()->count() == 1; }));

    view->setProperty("searchMode", true);
    vm->setSearchQuery(QStringLiteral("noon"));
    QQuickItem *hit = nullptr;
    // The hit's item is created only after the query has produced a result, so it is looked up
    // afresh on each try.
    ASSERT_TRUE(waitUntil([&] { return (hit = panel.item(QStringLiteral("hitText"))) && hit->isVisible(); }));
    const QString marked = hit->property("markup").toString();
    // Two highlights, for "Noon" at the start and "noon" at the end of the line, found without
    // regard to case.
    EXPECT_EQ(marked.count(QStringLiteral("<span style=\"background-color:rgba(")), 2) << marked.toStdString();
    EXPECT_TRUE(marked.contains(QStringLiteral(">Noon</span>"))) << "the text's own capitals are kept";
    EXPECT_TRUE(marked.contains(QStringLiteral("&amp; &lt;b&gt;plan&lt;/b&gt;"))) << "caption text is never markup";
    panel.grab(QStringLiteral("live-captions-search-hits-light"));
    // Leaves the search before the layout changes, so that the strip below is shown in its normal
    // state.
    view->setProperty("searchMode", false);

    // The compact strip: the newest line (the pending text, in italics), its
    // speaker and the caret.
    vm->display()->setLayout(LiveCaptionsDisplay::Layout::Compact);
    engine->pending({{2, 3, QStringLiteral("and the agenda")}});
    ASSERT_TRUE(waitUntil([&] { return vm->latestLineIsLive(); }));
    QQuickItem *line = panel.item(QStringLiteral("compactLine"));
    ASSERT_NE(line, nullptr);
    ASSERT_TRUE(waitUntil([&] { return line->isVisible(); }));
    EXPECT_EQ(line->property("text").toString(), QStringLiteral("and the agenda"));
    EXPECT_TRUE(line->property("font").value<QFont>().italic());
    QQuickItem *speaker = panel.item(QStringLiteral("compactSpeaker"));
    ASSERT_NE(speaker, nullptr);
    EXPECT_TRUE(speaker->isVisible());
    EXPECT_EQ(vm->latestSpeakerName(), SpeakerDisplay::you().name);
    QQuickItem *caret = panel.item(QStringLiteral("compactCaret"));
    ASSERT_NE(caret, nullptr);
    EXPECT_TRUE(caret->isVisible());
    panel.grab(QStringLiteral("live-captions-compact-caption-light"));
    runTask(vm->stopAsync());
}

// Covers the order that Stop has to keep: save first, and close only if the save succeeded. A
// failure leaves the window up with its message, and another press tries again.
TEST_F(LiveCaptionsScreenTest, StopInThePanelSavesTheSessionBeforeTheWindowCloses)
{
    ScreenFixture fixture;
    auto made = makeViewModel();
    made->displayWith(fixture.defaults());
    LiveCaptionsWindowViewModel *vm = made.get();
    Panel panel(fixture, std::move(made));
    ASSERT_NE(panel.view(), nullptr);
    ASSERT_TRUE(waitUntil([&] { return vm->loadingState() == LiveCaptionsWindowViewModel::LoadingState::Ready; }));
    engine->confirm({0, 2, QStringLiteral("Keep this")});
    ASSERT_TRUE(waitUntil([&] { return vm->lines()->count() == 1; }));

    // A save that fails keeps the window open and says why.
    saveFails = true;
    QQuickItem *stop = panel.item(QStringLiteral("stopButton"));
    ASSERT_NE(stop, nullptr);
    // Emits the button's clicked signal directly, so the result does not depend on where the
    // button lies or on pointer events.
    QMetaObject::invokeMethod(stop, "clicked");
    ASSERT_TRUE(waitUntil([&] { return !vm->isBusy() && !vm->errorMessage().isEmpty(); }));
    // The error is already there; the extra time would let a close that comes late show itself
    // before the window is checked.
    spinFor(100ms);
    EXPECT_TRUE(panel.window()->isVisible()) << "nothing saved: the window stays";
    EXPECT_TRUE(saved.isEmpty());
    QQuickItem *failure = panel.item(QStringLiteral("failureMessage"));
    ASSERT_NE(failure, nullptr);
    EXPECT_TRUE(failure->isVisible());

    saveFails = false;
    QMetaObject::invokeMethod(stop, "clicked");
    ASSERT_TRUE(waitUntil([&] { return !panel.window()->isVisible(); }));
    // The panel is still alive here, so its view model has not been destroyed and its destructor
    // cannot be the source of this save.
    ASSERT_EQ(saved.size(), 1) << "saved by Stop, not by the view model going away";
    EXPECT_EQ(texts(saved.front()), QStringList{QStringLiteral("Keep this")});
}

namespace {

// The colour of `item`'s scene point (x, y) in `image`, a grab of its window.
QColor colourAt(const QImage &image, const QQuickItem *item, QPointF at, qreal ratio)
{
    // `at` is in the item's own coordinates. It is mapped to the window and then scaled to the
    // grab's pixels: point (5, 5) of an item at (10, 10) is read at (30, 30) when the ratio is 2.
    return image.pixelColor((item->mapToScene(at) * ratio).toPoint());
}

} // namespace

// The top bar: only search until the session has text; then the on-air pill
// and stop centred in the width left of search. The pill pulses while the
// stream runs and stays, still, while it is paused.
TEST_F(LiveCaptionsScreenTest, TheTopBarShowsThePillAndStopOnceTextComesAndKeepsThePillWhilePaused)
{
    for (const auto scheme : {StudioAppearance::SchemeOverride::Light, StudioAppearance::SchemeOverride::Dark}) {
        const bool dark = scheme == StudioAppearance::SchemeOverride::Dark;
        SCOPED_TRACE(dark ? "dark" : "light");
        ScreenFixture fixture;
        auto made = makeViewModel();
        made->displayWith(fixture.defaults());
        LiveCaptionsWindowViewModel *vm = made.get();
        Panel panel(fixture, std::move(made));
        // Set after the panel is built, because the Panel constructor switches the fixture to the
        // light scheme.
        fixture.appearance().setSchemeOverride(scheme);
        ASSERT_NE(panel.view(), nullptr);
        ASSERT_TRUE(
            waitUntil([&] { return vm->loadingState() == LiveCaptionsWindowViewModel::LoadingState::Ready; }));
        QQuickItem *search = panel.item(QStringLiteral("searchButton"));
        QQuickItem *stop = panel.item(QStringLiteral("stopButton"));
        ASSERT_TRUE(search && stop);
        EXPECT_TRUE(search->isVisible());
        EXPECT_FALSE(stop->isVisible()) << "nothing to stop yet";
        // The pill does not exist at all before there is text, whereas the stop button exists but
        // is hidden. That is why one is checked for null and the other for visibility.
        EXPECT_EQ(panel.item(QStringLiteral("onAirPill")), nullptr);
        EXPECT_EQ(search->width(), 24);
        const QRectF searchRect = search->mapRectToScene(QRectF(0, 0, search->width(), search->height()));
        EXPECT_NEAR(searchRect.right(), panel.view()->width() - 1 - 10, 1.0) << "10 from the trailing edge";

        engine->confirm({0, 2, QStringLiteral("The budget is final")});
        QQuickItem *pill = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (pill = panel.item(QStringLiteral("onAirPill"))) && stop->isVisible(); }));
        EXPECT_TRUE(pill->property("isPulsing").toBool()) << "the stream runs";
        // Pill and stop, 8 apart, centred between the leading edge and search.
        const QRectF pillRect = pill->mapRectToScene(QRectF(0, 0, pill->width(), pill->height()));
        const QRectF stopRect = stop->mapRectToScene(QRectF(0, 0, stop->width(), stop->height()));
        EXPECT_NEAR(stopRect.left() - pillRect.right(), 8, 0.5);
        const qreal leading = 1 + 8;
        const qreal room = searchRect.left() - 8 - leading;
        // The gap before the pill must equal the gap after stop. In a view 1040 wide, search
        // begins at 1005, which leaves 988 from the leading edge at 9; a pill and stop 188 wide
        // together would have 400 on either side.
        EXPECT_NEAR(pillRect.left() - leading, room - (stopRect.right() - leading), 2.0) << "centred";
        panel.grab(QStringLiteral("live-captions-top-bar-") + (dark ? "dark" : "light"));

        runTask(vm->togglePauseAsync());
        ASSERT_TRUE(vm->isPaused());
        // The pill is looked up again on each try, since pausing may replace the item and leave
        // the old pointer of no use.
        ASSERT_TRUE(waitUntil([&] {
            pill = panel.item(QStringLiteral("onAirPill"));
            return pill && !pill->property("isPulsing").toBool();
        })) << "paused: the pill stays, without its pulse";
        EXPECT_TRUE(stop->isVisible());
        const QImage paused = panel.grab(QStringLiteral("live-captions-top-bar-paused-") + (dark ? "dark" : "light"));
        const qreal ratio = panel.window()->devicePixelRatio();
        // The pill is drawn: its red-tinted capsule differs from the bar beside it.
        EXPECT_GT(distance(colourAt(paused, pill, {pill->width() - 3, pill->height() / 2}, ratio),
                           colourAt(paused, pill, {-12, pill->height() / 2}, ratio)),
                  3);
        runTask(vm->stopAsync());
    }
}

// The search bar and its results: the capsule, the hit count, each hit's
// time (hh:mm:ss, the fraction dropped), its speaker and the outline of the
// selected one, drawn.
TEST_F(LiveCaptionsScreenTest, TheSearchBarAndResultsShowTimesSpeakersAndTheSelectedHit)
{
    for (const auto scheme : {StudioAppearance::SchemeOverride::Light, StudioAppearance::SchemeOverride::Dark}) {
        const bool dark = scheme == StudioAppearance::SchemeOverride::Dark;
        SCOPED_TRACE(dark ? "dark" : "light");
        ScreenFixture fixture;
        auto made = makeViewModel();
        made->displayWith(fixture.defaults());
        LiveCaptionsWindowViewModel *vm = made.get();
        Panel panel(fixture, std::move(made));
        fixture.appearance().setSchemeOverride(scheme);
        ASSERT_NE(panel.view(), nullptr);
        ASSERT_TRUE(
            waitUntil([&] { return vm->loadingState() == LiveCaptionsWindowViewModel::LoadingState::Ready; }));
        // The segments end at 25.7 s and 83.9 s. A hit shows the end of its segment without the
        // fraction, hence 00:00:25 and 00:01:23 below.
        engine->confirm({20, 25.7, QStringLiteral("The budget is final")});
        engine->confirm({80, 83.9, QStringLiteral("Send the budget today")});
        ASSERT_TRUE(waitUntil([&] { return vm->lines()->count() == 2; }));

        QMetaObject::invokeMethod(panel.view(), "enterSearch");
        vm->setSearchQuery(QStringLiteral("budget"));
        QQuickItem *capsule = panel.item(QStringLiteral("searchCapsule"));
        ASSERT_NE(capsule, nullptr);
        EXPECT_EQ(capsule->property("radius").toReal(), 8);
        QQuickItem *field = panel.item(QStringLiteral("searchField"));
        ASSERT_NE(field, nullptr);
        EXPECT_TRUE(waitUntil([&] { return field->hasActiveFocus(); }));
        QQuickItem *first = nullptr, *second = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            first = panel.item(QStringLiteral("searchHit0"));
            second = panel.item(QStringLiteral("searchHit1"));
            return first && second && first->isVisible();
        }));
        EXPECT_EQ(findQuickItem(first, QStringLiteral("hitTime"))->property("text").toString(),
                  QStringLiteral("00:00:25"));
        EXPECT_EQ(findQuickItem(second, QStringLiteral("hitTime"))->property("text").toString(),
                  QStringLiteral("00:01:23"));
        QQuickItem *speaker = findQuickItem(first, QStringLiteral("hitSpeaker"));
        ASSERT_NE(speaker, nullptr);
        EXPECT_TRUE(speaker->isVisible()) << "every hit names its speaker";
        const QImage image = panel.grab(QStringLiteral("live-captions-search-results-") + (dark ? "dark" : "light"));
        const qreal ratio = panel.window()->devicePixelRatio();
        // The selected hit is outlined and filled; the other is neither.
        const QPointF edge(first->width() / 2, 0.5);
        // Both points are chosen clear of the text: the middle of the top edge, half a pixel in,
        // lies on the outline, and a point 4 from the right end lies on the fill. Reading the same
        // places in both hits leaves the selection as the difference.
        const QPointF inside(first->width() - 4, first->height() / 2);
        EXPECT_GT(distance(colourAt(image, first, edge, ratio), colourAt(image, second, edge, ratio)), 3)
            << "the outline";
        EXPECT_GT(distance(colourAt(image, first, inside, ratio), colourAt(image, second, inside, ratio)), 3)
            << "the fill";
        // Moving the selection moves the marks, not the list.
        vm->nextHit();
        // Reads the same item as before the step. Its outline turning fully transparent shows that
        // the mark moved on while the item stayed.
        EXPECT_EQ(first->property("border").value<QObject *>()->property("color").value<QColor>().alpha(), 0);
        runTask(vm->stopAsync());
    }
}

// The state cards: a 64-point glyph tile, the title and the explanation of
// each state, the missing model named without its prefix and with its size.
TEST_F(LiveCaptionsScreenTest, EachStateCardHasItsTileAndExplanation)
{
    struct Case
    {
        const char *name;
        StreamingEngineSelection selection;
        QString glyph;
        QString explanationHas;
    };
    // The sizes differ on purpose: "small.en" has a known size to show in brackets, while "base"
    // has none and its sentence must end directly after the name. The last case has a real engine
    // but no text yet, which also shows a card.
    const std::vector<Case> cases = {
        {"missing model", StreamingEngineSelection::missingModel(QStringLiteral("openai_whisper-small.en")),
         QStringLiteral("arrow.down.circle"), QStringLiteral("small.en streaming model (~217 MB)")},
        {"another missing model", StreamingEngineSelection::missingModel(QStringLiteral("openai_whisper-base")),
         QStringLiteral("arrow.down.circle"), QStringLiteral("base streaming model. ")},
        {"unsupported host", StreamingEngineSelection::unsupportedHost(), QStringLiteral("macbook"),
         QStringLiteral("processor")},
        {"idle, no device known", real(), QStringLiteral("captions.bubble"),
         QStringLiteral("Captions appear as people speak.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The resolver has to give the same selection as the initial one. With the default answer,
        // real(), a missing model would be upgraded as soon as the panel starts the session, and
        // its card would be gone.
        answer = c.selection;
        ScreenFixture fixture;
        auto made = makeViewModel(c.selection);
        made->displayWith(fixture.defaults());
        LiveCaptionsWindowViewModel *vm = made.get();
        Panel panel(fixture, std::move(made));
        ASSERT_NE(panel.view(), nullptr);
        ASSERT_TRUE(waitUntil([&] { return !vm->isSelecting() && vm->loadingState() != LiveCaptionsWindowViewModel::LoadingState::Loading; }));
        QQuickItem *tile = panel.item(QStringLiteral("stateTile"));
        QQuickItem *glyph = panel.item(QStringLiteral("stateGlyph"));
        QQuickItem *explanation = panel.item(QStringLiteral("stateExplanation"));
        ASSERT_TRUE(tile && glyph && explanation);
        ASSERT_TRUE(waitUntil([&] { return tile->isVisible() && glyph->property("name").toString() == c.glyph; }))
            << glyph->property("name").toString().toStdString();
        EXPECT_EQ(tile->size(), QSizeF(64, 64));
        EXPECT_EQ(tile->property("radius").toReal(), 14);
        const QString text = explanation->property("text").toString();
        EXPECT_TRUE(text.contains(c.explanationHas)) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("openai_whisper-"))) << text.toStdString();
        // Guards the case without a known size, where an empty pair of brackets would be left
        // behind if the size were put in regardless.
        EXPECT_FALSE(text.contains(QStringLiteral("()"))) << text.toStdString();
        runTask(vm->stopAsync());
    }
    answer.reset();
}
