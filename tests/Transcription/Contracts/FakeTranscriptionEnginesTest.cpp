/*
 * Checks what the two fake transcription engines send and how their runs end. The streaming engine
 * ticks until it is stopped, started again or destroyed, and only a stop yields a Completed event.
 * The file engine sends a fixed number of segments and then completes by itself. The tests use
 * steps of a few milliseconds and read through the helpers of EventStreamReader.h, often reading
 * one stream in two goes: first some ticks, then the rest after the stop.
 */
#include "Transcription/FakeStreamingTranscriptionEngine.h"
#include "Transcription/FakeTranscriptionEngine.h"
#include "Transcription/Contracts/EventStreamReader.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTimer>

#include <limits>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;
using Kind = TranscriptionEvent::Kind;

namespace {

bool isProgress(const TranscriptionEvent &e)
{
    return e.kind() == Kind::Progress;
}

// Reads `ticks` whole ticks (each ends with its progress event).
QList<TranscriptionEvent> readTicks(const TranscriptionEventStream &stream, int ticks)
{
    int seen = 0;
    // The kind is tested first, so the counter grows only on progress events. Capturing by
    // reference works because readUntil returns only after the reading is over.
    return readUntil(stream, [&](const TranscriptionEvent &e) { return isProgress(e) && ++seen == ticks; });
}

} // namespace

TEST(FakeStreamingTranscriptionEngine, EachTickIsTentativeConfirmedClearedProgress)
{
    // A tick comes every 5 ms but stands for 1.5 seconds of transcript, so the segment times do
    // not depend on the real clock.
    FakeStreamingTranscriptionEngine engine(5ms, 1.5);
    auto stream = engine.startStreaming(std::nullopt);
    const auto events = readTicks(stream, 11);

    // One Started event plus four events for each of the 11 ticks makes 45. The check is fatal
    // because the loop below indexes up to events[44].
    ASSERT_EQ(events.size(), 1 + 11 * 4);
    EXPECT_EQ(events[0], TranscriptionEvent::started());
    const auto &rotation = FakeStreamingTranscriptionEngine::defaultRotation();
    // Eleven ticks are enough to pass both wraps. For n = 7 the segment runs from 10.5 to 12.0
    // with the text rotation[0], its events are numbers 29 to 32, and the progress is (7 + 1) / 10
    // = 0.8.
    for (int n = 0; n < 11; ++n) {
        SCOPED_TRACE(n);
        const TranscriptionSegmentDTO segment{n * 1.5, n * 1.5 + 1.5, rotation[n % 7]};
        EXPECT_EQ(events[1 + n * 4], TranscriptionEvent::unconfirmedSegmentsUpdated({segment}));
        EXPECT_EQ(events[2 + n * 4], TranscriptionEvent::segmentEmitted(segment));
        EXPECT_EQ(events[3 + n * 4], TranscriptionEvent::unconfirmedSegmentsUpdated({}));
        EXPECT_EQ(events[4 + n * 4], TranscriptionEvent::progress((n % 10 + 1) / 10.0));
    }
    // Tick 7 wraps to the first sentence; progress goes 1.0 after tick 10, then 0.1.
    EXPECT_EQ(rotation[0], QStringLiteral("Live caption demo \u2014 first speaker is talking."));
    EXPECT_EQ(emittedSegments(events)[7].text, rotation[0]);
    EXPECT_EQ(events[4 + 9 * 4], TranscriptionEvent::progress(1.0));
    EXPECT_EQ(events[4 + 10 * 4], TranscriptionEvent::progress(0.1));

    runTask(engine.stop());
    // More ticks may have come between the last read and the stop, so the rest can hold further
    // segments before Completed. The result is therefore compared with the segments of both parts
    // together.
    const auto rest = readAll(stream);
    ASSERT_FALSE(rest.isEmpty());
    const auto *completed = rest.back().as<TranscriptionEvent::Completed>();
    ASSERT_NE(completed, nullptr);
    EXPECT_EQ(completed->result.language, QStringLiteral("en"));
    EXPECT_EQ(completed->result.modelName, QStringLiteral("fake-streaming"));
    EXPECT_EQ(completed->result.segments, emittedSegments(events + rest));
}

TEST(FakeStreamingTranscriptionEngine, StopRightAfterStartCompletesEmpty)
{
    struct Case
    {
        std::optional<QString> language;
        QString reported;
    };
    // Without a language the result reports "en"; a given one such as "de" is reported as it is.
    for (const auto &c : {Case{std::nullopt, QStringLiteral("en")}, Case{QString(""), QString("")},
                          Case{QStringLiteral("de"), QStringLiteral("de")}}) {
        // With a tick of one hour no segment can arrive during the test, so the expected result
        // has an empty segment list.
        FakeStreamingTranscriptionEngine engine(1h, 1.0);
        auto stream = engine.startStreaming(c.language);
        runTask(engine.stop());
        EXPECT_EQ(readAll(stream),
                  (QList<TranscriptionEvent>{TranscriptionEvent::started(),
                                             TranscriptionEvent::completed({c.reported, "fake-streaming", {}, std::nullopt})}));
        EXPECT_FALSE(engine.isRunning());
    }
}

TEST(FakeStreamingTranscriptionEngine, StopWhenIdleDoesNothing)
{
    FakeStreamingTranscriptionEngine engine(5ms, 1.0);
    // Stopping before any run must leave no mark on the engine: the run started next still begins
    // and completes as usual.
    runTask(engine.stop());
    auto stream = engine.startStreaming(std::nullopt);
    runTask(engine.stop());
    runTask(engine.stop()); // second stop: nothing more
    EXPECT_EQ(kindsOf(readAll(stream)), (QList<Kind>{Kind::Started, Kind::Completed}));
}

