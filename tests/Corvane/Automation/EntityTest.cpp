// The snapshots automation hands out and how they are found: titles and
// their fallbacks, the preview, meeting times, and the query rules (trash,
// text matching on what the entity shows, caps, meeting order).
#include "Corvane/Automation/EntityQueries.h"
#include "Corvane/Automation/EntityText.h"

#include "AutomationFixture.h"

#include "Models/Meeting.h"

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

TEST(TranscriptEntity, PreviewSkipsIgnoredSegmentsInTimeOrderAndCutsAtTwoHundredCharacters)
{
    AutomationFixture fixture;
    auto transcript = fixture.addTranscript(QString(), {});
    // Stores a one-second segment and returns it. setSegments below replaces the transcript's
    // whole list, so each case starts from only the segments it names.
    const auto at = [&](double start, const QString &text, bool ignored = false) {
        auto segment = Segment::make(QUuid::createUuid(), start, start + 1, text, false, false, ignored);
        fixture.context().insert(segment);
        return segment;
    };
    // Given as 5, 1, 3 seconds with the one at 3 ignored: sorting by start and skipping it leaves
    // "one five".
    transcript->setSegments({at(5, "five"), at(1, "one"), at(3, "three", true)});
    EXPECT_EQ(TranscriptEntity::previewBody(*transcript), QStringLiteral("one five"));

    const QString accented = QStringLiteral("e\u0301"); // one character, two code units
    // The limit from both sides: 200 characters stay as they are, while 201 become 200 plus an
    // ellipsis. The accented case is 402 code units long and keeps 400 of them, so the cut counts
    // whole characters and never separates a letter from its accent.
    const struct
    {
        QString text;
        QString preview;
    } cases[] = {
        {QString(200, QLatin1Char('a')), QString(200, QLatin1Char('a'))},
        {QString(201, QLatin1Char('a')), QString(200, QLatin1Char('a')) + QChar(0x2026)},
        {accented.repeated(201), accented.repeated(200) + QChar(0x2026)},
    };
    for (const auto &example : cases) {
        transcript->setSegments({at(0, example.text)});
        EXPECT_EQ(TranscriptEntity::previewBody(*transcript), example.preview);
    }
    // With nothing but ignored segments the preview is empty. QString compares null and empty as
    // equal, so either satisfies this.
    transcript->setSegments({at(0, "hidden", true)});
    EXPECT_EQ(TranscriptEntity::previewBody(*transcript), QString());
}

TEST(TranscriptEntity, TitleFallsBackToTheCreationDateAndDurationToZero)
{
    AutomationFixture fixture;
    const QDateTime created(QDate(2024, 3, 5), QTime(14, 30), Qt::UTC);
    const auto untitled = TranscriptEntity::from(*fixture.addTranscript(QString(), {"x"}, created));
    // The expected title goes through the same formatter, so the test doesn't depend on how the
    // date is written.
    EXPECT_EQ(untitled.title, EntityText::formattedDate(created));
    // Zero here, against 12.5 for the titled transcript below: a missing duration is reported as
    // 0.0.
    EXPECT_EQ(TranscriptEntity::from(*fixture.addTranscript(std::nullopt, {"x"}, created)).durationSeconds, 0.0);
    const auto titled = TranscriptEntity::from(*fixture.addTranscript(QStringLiteral("Call"), {"x"}, created));
    EXPECT_EQ(titled.title, QStringLiteral("Call"));
    EXPECT_EQ(titled.durationSeconds, 12.5);
}

TEST(MeetingEntity, TitleAndStartFallBackInTheirOwnOrder)
{
    const QDateTime scheduled(QDate(2024, 1, 1), QTime(9, 0), Qt::UTC);
    const QDateTime started = scheduled.addSecs(300);
    // Passed in rather than read from the clock, and ten days away from the other times, so a
    // title that falls back to it can't be confused with one made from them.
    const QDateTime now = scheduled.addDays(10);

    // The title is made from the scheduled time, 9:00, while the start prefers the actual one,
    // 9:05.
    const auto both = MeetingEntity::from(*Meeting::make(QUuid::createUuid(), QString(), scheduled, started), now);
    EXPECT_EQ(both.title, EntityText::formattedDate(scheduled));
    EXPECT_EQ(both.startedAt, started);

    // Only the end is known. The start falls back to it, which makes the duration zero, but the
    // title does not use it and takes the current time.
    const auto endOnly = MeetingEntity::from(
        *Meeting::make(QUuid::createUuid(), QString(), std::nullopt, std::nullopt, started), now);
    EXPECT_EQ(endOnly.startedAt, started);
    EXPECT_EQ(endOnly.title, EntityText::formattedDate(now));
    EXPECT_EQ(endOnly.durationSeconds, 0.0);

    // Starting at 9:05 and ending at 9:00 would give -300 seconds; the duration is held at zero.
    // With the two times swapped, the next case gives 300.
    const auto backwards = MeetingEntity::from(
        *Meeting::make(QUuid::createUuid(), QStringLiteral("Sync"), std::nullopt, started, scheduled), now);
    EXPECT_EQ(backwards.durationSeconds, 0.0);
    const auto timed = MeetingEntity::from(
        *Meeting::make(QUuid::createUuid(), QStringLiteral("Sync"), std::nullopt, scheduled, started), now);
    EXPECT_EQ(timed.durationSeconds, 300.0);
}

