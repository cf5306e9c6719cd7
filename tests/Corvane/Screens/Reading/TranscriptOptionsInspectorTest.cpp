// The transcript page's tabs and options over a transcript in an SQLite
// library file: which tabs are offered (a video tab only for a recording
// with a video), the text size kept in whole points within 11…22, the two
// display switches and compact rows (shared with every transcript page
// through "transcript.compactMode"), the find-and-replace audit rows in
// stored order (none for an absent or empty log), the start-offset text,
// and a favourite picked in the inspector moving the playhead and asking
// the body to scroll to its row.
#include "Corvane/Screens/Reading/TranscriptDisplayOptions.h"
#include "Corvane/Screens/Reading/TranscriptReadingViewModel.h"
#include "Models/FindReplaceApplication.h"
#include "Models/Segment.h"
#include "Persistence/CorvaneMigrationPlan.h"
#include "Persistence/ModelContainerFactory.h"
#include "Platform/Bookmark.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/TextFormat.h"
#include "Platform/UserDefaults.h"

#include "support/Screens/ReadingSeed.h"
#include "support/Screens/ScreenFixture.h"
#include "support/TempDir.h"
#include "support/TestUserDefaults.h"
#include "support/ViewModelTesting.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <limits>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

using Tab = TranscriptReadingViewModel::TranscriptTab;

class TranscriptOptions : public ::testing::Test
{
protected:
    void SetUp() override
    {
        useEnglishTexts();
        seed = addReadingTranscript(container.mainContext());
    }

    // Saves before building the page, so a change made to the seed just before the call is what
    // the page loads. Each call gives an independent page over the same container and the same
    // defaults, which the compact rows test relies on.
    std::unique_ptr<TranscriptReadingViewModel> open()
    {
        container.mainContext().save();
        auto page = std::make_unique<TranscriptReadingViewModel>(container.mainContext(), *defaults,
                                                                 seed.transcript->persistentModelID());
        EXPECT_TRUE(settle(*page));
        return page;
    }

    // Has to come before container, whose initialiser takes the file path from it.
    TempDir dir;
    ModelContainer container{ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
                             ModelConfiguration::file(dir.filePath(QStringLiteral("Corvane.sqlite")))};
    TestUserDefaults defaults;
    ReadingSeed seed;
};

// Builds one log entry with a new id and a fixed time. Two entries for the same rule thus differ
// in id even when their pattern and replacement are equal.
FindReplaceApplication applied(const QString &pattern, const QString &replacement, qint64 matches)
{
    return {QUuid::createUuid(), pattern, replacement,
            QDateTime(QDate(2026, 3, 14), QTime(9, 26)), matches};
}

} // namespace

