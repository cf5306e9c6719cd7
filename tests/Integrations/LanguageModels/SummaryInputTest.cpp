/*
 * Checks the step that turns a stored transcript into the plain input for a summary. Segments come
 * out by start time with their text and speaker name, and the speakers' names are listed by name
 * without regard to case. The test builds a transcript deliberately out of order, converts it once
 * and compares the fields, then repeats the conversion on a default transcript.
 */
#include "Integrations/LanguageModels/Contracts/SummaryInput.h"
#include "Models/Segment.h"
#include "Models/Speaker.h"
#include "Models/Transcript.h"

#include <gtest/gtest.h>

namespace Corvane {
namespace {

TEST(SummaryInputTest, SegmentsByTimeSpeakersByName)
{
    auto bob = Speaker::make(QUuid::createUuid(), QStringLiteral("Bob"));
    auto alice = Speaker::make(QUuid::createUuid(), QStringLiteral("alice"));
    auto otherBob = Speaker::make(QUuid::createUuid(), QStringLiteral("bob"));
    const auto segment = [](double start, const char *text, std::shared_ptr<Speaker> speaker, bool ignored = false) {
        return Segment::make(QUuid::createUuid(), start, start + 1, QString::fromUtf8(text), false, false, ignored,
                             nullptr, std::move(speaker));
    };
    // The relation's own order: Bob speaks first, then alice, then another "bob".
    auto transcript = Transcript::make(QUuid::createUuid(), QDateTime::currentDateTimeUtc(), QStringLiteral("de"));
    // Starts are given as 5, 1, 5, 0 and must come back as 0, 1, 5, 5. The two segments at 5 are a
    // tie, which shows that equal starts keep the order given here: "late" stays ahead of "same
    // start".
    transcript->setSegments({segment(5, "late", bob), segment(1, "early", alice), segment(5, "same start", nullptr),
                             segment(0, "", otherBob, /*ignored=*/true)});

    const SummaryInput input = summaryInput(*transcript);
    EXPECT_EQ(input.transcriptID, transcript->id());
    EXPECT_EQ(input.language, QStringLiteral("de"));
    // Equal names compare equal regardless of case and keep their first-met order.
    EXPECT_EQ(input.speakerNames, (QStringList{QStringLiteral("alice"), QStringLiteral("Bob"), QStringLiteral("bob")}));
    ASSERT_EQ(input.segments.size(), 4);
    EXPECT_EQ(input.segments[0], (SegmentInput{0, 1, QString(), QStringLiteral("bob")})); // ignored and empty: kept
    EXPECT_EQ(input.segments[1].text, QStringLiteral("early"));
    EXPECT_EQ(input.segments[2], (SegmentInput{5, 6, QStringLiteral("late"), QStringLiteral("Bob")}));
    EXPECT_EQ(input.segments[3], (SegmentInput{5, 6, QStringLiteral("same start"), std::nullopt}));

    // A transcript without segments converts to empty lists instead of failing.
    const SummaryInput empty = summaryInput(*Transcript::make());
    EXPECT_TRUE(empty.segments.isEmpty());
    EXPECT_TRUE(empty.speakerNames.isEmpty());
}

} // namespace
} // namespace Corvane
