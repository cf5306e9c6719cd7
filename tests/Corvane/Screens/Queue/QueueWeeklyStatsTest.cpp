// This week's numbers over a real SQLite file: nothing made this week gives
// no rows; words split at spaces only; voices are distinct speakers (a
// segment without one is skipped); a transcript without a recording adds no
// time; counts carry the locale's grouping. The week starts at midnight of
// the locale's first day, and the captured time rounds to whole minutes.
#include "Corvane/Screens/Queue/QueueWeeklyStats.h"
#include "Models/Recording.h"
#include "Models/Segment.h"
#include "Models/Speaker.h"
#include "Models/Transcript.h"
#include "Persistence/CorvaneMigrationPlan.h"
#include "Persistence/ModelContainerFactory.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"

#include "support/TempDir.h"
#include "support/Screens/ScreenFixture.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

// Fixed, so that the comma in "1,234" and the Sunday start do not depend on the machine's own
// locale.
const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);

// A week that starts on Sunday 13 December 2026, local time.
const QDateTime kWeekStart(QDate(2026, 12, 13), QTime(0, 0));

struct SpokenSegment
{
    QString text;
    int speaker = -1; // index into the speakers; -1: nobody
};

// One transcript to store. Without `recordingSeconds` it gets no recording at all, which is not
// the same as a recording of zero seconds.
struct Made
{
    int secondsIntoWeek = 3600; // negative: before the week
    std::optional<double> recordingSeconds;
    std::vector<SpokenSegment> segments;
};

class QueueWeeklyStatsStore : public ::testing::Test
{
protected:
    // The row labels are compared as English words, so the texts have to be English whatever the
    // machine speaks.
    void SetUp() override { useEnglishTexts(); }

    // Stores the transcripts, with two speakers to point at, in a new file
    // `name`; the page's context over that file.
    ModelContext &store(const QString &name, const std::vector<Made> &transcripts)
    {
        const QString path = dir.filePath(name + QStringLiteral(".sqlite"));
        // The writer lives only for this call. The numbers are later read through a second
        // container over the same file, so they come from what was saved and not from objects
        // still held in memory.
        ModelContainer writer(ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
                              ModelConfiguration::file(path));
        ModelContext &context = writer.mainContext();
        const std::vector<std::shared_ptr<Speaker>> speakers{Speaker::make(QUuid::createUuid(), "Ada"),
                                                             Speaker::make(QUuid::createUuid(), "Grace")};
        for (const auto &speaker : speakers)
            context.insert(speaker);
        for (const Made &made : transcripts) {
            auto transcript = Transcript::make(QUuid::createUuid(), kWeekStart.addSecs(made.secondsIntoWeek));
            context.insert(transcript);
            if (made.recordingSeconds) {
                auto recording = Recording::make(QUuid::createUuid(), transcript->createdAt(), *made.recordingSeconds);
                context.insert(recording);
                transcript->setRecording(recording);
            }
            std::vector<std::shared_ptr<Segment>> segments;
            for (const SpokenSegment &said : made.segments) {
                auto segment = Segment::make(QUuid::createUuid(), 0, 1, said.text);
                context.insert(segment);
                // A negative index leaves the segment without a speaker; an index past the two
                // speakers throws from `at()` instead of reading beyond the vector.
                if (said.speaker >= 0)
                    segment->setSpeaker(speakers.at(size_t(said.speaker)));
                segments.push_back(segment);
            }
            transcript->setSegments(segments);
        }
        // Has to come before the reader opens the file, or the reader would find none of these
        // rows.
        context.save();
        // Kept in the fixture because the returned context belongs to it. The next call replaces
        // the reader, so a context from an earlier call must not be used after that.
        reader = std::make_unique<ModelContainer>(ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
                                                  ModelConfiguration::file(path));
        return reader->mainContext();
    }

    // Declared before the reader and so destroyed after it: the container is gone before the
    // directory that holds its file.
    TempDir dir;
    std::unique_ptr<ModelContainer> reader;
};

} // namespace