TEST(EntityQueries, LeaveTheTrashOutAndMatchWhatTheEntityShows)
{
    AutomationFixture fixture;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const auto live = fixture.addTranscript(QStringLiteral("Budget review"), {QStringLiteral("numbers")}, now);
    const auto trashed = fixture.addTranscript(QStringLiteral("Budget draft"), {QStringLiteral("old")}, now, true);
    // The word begins at character 212, beyond the 200 that the preview shows, so the search for
    // it below must find nothing.
    fixture.addTranscript(QStringLiteral("Long"), {QString(210, QLatin1Char('z')) + QStringLiteral(" needle")}, now);
    const EntityQueries queries(fixture.context());

    EXPECT_EQ(queries.transcript(trashed->id()), nullptr);
    // Of three ids, the trashed and the unknown one are skipped without a placeholder or an error.
    EXPECT_EQ(queries.transcripts({live->id(), trashed->id(), QUuid::createUuid()}).size(), 1u);
    // Matching ignores case. Both Budget transcripts fit the text, so the single result also shows
    // that the trash is left out.
    const auto matches = queries.matchingTranscripts(QStringLiteral("BUDGET"));
    ASSERT_EQ(matches.size(), 1u);
    EXPECT_EQ(matches[0].id, live->id());
    EXPECT_TRUE(queries.matchingTranscripts(QStringLiteral("needle")).empty()) << "past the preview";
    // Empty text filters nothing and returns both live transcripts; for meetings it returns none.
    EXPECT_EQ(queries.matchingTranscripts(QString()).size(), 2u);
    EXPECT_EQ(queries.suggestedRecordings().size(), 2u);
    // A recording can't be reached by its id either once its transcript is in the trash.
    EXPECT_TRUE(queries.recordings({trashed->recording()->id()}).empty());
}

// A translated copy is read through its source: no query lists it, however
// new it is, and its text is not found as a transcript of its own.
TEST(EntityQueries, LeaveTranslationsOut)
{
    AutomationFixture fixture;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const auto source = fixture.addTranscript(QStringLiteral("Budget review"), {QStringLiteral("numbers")}, now);
    // Sixty seconds newer than its source, so it would be the newest transcript if translations
    // were counted.
    const auto copy = fixture.addTranscript(std::nullopt, {QStringLiteral("les chiffres")}, now.addSecs(60));
    copy->setParentTranscriptID(source->id());
    fixture.context().save();
    const EntityQueries queries(fixture.context());

    ASSERT_NE(queries.newestTranscript(), nullptr);
    EXPECT_EQ(queries.newestTranscript()->id(), source->id());
    EXPECT_EQ(queries.transcript(copy->id()), nullptr);
    EXPECT_EQ(queries.transcripts({source->id(), copy->id()}).size(), 1u);
    EXPECT_EQ(queries.suggestedTranscripts().size(), 1u);
    EXPECT_TRUE(queries.matchingTranscripts(QStringLiteral("chiffres")).empty());
}

TEST(EntityQueries, CapMatchesAtTwentyNewestFirst)
{
    AutomationFixture fixture;
    const QDateTime start = QDateTime::currentDateTimeUtc().addDays(-1);
    // Created one second apart, so number 24 is the newest. A cap of 20 keeps 24 down to 5 and
    // drops 4 to 0. Suggestions stop earlier, at 10.
    for (int i = 0; i < 25; ++i)
        fixture.addTranscript(QStringLiteral("Standup %1").arg(i), {QStringLiteral("x")}, start.addSecs(i));
    const EntityQueries queries(fixture.context());
    const auto recordings = queries.matchingRecordings(QStringLiteral("standup"));
    ASSERT_EQ(recordings.size(), 20u);
    EXPECT_EQ(recordings.front().title, QStringLiteral("Standup 24"));
    EXPECT_EQ(recordings.back().title, QStringLiteral("Standup 5"));
    EXPECT_EQ(queries.matchingTranscripts(QStringLiteral("standup")).size(), 20u);
    EXPECT_EQ(queries.suggestedTranscripts().size(), 10u);
}

TEST(EntityQueries, MeetingsComeByStartElseScheduleWithUndatedOnesLast)
{
    AutomationFixture fixture;
    const QDateTime base(QDate(2024, 6, 1), QTime(8, 0), Qt::UTC);
    const auto add = [&](const QString &title, std::optional<QDateTime> scheduled, std::optional<QDateTime> started) {
        auto meeting = Meeting::make(QUuid::createUuid(), title, scheduled, started);
        fixture.context().insert(meeting);
        return meeting;
    };
    add(QStringLiteral("Plan undated"), std::nullopt, std::nullopt);
    add(QStringLiteral("Plan scheduled"), base.addDays(2), std::nullopt);
    // Ordered by its start on day 1, not its schedule on day 0, and so after the meeting scheduled
    // for day 2. The undated one has neither time and goes last.
    add(QStringLiteral("Plan started"), base, base.addDays(1));
    // Has no title, so "PLAN" does not match it: three results there, but four among the
    // suggestions.
    add(QString(), base.addDays(3), std::nullopt);
    fixture.context().save();
    const EntityQueries queries(fixture.context());

    const auto matches = queries.matchingMeetings(QStringLiteral("PLAN"));
    ASSERT_EQ(matches.size(), 3u);
    EXPECT_EQ(matches[0].title, QStringLiteral("Plan scheduled"));
    EXPECT_EQ(matches[1].title, QStringLiteral("Plan started"));
    EXPECT_EQ(matches[2].title, QStringLiteral("Plan undated"));
    EXPECT_TRUE(queries.matchingMeetings(QString()).empty());
    const auto suggested = queries.suggestedMeetings();
    ASSERT_EQ(suggested.size(), 4u);
    EXPECT_EQ(suggested.back().title, QStringLiteral("Plan undated"));
}
