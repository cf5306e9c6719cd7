/*
 * Compares the output of the demo summary, chat and live-summary classes with fixed expected text.
 * The static functions cannedSummary and replyPieces are checked directly from tables of cases,
 * while asynchronous calls run through runTask and whole event streams are gathered with collect.
 * Cancellation comes from a timer that fires while runTask is waiting. The live engine tests first
 * read a set number of events and only then stop or restart the engine, so they rest on the order
 * of events and not on the speed of the machine.
 */
#include "Integrations/LanguageModels/Demo/FakeChatProvider.h"
#include "Integrations/LanguageModels/Demo/FakeLiveSummaryEngine.h"
#include "Integrations/LanguageModels/Demo/FakeStreamingSummaryProvider.h"
#include "Integrations/LanguageModels/Demo/FakeSummaryProvider.h"
#include "ProviderTestSupport.h"
#include "ScriptedProviders.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace Corvane {
namespace {

using namespace Testing;

// The canned summary shows the first eight hex digits of this id in upper case, as 3F2A9C1E, so a
// new id here also needs a new expected opening below.
const QUuid kID(QStringLiteral("{3f2a9c1e-0000-4000-8000-000000000000}"));

// Gives every segment the same times, 0 to 1, and leaves the last field unset, so the cases differ
// only in speakers and texts.
SummaryInput input(QStringList speakers, QStringList texts)
{
    SummaryInput in{kID, QStringLiteral("en"), {}, std::move(speakers)};
    for (const QString &text : texts)
        in.segments.append(SegmentInput{0, 1, text, std::nullopt});
    return in;
}

TEST(FakeSummaryProviderTest, CannedSummaryFromTheInputAlone)
{
    struct Case
    {
        const char *name;
        SummaryInput in;
        std::optional<QString> promptTemplate;
        QString expected;
    };
    const QString opening = QStringLiteral("[Demo] Fake summary for transcript 3F2A9C1E.\n\n");
    const std::vector<Case> cases = {
        {"nothing", input({}, {}), std::nullopt,
         opening + QStringLiteral("Participants: (none recorded).\n\nOpening lines: (no segments yet)")},
        {"two speakers, blank template", input({QStringLiteral("A"), QStringLiteral("B")}, {}), QStringLiteral(" \n "),
         opening + QStringLiteral("Participants: A, B.\n\nOpening lines: (no segments yet)")},
        {"template and segments",
         input({QStringLiteral("A")},
               {QStringLiteral(" Hi "), QStringLiteral("   "), QStringLiteral("Next"), QStringLiteral("Fourth")}),
         QStringLiteral("Focus on risks"),
         opening
             + QStringLiteral("Participants: A.\n\n_Generated against a custom template._\n\nOpening lines: Hi \u00B7 "
                              "Next")},
    };
    for (const Case &c : cases) {
        // Adds the case name to a failure message, since all rows fail on the same lines.
        SCOPED_TRACE(c.name);
        const SummaryResult result = FakeSummaryProvider::cannedSummary(c.in, c.promptTemplate);
        EXPECT_EQ(result.summary, c.expected);
        // Has to be an ASSERT: it leaves the test before at(0) could read from an empty list.
        ASSERT_EQ(result.highlights.size(), 3);
        EXPECT_TRUE(result.highlights.at(0).startsWith(u"[Demo] Highlight one"));
    }
}

TEST(FakeSummaryProviderTest, ItemsNameTheFirstSpeakerAndTheDelayCanBeCancelled)
{
    auto provider = std::make_shared<FakeSummaryProvider>(std::chrono::milliseconds(0));
    EXPECT_EQ(provider->displayName(), QStringLiteral("Fake (canned)"));
    const auto items = runTask(provider->extractActionItems(input({QStringLiteral("Ana"), QStringLiteral("Ben")}, {})));
    ASSERT_EQ(items.size(), 2);
    // Only the first item takes a name, and it is the first speaker's; the second stays unassigned
    // although Ben is there too.
    EXPECT_EQ(items.at(0).assigneeName, QStringLiteral("Ana"));
    EXPECT_EQ(items.at(1).assigneeName, std::nullopt);
    EXPECT_FALSE(items.at(0).done);
    EXPECT_NE(items.at(0).id, items.at(1).id);
    const auto decisions = runTask(provider->extractDecisions(input({}, {})));
    ASSERT_EQ(decisions.size(), 1);
    // With no speakers there is no name to take, so madeBy is unset and not an empty string.
    EXPECT_EQ(decisions.at(0).madeBy, std::nullopt);

    FakeSummaryProvider slow(400ms);
    CancellationSource cancel;
    // The timer needs a running event loop, so it fires inside the runTask call below, about 30 ms
    // into the 400 ms delay.
    QTimer::singleShot(30, [&] { cancel.cancel(); });
    QElapsedTimer clock;
    clock.start();
    EXPECT_THROW(runTask(slow.summarize(input({}, {}), std::nullopt, cancel.token())), CancelledError);
    // The limit lies below the full 400 ms delay, so a provider that waited to the end and only
    // then noticed the cancel would not pass.
    EXPECT_LT(clock.elapsed(), 350);
}

TEST(FakeStreamingSummaryProviderTest, StreamsChunksThenTheResultOrTheInjectedFailure)
{
    // The completed summary is the chunks joined without a separator, "a" and "b" giving "ab",
    // together with the highlights passed in.
    FakeStreamingSummaryProvider plain({QStringLiteral("a"), QStringLiteral("b")}, {QStringLiteral("h")});
    EXPECT_EQ(
        collect(plain.streamSummary(input({}, {}), std::nullopt)),
        (std::vector<SummaryStreamEvent>{SummaryEvent::Started{}, SummaryEvent::Delta{QStringLiteral("a")},
                                         SummaryEvent::Delta{QStringLiteral("b")},
                                         SummaryEvent::Completed{{QStringLiteral("ab"), {QStringLiteral("h")}}}}));
    // An injected error does not suppress the chunks: "a" still arrives, and Failed then takes the
    // place of Completed.
    FakeStreamingSummaryProvider failing({QStringLiteral("a")}, {}, SummaryError::contextExceeded());
    EXPECT_EQ(collect(failing.streamSummary(input({}, {}), std::nullopt)),
              (std::vector<SummaryStreamEvent>{SummaryEvent::Started{}, SummaryEvent::Delta{QStringLiteral("a")},
                                               SummaryEvent::Failed{SummaryError::contextExceeded()}}));
}

TEST(FakeChatProviderTest, ReplyPieces)
{
    const QList<ChatTurn> one = {{ChatRole::user, QStringLiteral("q")}};
    const QList<ChatTurn> two = {{ChatRole::user, QStringLiteral("q")}, {ChatRole::assistant, QStringLiteral("a")}};
    struct Case
    {
        const char *name;
        QList<ChatTurn> history;
        std::optional<QString> systemPrompt;
        QString message;
        QString piece1, piece2;
    };
    // The rows cover the wording at its edges. Only the history is counted, not the new message,
    // and one turn is "turn" while zero and two are "turns". A null system prompt reads the same
    // as none. The message is trimmed, and 50 characters are cut to 40 with no ellipsis.
    const std::vector<Case> cases = {
        {"two turns, no prompt", two, std::nullopt, QStringLiteral("Hello"),
         QStringLiteral("[Demo] Chat reply to \"Hello\": "),
         QStringLiteral("Based on the transcript (2 prior turns, with no system prompt), ")},
        {"one turn, 12-character prompt", one, QStringLiteral("Twelve chars"), QStringLiteral("  Hi\n"),
         QStringLiteral("[Demo] Chat reply to \"Hi\": "),
         QStringLiteral("Based on the transcript (1 prior turn, with 12 chars of system context), ")},
        {"no turns, empty prompt, long message",
         {},
         QString(),
         QString(50, u'x'),
         QStringLiteral("[Demo] Chat reply to \"") + QString(40, u'x') + QStringLiteral("\": "),
         QStringLiteral("Based on the transcript (0 prior turns, with no system prompt), ")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList pieces = FakeChatProvider::replyPieces(c.history, c.systemPrompt, c.message);
        ASSERT_EQ(pieces.size(), 3);
        EXPECT_EQ(pieces.at(0), c.piece1);
        EXPECT_EQ(pieces.at(1), c.piece2);
        EXPECT_TRUE(pieces.at(2).startsWith(u"here is a deterministic fake response"));
    }
}

TEST(FakeChatProviderTest, StreamsThreeDeltasAndStopsWhenCancelled)
{
    FakeChatProvider provider(QStringLiteral("Demo Chat"), 5ms);
    const auto events = collect(provider.streamChat({}, std::nullopt, QStringLiteral("Hello")));
    // Started, three deltas and Completed make five.
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events.front(), ChatStreamEvent(ChatEvent::Started{}));
    EXPECT_EQ(events.back(), ChatStreamEvent(ChatEvent::Completed{chatText(events)}));

    // The reader stops pulling during a delay: the work ends with streamCancelled.
    FakeChatProvider slow(QStringLiteral("Demo Chat"), 200ms);
    ChatEventStream stream = slow.streamChat({}, std::nullopt, QStringLiteral("Hello"));
    // Started arrives before the first delay, so the next read is the one that is caught waiting.
    EXPECT_EQ(runTask(stream.next()), std::optional<ChatStreamEvent>(ChatEvent::Started{}));
    CancellationSource stopReading;
    QTimer::singleShot(30, [&] { stopReading.cancel(); });
    // The empty result here means that this read was cancelled after 30 ms of a 200 ms delay, not
    // that the stream is over: the next read still gets the Failed event, and only the one after
    // that finds the end.
    EXPECT_EQ(runTask(stream.next(stopReading.token())), std::nullopt);
    EXPECT_EQ(runTask(stream.next()), std::optional<ChatStreamEvent>(ChatEvent::Failed{ChatError::streamCancelled()}));
    EXPECT_EQ(runTask(stream.next()), std::nullopt);
}

TEST(FakeLiveSummaryEngineTest, RotatesCannedTextsUntilStopped)
{
    FakeLiveSummaryEngine engine(10ms, QStringList{QStringLiteral("one"), QStringLiteral("two")});
    LiveSummarySegmentStream segments;
    LiveSummaryEventStream events = engine.start(segments, QUuid::createUuid());
    // The text of this segment must not turn up in the updates, which come from the rotation
    // alone.
    segments.send(LiveSummarySegment{0, 1, QStringLiteral("ignored")});
    // Read until the texts came round once (however slowly the machine
    // runs), then stop; the rest of the stream follows.
    std::vector<LiveSummaryStreamEvent> all;
    // Four reads cover Started, "one", "two" and "one" again, the shortest run that shows the
    // rotation wrapping round.
    for (int i = 0; i < 4; ++i) {
        const auto event = runTask(events.next());
        ASSERT_TRUE(event.has_value());
        all.push_back(*event);
    }
    runTask(engine.stop());
    for (auto &event : collect(events))
        all.push_back(std::move(event));
    // The four events read so far plus Stopped; more updates may have slipped in before the stop
    // took effect.
    ASSERT_GE(all.size(), 5u);
    EXPECT_EQ(all.front(), LiveSummaryStreamEvent(LiveSummaryEvent::Started{}));
    EXPECT_EQ(all.at(1),
              LiveSummaryStreamEvent(LiveSummaryEvent::Updated{QStringLiteral("one"), LiveSummaryCadence::timerFloor}));
    EXPECT_EQ(all.at(2),
              LiveSummaryStreamEvent(LiveSummaryEvent::Updated{QStringLiteral("two"), LiveSummaryCadence::timerFloor}));
    EXPECT_EQ(all.at(3), all.at(1));
    EXPECT_EQ(all.back(), LiveSummaryStreamEvent(LiveSummaryEvent::Stopped{}));

    runTask(engine.stop()); // idle: nothing happens
}

TEST(FakeLiveSummaryEngineTest, AnEmptyRotationUsesTheBuiltInOneAndASecondStartEndsTheFirst)
{
    FakeLiveSummaryEngine engine(10ms, QStringList{});
    LiveSummaryEventStream first = engine.start(LiveSummarySegmentStream(), QUuid::createUuid());
    // The first run has published its start and its first update (however
    // long a busy machine takes to fire the timer) before the second starts.
    std::vector<LiveSummaryStreamEvent> firstEvents;
    for (int read = 0; read < 2; ++read) {
        const auto event = runTask(first.next());
        ASSERT_TRUE(event);
        firstEvents.push_back(*event);
    }
    LiveSummaryEventStream second = engine.start(LiveSummarySegmentStream(), QUuid::createUuid());
    // The first stream is read to its end without a call to stop, which works because the second
    // start has closed it.
    for (auto &event : collect(first))
        firstEvents.push_back(std::move(event));
    EXPECT_EQ(std::get<LiveSummaryEvent::Updated>(firstEvents.at(1)).text,
              FakeLiveSummaryEngine::builtInRotation().at(0));
    EXPECT_FALSE(std::holds_alternative<LiveSummaryEvent::Stopped>(firstEvents.back()));
    runTask(engine.stop());
    // This run is stopped at once and may hold no update at all, so only its first and last events
    // are checked.
    const auto secondEvents = collect(second);
    EXPECT_EQ(secondEvents.front(), LiveSummaryStreamEvent(LiveSummaryEvent::Started{}));
    EXPECT_EQ(secondEvents.back(), LiveSummaryStreamEvent(LiveSummaryEvent::Stopped{}));
}

} // namespace
} // namespace Corvane