TEST(FakeStreamingTranscriptionEngine, ASecondStartEndsTheFirstRunWithoutAResult)
{
    FakeStreamingTranscriptionEngine engine(5ms, 1.0, QStringList{QStringLiteral("one"), QStringLiteral("two")});
    auto first = engine.startStreaming(std::nullopt);
    readTicks(first, 2);
    // Starting again while the first run is live replaces it. The first stream has to end, or
    // readAll below would run into its timeout, but it gets no terminal event.
    auto second = engine.startStreaming(QStringLiteral("fr"));

    for (const auto &e : readAll(first))
        EXPECT_FALSE(e.isTerminal()) << describe(e).toStdString();
    const auto events = readTicks(second, 1);
    // The new run counts from the beginning: its first segment is "one" from 0 to 1, although the
    // first run had already reached "two".
    EXPECT_EQ(emittedSegments(events), (TranscriptionSegmentList{{0, 1, QStringLiteral("one")}}));
    runTask(engine.stop());
    const auto rest = readAll(second);
    const auto *completed = rest.back().as<TranscriptionEvent::Completed>();
    ASSERT_NE(completed, nullptr);
    EXPECT_EQ(completed->result.language, QStringLiteral("fr"));
    EXPECT_EQ(completed->result.segments.first().startSeconds, 0);
}

TEST(FakeStreamingTranscriptionEngine, ReleasingTheEngineEndsItsRun)
{
    // Declared outside the block so that it outlives the engine.
    TranscriptionEventStream stream;
    {
        FakeStreamingTranscriptionEngine engine(5ms, 1.0);
        stream = engine.startStreaming(std::nullopt);
        readTicks(stream, 1);
    }
    // This is six tick lengths, enough for a timer that outlived the engine to show itself.
    spinFor(30ms);
    const auto rest = readAll(stream, 1s); // ends instead of ticking for nobody
    for (const auto &e : rest)
        EXPECT_FALSE(e.isTerminal());
    EXPECT_TRUE(stream.isFinished());
}

TEST(FakeStreamingTranscriptionEngine, RejectsInvalidSettings)
{
    // NaN needs a case of its own, since every ordering comparison with it is false and a plain
    // "span <= 0" would let it through.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (double span : {0.0, -1.0, nan})
        EXPECT_THROW(FakeStreamingTranscriptionEngine(1s, span), std::invalid_argument) << span;
    EXPECT_THROW(FakeStreamingTranscriptionEngine(1s, 1.0, QStringList{}), std::invalid_argument);
    EXPECT_THROW(FakeTranscriptionEngine(1s, 0), std::invalid_argument);
}

TEST(FakeTranscriptionEngine, OneSegmentArrivesAfterTheWholeDuration)
{
    FakeTranscriptionEngine engine(60ms, 1);
    QElapsedTimer clock;
    clock.start();
    const auto events = readAll(engine.transcribe(QUrl::fromLocalFile("/nowhere.m4a"), std::nullopt));
    // The limit is 55 and not 60 to leave room for timer rounding.
    EXPECT_GE(clock.elapsed(), 55);
    EXPECT_EQ(events,
              (QList<TranscriptionEvent>{
                  TranscriptionEvent::started(),
                  TranscriptionEvent::segmentEmitted({0, 1, QStringLiteral("Fake segment 1")}),
                  TranscriptionEvent::progress(1.0),
                  TranscriptionEvent::completed({"en", "fake", {{0, 1, QStringLiteral("Fake segment 1")}}, std::nullopt}),
              }));
}

TEST(FakeTranscriptionEngine, SegmentsAreOneSecondEachWhateverTheDuration)
{
    // The temporary engine lives until the end of the full expression, so it is still there while
    // readAll reads its stream.
    const auto events = readAll(FakeTranscriptionEngine(30ms, 5).transcribe(QUrl(), QStringLiteral("de")));
    // Started, five pairs of segment and progress, and Completed make 12 events.
    ASSERT_EQ(events.size(), 1 + 5 * 2 + 1);
    const auto segments = emittedSegments(events);
    ASSERT_EQ(segments.size(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(segments[i],
                  (TranscriptionSegmentDTO{double(i), double(i + 1), QStringLiteral("Fake segment %1").arg(i + 1)}));
        // For i = 4 this is events[10] with progress 5 / 5 = 1.0, just before Completed.
        EXPECT_EQ(events[2 + i * 2], TranscriptionEvent::progress((i + 1) / 5.0));
    }
    EXPECT_EQ(events.back(), TranscriptionEvent::completed({"de", "fake", segments, std::nullopt}));
}

TEST(FakeTranscriptionEngine, AConsumerThatStopsReadingCancelsTheRun)
{
    FakeTranscriptionEngine engine(200ms, 4);
    auto stream = engine.transcribe(QUrl(), std::nullopt);
    CancellationSource stopReading;
    // The cancel fires while the coroutine below waits for its second event, before the first
    // segment is due.
    QTimer::singleShot(20ms, [&] { stopReading.cancel(); });
    // Read "started", then give up while waiting for the first segment.
    runTask(
        [](TranscriptionEventStream s, CancellationToken token) -> QCoro::Task<void> {
            EXPECT_EQ(co_await s.next(), TranscriptionEvent::started());
            // A cancelled wait returns nothing, just as the end of a stream does; isFinished()
            // below tells the two apart.
            EXPECT_EQ(co_await s.next(token), std::nullopt);
        }(stream, stopReading.token()),
        1s);

    spinFor(400ms); // two steps' worth: a live run would have sent segments
    EXPECT_EQ(stream.bufferedCount(), 0u);
    EXPECT_FALSE(stream.isFinished());
}
