/*
 * Checks the small pieces that transcription runs share: cleaning special tokens out of text,
 * assigning segments to takes, comparing events, and sending one run's events to several
 * consumers. The first two are pure functions tested with tables of named cases, where the name is
 * printed on failure. The broadcast tests depend on the order of subscribe, yield and finish,
 * since a consumer gets only what is sent while it is subscribed.
 */
#include "Transcription/SegmentBroadcastStream.h"
#include "Transcription/TakeAttribution.h"
#include "Transcription/TranscriptionEvent.h"
#include "Transcription/TranscriptionTextSanitizer.h"
#include "Transcription/Contracts/EventStreamReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Corvane;
using namespace Corvane::Testing;
using Kind = TranscriptionEvent::Kind;

TEST(TranscriptionTextSanitizer, StripsSpecialTokensOnlyWhenThereAreAny)
{
    struct Case
    {
        const char *name;
        QString input;
        QString expected;
    };
    // An opening "<|" is what switches the cleaning on. Without it the text comes back untouched,
    // double spaces included. With it runs of blanks shrink to one space and the ends are trimmed,
    // even if no token is complete, as in "<|broken text". A removed token leaves no space behind,
    // so "a<|0.50|>b" becomes "ab".
    const std::vector<Case> cases = {
        {"no token: spacing kept", QStringLiteral("  two  spaces\tand tab "),
         QStringLiteral("  two  spaces\tand tab ")},
        {"tokens around words", QStringLiteral("<|startoftranscript|> Hello\t\tworld <|endoftext|>"),
         QStringLiteral("Hello world")},
        {"only a token", QStringLiteral("<|endoftext|>"), QString()},
        {"opening without closing", QStringLiteral("  <|broken  \t text  "), QStringLiteral("<|broken text")},
        {"bar inside is kept", QStringLiteral("<|a|b|> x"), QStringLiteral("<|a|b|> x")},
        {"angle inside is kept", QStringLiteral("<|a>b|> x"), QStringLiteral("<|a>b|> x")},
        {"newlines are not blanks", QStringLiteral("<|0.00|>one\n\ntwo<|1.00|>\n"), QStringLiteral("one\n\ntwo")},
        {"timestamps between words", QStringLiteral("a<|0.50|>b"), QStringLiteral("ab")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TranscriptionTextSanitizer::strip(c.input), c.expected) << c.name;
}

TEST(TakeAttribution, AssignsSegmentsByMidpoint)
{
    using Segments = QList<SegmentInterval<int>>;
    using Takes = QList<TakeInterval<QString>>;
    const QString A = QStringLiteral("A"), B = QStringLiteral("B");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        const char *name;
        Segments segments;
        Takes takes;
        QHash<QString, QList<int>> expected;
    };
    // A segment is an id, a start and an end; a take is an id, a start and a duration, where 0
    // means open-ended. Segment 9 to 11 has its midpoint at 10, where take B begins, so B gets it.
    // With A open-ended from 0 and B from 10 to 15, midpoint 12 goes to B and midpoint 20 to A:
    // among the takes that cover a midpoint, the one starting last wins.
    const std::vector<Case> cases = {
        {"no segments", {}, {{A, 0, 10}}, {}},
        {"no takes", {{1, 0, 1}}, {}, {}},
        {"boundary goes to the later take", {{1, 9, 11}}, {{A, 0, 10}, {B, 10, 5}}, {{B, {1}}}},
        {"end of the last take is inclusive", {{1, 14, 16}}, {{A, 0, 10}, {B, 10, 5}}, {{B, {1}}}},
        {"beyond the last take is left out", {{1, 16, 18}}, {{A, 0, 10}, {B, 10, 5}}, {}},
        {"open-ended take keeps running", {{1, 19, 21}, {2, 11, 13}}, {{A, 0, 0}, {B, 10, 5}}, {{A, {1}}, {B, {2}}}},
        {"equal starts: the later given wins", {{1, 1, 2}}, {{A, 0, 10}, {B, 0, 10}}, {{B, {1}}}},
        {"unsorted takes, input order kept",
         {{3, 6, 7}, {1, 0, 1}, {2, 5, 6}},
         {{B, 5, 5}, {A, 0, 5}},
         {{A, {1}}, {B, {3, 2}}}},
        {"NaN never matches", {{1, nan, 1}}, {{A, 0, 0}}, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(attribute(c.segments, c.takes), c.expected) << c.name;
}

TEST(TranscriptionEvent, ComparesCasesAndPayloads)
{
    const TranscriptionSegmentDTO seg{0, 1, QStringLiteral("hi")};
    EXPECT_EQ(TranscriptionEvent::segmentEmitted(seg), TranscriptionEvent::segmentEmitted(seg));
    // Both events carry the same segment, so only the kind tells them apart.
    EXPECT_NE(TranscriptionEvent::segmentEmitted(seg), TranscriptionEvent::unconfirmedSegmentsUpdated({seg}));
    EXPECT_EQ(TranscriptionEvent::progress(0.5), TranscriptionEvent::progress(0.5));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // NaN is not equal to itself, so an event carrying it does not even equal one built the same
    // way.
    EXPECT_NE(TranscriptionEvent::progress(nan), TranscriptionEvent::progress(nan));
    EXPECT_TRUE(TranscriptionEvent::failed(QStringLiteral("x")).isTerminal());
    EXPECT_TRUE(TranscriptionEvent::completed({}).isTerminal());
    EXPECT_FALSE(TranscriptionEvent::started().isTerminal());
}

TEST(SegmentBroadcastStream, LateConsumersSeeOnlyLaterEventsAndFinishIsFinal)
{
    SegmentBroadcastStream broadcast;
    auto early = broadcast.subscribe();
    broadcast.yield(TranscriptionEvent::started());
    // Subscribing between two events: this consumer misses Started and gets only the progress of
    // 0.5.
    auto late = broadcast.subscribe();
    EXPECT_EQ(broadcast.consumerCount(), 2);
    broadcast.yield(TranscriptionEvent::progress(0.5));
    broadcast.finish();
    broadcast.finish(); // a second finish does nothing
    // Sent after the finish, so it must reach neither consumer.
    broadcast.yield(TranscriptionEvent::progress(1.0));

    // Events sent before the finish stay readable after it, and then the stream ends.
    EXPECT_EQ(kindsOf(readAll(early)), (QList<Kind>{Kind::Started, Kind::Progress}));
    EXPECT_EQ(readAll(late), (QList<TranscriptionEvent>{TranscriptionEvent::progress(0.5)}));
    // A subscription made after the finish gets a stream that has already ended and is not counted
    // as a consumer.
    EXPECT_TRUE(readAll(broadcast.subscribe()).isEmpty());
    EXPECT_EQ(broadcast.consumerCount(), 0);
}

TEST(SegmentBroadcastStream, AConsumerThatDropsItsStreamIsRemoved)
{
    SegmentBroadcastStream broadcast;
    auto kept = broadcast.subscribe();
    {
        // Leaving the block destroys this stream. The count must fall to 1 at once, without
        // waiting for the next yield to notice.
        auto dropped = broadcast.subscribe();
        EXPECT_EQ(broadcast.consumerCount(), 2);
    }
    EXPECT_EQ(broadcast.consumerCount(), 1);
    broadcast.yield(TranscriptionEvent::started());
    broadcast.finish();
    // The remaining consumer still gets its event after the other one has gone.
    EXPECT_EQ(readAll(kept).size(), 1);
}