TEST_F(QueueWeeklyStatsStore, CountsTheTranscriptsOfThisWeek)
{
    struct Case
    {
        const char *name;
        std::vector<Made> transcripts;
        // captured, words, voices; none: no rows at all
        std::optional<std::array<const char *, 3>> expected;
    };
    // The space after the last word must not count as one more: the expected number is exactly
    // 1,234.
    const QString thousandWords = QStringLiteral("word ").repeated(1234);
    // In the words case the five texts give 3 + 0 + 1 + 2 + 0 = 6: a double space makes no empty
    // word, and line breaks and tabs join what they stand between. With two speakers the words are
    // 2 + 1 + 1 + 1 = 5, the unassigned segment's included, while Ada, heard in two transcripts,
    // is one voice. 3570 seconds are 59.5 minutes and round up to the full hour; last week's 600
    // seconds would have made it 1h 10m.
    const std::vector<Case> cases{
        {"nothing stored", {}, std::nullopt},
        {"only last week's", {{-1, 2700.0, {{"said last week", 0}}}}, std::nullopt},
        {"from the week's first second", {{0, std::nullopt, {}}}, std::array{"0m", "0", "0"}},
        {"words split at spaces only",
         {{60, 2700.0, {{"one  two three"}, {""}, {"line\nbreaks\nonly"}, {"tab\tjoined word"}, {"   "}}}},
         std::array{"45m", "6", "0"}},
        {"two speakers and an unassigned segment",
         {{60, std::nullopt, {{"hello there", 0}, {"hi", 1}, {"nobody", -1}}}, {120, std::nullopt, {{"again", 0}}}},
         std::array{"0m", "5", "2"}},
        {"a transcript without a recording adds no time; last week's none",
         {{60, 3570.0, {}}, {120, std::nullopt, {}}, {-60, 600.0, {}}},
         std::array{"1h 00m", "0", "0"}},
        {"counts with the locale's grouping", {{60, 7500.0, {{thousandWords, 1}}}}, std::array{"2h 05m", "1,234", "1"}},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        // The row's position in the vector names its file, so no case sees another's transcripts.
        // This needs `row` to be a reference into `cases`; a copy would have an unrelated address.
        ModelContext &context = store(QString::number(&row - cases.data()), row.transcripts);
        const auto rows = QueueWeeklyStats::rows(context, kWeekStart, kEnglish);
        // No rows and rows of zeros are different answers: an empty transcript made this week
        // still gives "0m", "0" and "0".
        if (!row.expected) {
            EXPECT_TRUE(rows.empty());
            continue;
        }
        // Stops the test here, since the lines below index three rows.
        ASSERT_EQ(rows.size(), 3u);
        EXPECT_EQ(rows[0].label, QStringLiteral("Captured"));
        EXPECT_EQ(rows[1].label, QStringLiteral("Words"));
        EXPECT_EQ(rows[2].label, QStringLiteral("Voices"));
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(rows[i].value, QString::fromUtf8((*row.expected)[i])) << rows[i].label.toStdString();
    }
}

TEST(QueueWeeklyStats, FormatsCapturedTimeInWholeMinutes)
{
    // Rounding comes before the split into hours: 3569 seconds are 59.48 minutes and stay "59m",
    // while 3570 are 59.5, become 60 and must read "1h 00m", not "60m". Minutes after an hour take
    // two digits. Negative and NaN lengths give "0m"; NaN needs its own care because converting it
    // to an integer is undefined.
    const std::vector<std::pair<double, const char *>> cases{
        {0, "0m"},       {89.9, "1m"},         {2700, "45m"},        {3569, "59m"},
        {3570, "1h 00m"}, {3600, "1h 00m"},    {7500, "2h 05m"},     {-30, "0m"},
        {std::numeric_limits<double>::quiet_NaN(), "0m"},
    };
    for (const auto &[seconds, text] : cases)
        EXPECT_EQ(QueueWeeklyStats::formatCaptured(seconds), QString::fromLatin1(text)) << seconds;
}

TEST(QueueWeeklyStats, TheWeekStartsAtMidnightOfTheLocalesFirstDay)
{
    const QLocale german(QLocale::German, QLocale::Germany);
    struct Case
    {
        QDateTime now;
        // A reference, so both locales have to outlive the table; `german` is declared above it
        // for that.
        const QLocale &locale;
        QDate start;
    };
    // From Wednesday the 16th it is three days back to Sunday the 13th, but two to Monday the
    // 14th. On Sunday the 20th the English week begins that same day, while the German one began
    // six days earlier.
    const std::vector<Case> cases{
        {QDateTime(QDate(2026, 12, 16), QTime(15, 0)), kEnglish, QDate(2026, 12, 13)}, // Wednesday, weeks from Sunday
        {QDateTime(QDate(2026, 12, 16), QTime(15, 0)), german, QDate(2026, 12, 14)},   // weeks from Monday
        {QDateTime(QDate(2026, 12, 20), QTime(0, 0)), kEnglish, QDate(2026, 12, 20)},  // Sunday's first moment
        {QDateTime(QDate(2026, 12, 20), QTime(23, 59)), german, QDate(2026, 12, 14)},  // Sunday ends a German week
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.now.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(QueueWeeklyStats::weekStart(row.now, row.locale), QDateTime(row.start, QTime(0, 0)));
    }
    // An invalid time gives an invalid start instead of some made-up week.
    EXPECT_FALSE(QueueWeeklyStats::weekStart(QDateTime(), kEnglish).isValid());
}