TEST_F(TranscriptOptions, OffersTheTranscriptAndTheVideoOnlyWhenTheRecordingHasOne)
{
    struct Case
    {
        const char *name;
        bool video;
        QList<int> tabs;
    };
    const Case cases[] = {
        {"no video", false, {int(Tab::Transcript)}},
        {"a video", true, {int(Tab::Transcript), int(Tab::Video)}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The file exists but its content is no video, so the tab depends on the recording having
        // a video file set, not on the file being playable.
        seed.recording->setVideoFileURL(c.video ? std::optional(Bookmark::make(dir.writeFile(
                                                      QStringLiteral("talk.mp4"), "not really a video")))
                                                : std::nullopt);
        const auto page = open();
        EXPECT_EQ(page->availableTabs(), c.tabs);
        // A tab that is not offered is never selected.
        QSignalSpy changed(page.get(), &TranscriptReadingViewModel::selectedTabChanged);
        // Chat is not among this page's tabs, so the request has to leave the selection alone and
        // send no signal.
        page->setSelectedTab(Tab::Chat);
        EXPECT_EQ(page->selectedTab(), Tab::Transcript);
        page->setSelectedTab(Tab::Video);
        EXPECT_EQ(page->selectedTab(), c.video ? Tab::Video : Tab::Transcript);
        // With a video, two requests give one signal, for the accepted one. Without a video both
        // are refused and there is none.
        EXPECT_EQ(changed.count(), c.video ? 1 : 0);
    }
}

TEST(TranscriptTabs, TheDemoPageOffersItsAITabsAndTranslationInOrder)
{
    // This page comes from the screen fixture and its own store, not from the TranscriptOptions
    // fixture, whose pages offer no AI tabs.
    ScreenFixture fixture;
    ModelContext &context = fixture.store().mainContext();
    const ReadingSeed seed = addReadingTranscript(context);
    context.save();
    auto *page = fixture.makeViewModel<TranscriptReadingViewModel>(QStringLiteral("transcript"),
                                                                   seed.transcript->persistentModelID());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(settle(*page));
    EXPECT_EQ(page->availableTabs(), (QList<int>{int(Tab::Transcript), int(Tab::Highlights), int(Tab::ActionItems),
                                                 int(Tab::Chat), int(Tab::Translation)}));
    QSignalSpy changed(page, &TranscriptReadingViewModel::selectedTabChanged);
    page->setSelectedTab(Tab::Highlights);
    // Selecting the current tab again must not signal, so two calls count as one change.
    page->setSelectedTab(Tab::Highlights);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_NE(page->summary(), nullptr);
}

TEST_F(TranscriptOptions, TheTextSizeMovesInWholePointsWithinItsBounds)
{
    // One page serves all the cases below, so each case starts from the size the one before it
    // left.
    const auto page = open();
    TranscriptDisplayOptions &options = *page->options();
    EXPECT_EQ(options.fontSize(), 14);
    EXPECT_TRUE(options.showsTimestamps());
    EXPECT_TRUE(options.showsSpeakers());
    EXPECT_TRUE(options.isInspectorVisible());

    struct Case
    {
        double asked;
        double shown;
        int signals;
    };
    // The order matters, as the signal counts depend on the previous size. 16.6 rounds to 17 and
    // signals; 17.4 also rounds to 17, so nothing changes. 10 is raised to 11, and -3 then stays
    // there silently. Not-a-number leaves the 22 already set, and 11.5 rounds up to 12.
    const Case cases[] = {
        {14, 14, 0},
        {16.6, 17, 1},
        {17.4, 17, 0},
        {10, 11, 1},
        {-3, 11, 0},
        {22, 22, 1},
        {40, 22, 0},
        {std::numeric_limits<double>::quiet_NaN(), 22, 0},
        {std::numeric_limits<double>::infinity(), 22, 0},
        {11.5, 12, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.asked);
        // Made anew for each case, so it counts that case's signals alone.
        QSignalSpy changed(&options, &TranscriptDisplayOptions::fontSizeChanged);
        options.setFontSize(c.asked);
        EXPECT_EQ(options.fontSize(), c.shown);
        EXPECT_EQ(changed.count(), c.signals);
    }
}

TEST_F(TranscriptOptions, TheSwitchesSignalOnlyChangesAndCompactRowsAreShared)
{
    const auto page = open();
    TranscriptDisplayOptions &options = *page->options();
    QSignalSpy timestamps(&options, &TranscriptDisplayOptions::showsTimestampsChanged);
    QSignalSpy speakers(&options, &TranscriptDisplayOptions::showsSpeakersChanged);
    QSignalSpy inspector(&options, &TranscriptDisplayOptions::inspectorVisibleChanged);
    // Timestamps are on to begin with, so this call changes nothing. Of the three calls, the first
    // one to pass false gives the single signal.
    options.setShowsTimestamps(true);
    options.setShowsTimestamps(false);
    options.setShowsTimestamps(false);
    options.setShowsSpeakers(false);
    options.setInspectorVisible(false);
    options.setInspectorVisible(false);
    EXPECT_EQ(timestamps.count(), 1);
    EXPECT_EQ(speakers.count(), 1);
    EXPECT_EQ(inspector.count(), 1);
    EXPECT_FALSE(options.showsTimestamps());
    EXPECT_FALSE(options.showsSpeakers());
    EXPECT_FALSE(options.isInspectorVisible());

    // Display options are the page's own: a second page starts afresh, but
    // compact rows are one stored setting that both follow.
    const auto other = open();
    EXPECT_TRUE(other->options()->showsTimestamps());
    EXPECT_TRUE(other->options()->isInspectorVisible());
    EXPECT_FALSE(other->options()->compactMode());
    // Listens on the second page while the first is switched, so the one signal shows that the
    // change reaches a page that did not make it. Setting it again adds none.
    QSignalSpy compact(other->options(), &TranscriptDisplayOptions::compactModeChanged);
    options.setCompactMode(true);
    options.setCompactMode(true);
    // The key is read with false as its default, so true can only come from a stored value.
    EXPECT_TRUE(defaults->value(SettingKey<bool>{"transcript.compactMode", false}));
    EXPECT_TRUE(other->options()->compactMode());
    EXPECT_EQ(compact.count(), 1);
}

TEST_F(TranscriptOptions, TheAuditShowsEachRuleApplicationInStoredOrder)
{
    struct Case
    {
        const char *name;
        std::optional<std::vector<FindReplaceApplication>> log;
        QStringList patterns;
        QString countText;
    };
    // An absent log and an empty one are stored differently but have to look the same. One row
    // takes the singular text. In the last case the matches add up to 1213, yet the count text
    // says 3.
    const Case cases[] = {
        {"absent", std::nullopt, {}, QStringLiteral("0 rules applied")},
        {"empty", std::vector<FindReplaceApplication>{}, {}, QStringLiteral("0 rules applied")},
        {"one", std::vector{applied(QStringLiteral("teh"), QStringLiteral("the"), 3)}, {QStringLiteral("teh")},
         QStringLiteral("1 rule applied")},
        // A rule that fired twice is two rows; the count is of rows, not matches.
        {"three",
         std::vector{applied(QStringLiteral("gonna"), QStringLiteral("going to"), 12),
                     applied(QStringLiteral("teh"), QStringLiteral("the"), 1),
                     applied(QStringLiteral("gonna"), QStringLiteral("going to"), 1200)},
         {QStringLiteral("gonna"), QStringLiteral("teh"), QStringLiteral("gonna")},
         QStringLiteral("3 rules applied")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        seed.transcript->setFindReplaceAuditLog(c.log);
        const auto page = open();
        RowListModel &rows = *page->options()->auditLog();
        QStringList patterns;
        // Reads the patterns row by row, so the comparison covers their order and repeats as well
        // as their number.
        for (int row = 0; row < rows.count(); ++row)
            patterns << rows.value(row, "pattern").toString();
        EXPECT_EQ(patterns, c.patterns);
        EXPECT_EQ(page->options()->auditCountText(), c.countText);
        // Only the last case has three rows, and it has a log, so c.log can be dereferenced below.
        // Another case with three rows would have to meet the same expectations.
        if (rows.count() == 3) {
            EXPECT_EQ(rows.value(0, "replacement").toString(), QStringLiteral("going to"));
            // The cell holds text already formatted for the default locale, so the expected value
            // is formatted the same way instead of being written out with a fixed separator.
            EXPECT_EQ(rows.value(2, "matchCount").toString(), QLocale().toString(qint64(1200)));
            EXPECT_EQ(rows.value(0, "appliedAt").toString(),
                      TranscriptDisplayOptions::appliedAtText(c.log->front().appliedAt));
        }
    }
    // (Newer locale data puts a narrow space before AM.)
    EXPECT_EQ(TranscriptDisplayOptions::appliedAtText(QDateTime(QDate(2026, 3, 14), QTime(9, 26)),
                                                      QLocale(QLocale::English, QLocale::UnitedStates))
                  .replace(QChar(0x202F), u' '),
              QStringLiteral("Mar 14, 2026 9:26 AM"));
    // An invalid time gives empty text.
    EXPECT_EQ(TranscriptDisplayOptions::appliedAtText(QDateTime()), QString());
}

TEST(TranscriptOffsetText, SignsWholeSecondsAndTwoDecimals)
{
    // Passed explicitly, so the grouping and the decimal sign do not depend on the machine's
    // locale.
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    struct Case
    {
        double seconds;
        const char *text;
    };
    // Whole seconds have no decimals and other values have two, so 0.001 shows as +0.00s and keeps
    // its sign, while zero and negative zero have none. The double nearest 1.255 lies slightly
    // below it, hence 1.25. 1e20 is whole but larger than a 64-bit integer can hold, and is
    // expected with decimals. Values that are not finite read as 0s.
    const Case cases[] = {
        {0, "0s"},
        {-0.0, "0s"},
        {90, "+90s"},
        {-2, "-2s"},
        {1.5, "+1.50s"},
        {-1.255, "-1.25s"},
        {3600, "+3,600s"},
        {-86400, "-86,400s"},
        {0.001, "+0.00s"},
        {1e20, "+100,000,000,000,000,000,000.00s"},
        {std::numeric_limits<double>::quiet_NaN(), "0s"},
        {std::numeric_limits<double>::infinity(), "0s"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(TranscriptDisplayOptions::formattedOffset(c.seconds, english), QString::fromUtf8(c.text));
    }
    // Another locale's grouping and decimal sign.
    EXPECT_EQ(TranscriptDisplayOptions::formattedOffset(3600.5, QLocale(QLocale::German, QLocale::Germany)),
              QStringLiteral("+3.600,50s"));
}

TEST_F(TranscriptOptions, AFavouritePickedMovesThePlayheadThenAsksTheBodyToScroll)
{
    // Set before open(), which saves it, so the page finds one favourite when it loads.
    seed.segments[5]->setIsFavorite(true); // 25–30 s
    const auto page = open();
    ASSERT_EQ(page->favorites()->rows()->count(), 1);
    const QString id = uuidText(seed.segments[5]->id());

    // Both handlers append to this one list, which records the order of the two signals as well as
    // the fact that they came.
    QStringList order;
    QObject::connect(page->player(), &TranscriptPlayer::playbackPositionChanged, page.get(),
                     [&] { order << QStringLiteral("seek"); });
    QObject::connect(page->body(), &TranscriptBody::scrollTargetChanged, page.get(),
                     [&] { order << QStringLiteral("scroll:") + page->body()->scrollTarget(); });
    page->favorites()->reveal(id);
    // The position is a fraction of the whole length, so it is multiplied by the duration to get
    // seconds. The result has to be the segment's start at 25 s, with a small tolerance for
    // floating-point rounding.
    EXPECT_NEAR(page->player()->playbackPosition() * page->player()->totalDuration(), 25, 1e-9);
    EXPECT_EQ(order, (QStringList{QStringLiteral("seek"), QStringLiteral("scroll:") + id}));

    // The body clears it; the same favourite picked again asks again.
    page->body()->setScrollTarget(QString());
    order.clear();
    page->favorites()->reveal(id);
    // Only the last entry is checked, because the playhead is already at 25 s and this pick need
    // not move it again.
    EXPECT_EQ(order.last(), QStringLiteral("scroll:") + id);

    // The paragraph row that holds the segment; none for an unknown id.
    const int row = page->body()->blockRowOfSegment(id);
    // Stops the test when no row was found, since row is used as an index next.
    ASSERT_GE(row, 0);
    EXPECT_EQ(page->body()->blocks()->value(row, "kind").toString(), QStringLiteral("paragraph"));
    // A well-formed id that belongs to no segment and a text that is no id at all both give -1.
    EXPECT_EQ(page->body()->blockRowOfSegment(uuidText(QUuid::createUuid())), -1);
    EXPECT_EQ(page->body()->blockRowOfSegment(QStringLiteral("not an id")), -1);
}
