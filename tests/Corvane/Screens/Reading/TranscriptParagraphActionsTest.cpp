// A paragraph's menu on the transcript page edits every segment of it at
// once (speaker, new speaker, favourite, ignored), saves what changed in one
// save and reports each action with the segments it covered; outline and
// inline marker taps and take taps scroll without moving playback; the first
// showing is reported once; renames from the speakers popover and the
// correction of the speaker standing for the user are reported.
#include "Corvane/Screens/Reading/TranscriptReadingViewModel.h"
#include "Models/Segment.h"
#include "Models/Speaker.h"
#include "Models/Take.h"
#include "Persistence/CorvaneMigrationPlan.h"
#include "Persistence/ModelContainerFactory.h"
#include "Platform/Analytics/RecordingAnalyticsClient.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/TextFormat.h"

#include "support/Screens/ReadingSeed.h"
#include "support/Screens/ScreenFixture.h"
#include "support/StoreWriteBlock.h"
#include "support/TempDir.h"
#include "support/TestUserDefaults.h"
#include "support/ViewModelTesting.h"

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

// Each test gets its own seeded store on disk, a reading view model that has finished loading, and
// a recording analytics client. Member order matters: path is built from dir, and members are
// destroyed in reverse, so the model testers go before the view model and the view model before
// its container.
class ParagraphActions : public ::testing::Test
{
protected:
    void SetUp() override
    {
        useEnglishTexts();
        // A store on a file rather than in memory, because reopen() reads the same path again and
        // StoreWriteBlock blocks writes by that path.
        container = std::make_unique<ModelContainer>(ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
                                                     ModelConfiguration::file(path));
        seed = addReadingTranscript(container->mainContext());
        // The seed is saved before the view model is made, since the view model is handed the
        // transcript's persistent id and not the object.
        container->mainContext().save();
        viewModel = std::make_unique<TranscriptReadingViewModel>(container->mainContext(), *defaults,
                                                                 seed.transcript->persistentModelID());
        viewModel->setAnalytics(&analytics);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs against a
        // half-loaded page.
        ASSERT_TRUE(settle(*viewModel));
        // The tester is kept for the whole test, so every later change to the block list is
        // checked for consistent model signals, not just its first contents.
        lists.push_back(checkListModel(*viewModel->body()->blocks()));
    }

    // Indexes are zero-based positions in seed.segments, and the ids come back in the order given.
    QStringList segmentIds(std::initializer_list<int> indexes) const
    {
        QStringList ids;
        for (int index : indexes)
            ids << uuidText(seed.segments[size_t(index)]->id());
        return ids;
    }

    // The one paragraph-action event, as (action, segment_count).
    std::pair<QString, qint64> paragraphAction() const
    {
        // With no such event the result is an empty pair, so a comparison fails with a readable
        // message instead of dereferencing nothing. The std::get types are part of the check: the
        // count has to be stored as qint64.
        const auto event = analytics.single(QStringLiteral("recording_redesign_paragraph_context_menu_action"));
        if (!event)
            return {};
        return {std::get<QString>(event->properties.at(QStringLiteral("action"))),
                std::get<qint64>(event->properties.at(QStringLiteral("segment_count")))};
    }

    std::unique_ptr<ModelContainer> reopen() const
    {
        // A second container on the same file sees what was really saved, independent of the
        // objects the first container holds in memory.
        return std::make_unique<ModelContainer>(ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
                                                ModelConfiguration::file(path));
    }

    TempDir dir;
    QString path = dir.filePath(QStringLiteral("Corvane.sqlite"));
    std::unique_ptr<ModelContainer> container;
    TestUserDefaults defaults;
    RecordingAnalyticsClient analytics;
    ReadingSeed seed;
    std::unique_ptr<TranscriptReadingViewModel> viewModel;
    std::vector<std::unique_ptr<QAbstractItemModelTester>> lists;
};

} // namespace

TEST_F(ParagraphActions, TheMenuReadsTheParagraphsLiveSegmentsAndEveryBlockKnowsItsSegments)
{
    // Ada's opening paragraph: segments 0 and 1.
    const int row = viewModel->body()->blocks()->indexOf(uuidText(seed.segments[0]->id()));
    ASSERT_GE(row, 0);
    EXPECT_EQ(viewModel->body()->blocks()->value(row, "segmentIds").toStringList(), segmentIds({0, 1}));

    // One favourite out of two makes the paragraph mixed, which is what tells "all favourite"
    // apart from "some favourite" below.
    viewModel->toggleFavorite(uuidText(seed.segments[0]->id()));
    ASSERT_TRUE(settle(*viewModel));
    struct Case
    {
        const char *name;
        QStringList ids;
        QString speakerId;
        bool allFavorite;
        int count;
    };
    // Unknown ids neither count nor spoil the answer: segment 0 plus a random id still gives
    // allFavorite true and count 1. With no live segment at all, allFavorite is false rather than
    // true by default.
    const std::vector<Case> cases{
        {"one of two favourites", segmentIds({0, 1}), uuidText(seed.ada->id()), false, 2},
        {"the only favourite", segmentIds({0}), uuidText(seed.ada->id()), true, 1},
        {"a segment gone is skipped", segmentIds({0}) << uuidText(QUuid::createUuid()), uuidText(seed.ada->id()), true, 1},
        {"nothing live", {uuidText(QUuid::createUuid())}, QString(), false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QVariantMap state = viewModel->paragraphState(c.ids);
        EXPECT_EQ(state.value("speakerId").toString(), c.speakerId);
        EXPECT_EQ(state.value("allFavorite").toBool(), c.allFavorite);
        EXPECT_FALSE(state.value("allIgnored").toBool());
        EXPECT_EQ(state.value("count").toInt(), c.count);
    }
}

TEST_F(ParagraphActions, FavouriteSetsTheWholeParagraphAndReportsItsSegments)
{
    // Three segments, one a favourite already: all three become favourites.
    viewModel->toggleFavorite(uuidText(seed.segments[3]->id()));
    ASSERT_TRUE(settle(*viewModel));
    // Segment 4 is left out, so the ids passed in decide what is edited, not a range from first to
    // last.
    const QStringList ids = segmentIds({2, 3, 5});
    viewModel->setParagraphFavorite(ids, true);
    ASSERT_TRUE(settle(*viewModel));
    // The count is the segments covered, not those changed: segment 3 was a favourite already, yet
    // 3 is reported and not 2.
    EXPECT_EQ(paragraphAction(), (std::pair<QString, qint64>{"favorite", 3}));
    EXPECT_TRUE(viewModel->paragraphState(ids).value("allFavorite").toBool());
    // Counting over the whole reopened store checks two things at once: the three favourites were
    // saved, and no other segment became one.
    const auto reopened = reopen();
    int favourites = 0;
    for (const auto &segment : reopened->mainContext().fetch<Segment>())
        favourites += segment->isFavorite() ? 1 : 0;
    EXPECT_EQ(favourites, 3);

    // Dropping the first event leaves the next action as the one paragraphAction() finds. Both
    // directions carry the same name and count, so a stale event would go unnoticed.
    analytics.clear();
    viewModel->setParagraphFavorite(ids, false);
    ASSERT_TRUE(settle(*viewModel));
    EXPECT_EQ(paragraphAction(), (std::pair<QString, qint64>{"favorite", 3}));
    for (int index : {2, 3, 5})
        EXPECT_FALSE(seed.segments[size_t(index)]->isFavorite()) << index;
}

TEST_F(ParagraphActions, ReassignAndUnassignReportReassignEvenWhenNothingChanges)
{
    const QStringList ids = segmentIds({0, 1});
    struct Case
    {
        const char *name;
        QString speakerId;
        Speaker *expected;
    };
    // The cases run in order on the same two segments, Ada to Ada, Ada to Ben, then Ben to nobody.
    // The first changes nothing and the last removes the speaker, yet each is reported as
    // "reassign" with 2 segments.
    const std::vector<Case> cases{
        {"the speaker it has", uuidText(seed.ada->id()), seed.ada.get()},
        {"another speaker", uuidText(seed.ben->id()), seed.ben.get()},
        {"no speaker", QString(), nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        analytics.clear();
        viewModel->reassignParagraph(ids, c.speakerId);
        ASSERT_TRUE(settle(*viewModel));
        EXPECT_EQ(paragraphAction(), (std::pair<QString, qint64>{"reassign", 2}));
        for (int index : {0, 1})
            EXPECT_EQ(seed.segments[size_t(index)]->speaker().get(), c.expected);
    }
    EXPECT_TRUE(viewModel->paragraphState(ids).value("speakerId").toString().isEmpty());
}

TEST_F(ParagraphActions, ANewSpeakerIsReportedOnlyWhenMade)
{
    const QStringList ids = segmentIds({2, 3});
    // A name of nothing but spaces is refused: the call returns false and reports nothing.
    EXPECT_FALSE(viewModel->reassignParagraphToNewSpeaker(ids, QStringLiteral("   ")));
    // The whole log is checked, so this also relies on opening the page having reported no event.
    EXPECT_TRUE(analytics.events().isEmpty());

    // The name is trimmed before it is stored, so "  Cleo  " becomes "Cleo".
    ASSERT_TRUE(viewModel->reassignParagraphToNewSpeaker(ids, QStringLiteral("  Cleo  ")));
    ASSERT_TRUE(settle(*viewModel));
    EXPECT_EQ(paragraphAction(), (std::pair<QString, qint64>{"new_speaker", 2}));
    ASSERT_NE(seed.segments[2]->speaker(), nullptr);
    EXPECT_EQ(seed.segments[2]->speaker()->name(), QStringLiteral("Cleo"));
    // Both segments have to share one new speaker; making one per segment would give two speakers
    // with the same name.
    EXPECT_EQ(seed.segments[3]->speaker(), seed.segments[2]->speaker());
}

TEST_F(ParagraphActions, IgnoringAParagraphDropsItFromTheBodyAndAFailedSaveKeepsIt)
{
    const QString paragraph = uuidText(seed.segments[2]->id()); // Ben: segments 2 and 3
    const QStringList ids = segmentIds({2, 3});
    {
        // Writes to the store fail while this object lives, so the inner scope limits the failure
        // to the first attempt and the same call can succeed after it.
        StoreWriteBlock block(path);
        viewModel->setParagraphIgnored(ids, true);
        ASSERT_TRUE(settle(*viewModel));
        EXPECT_FALSE(viewModel->errorMessage().isEmpty());
        // The change is taken back in memory when the save fails, so the paragraph also stays in
        // the body instead of vanishing until the next load.
        EXPECT_FALSE(seed.segments[2]->isIgnored()) << "the records show what is stored";
        EXPECT_GE(viewModel->body()->blocks()->indexOf(paragraph), 0);
    }
    // The action was chosen all the same.
    EXPECT_EQ(paragraphAction(), (std::pair<QString, qint64>{"ignore", 2}));

    // The failed attempt has already logged an "ignore" event, so it is cleared to let the second
    // attempt be checked by itself.
    analytics.clear();
    viewModel->setParagraphIgnored(ids, true);
    ASSERT_TRUE(settle(*viewModel));
    EXPECT_EQ(viewModel->body()->blocks()->indexOf(paragraph), -1);
    EXPECT_EQ(paragraphAction(), (std::pair<QString, qint64>{"ignore", 2}));
}

TEST_F(ParagraphActions, MarkerAndTakeTapsScrollWithoutMovingPlayback)
{
    QString takeOne, takeTwo;
    for (const auto &take : seed.recording->takes()) {
        if (take->index() == 1)
            takeOne = uuidText(take->id());
        if (take->index() == 2)
            takeTwo = uuidText(take->id());
    }
    QString marker;
    for (const auto &m : seed.recording->markers()) {
        if (m->label() == QStringLiteral("Budget"))
            marker = uuidText(m->id());
    }
    // Playback is parked away from the start, so a tap that moved it, even to 0, would show in the
    // position check at the end.
    viewModel->player()->seek(0.5);
    QStringList targets;
    // The signal can also announce an empty target, which is not a scroll request, so those
    // changes are left out of the list.
    QObject::connect(viewModel->body(), &TranscriptBody::scrollTargetChanged, viewModel.get(),
                     [&] { if (!viewModel->body()->scrollTarget().isEmpty()) targets << viewModel->body()->scrollTarget(); });

    viewModel->marginalia()->tapMarker(marker, false);
    // The same marker is tapped twice on purpose: the second tap has to announce its target again
    // although it equals the last one, or the page would not scroll back to it.
    viewModel->marginalia()->tapMarker(marker, true);
    viewModel->marginalia()->tapTake(takeOne);
    viewModel->marginalia()->tapTake(takeTwo);

    // The marker's rule, the first paragraph (take 1 has no rule), take 2's rule.
    EXPECT_EQ(targets, (QStringList{marker, marker, uuidText(seed.segments[0]->id()), takeTwo}));
    // A target is of use only if the list has a row for it, so each one has to be found among the
    // blocks.
    for (const QString &target : targets)
        EXPECT_GE(viewModel->body()->blocks()->indexOf(target), 0) << target.toStdString();
    EXPECT_DOUBLE_EQ(viewModel->player()->playbackPosition(), 0.5);
    const auto taps = analytics.named(QStringLiteral("recording_redesign_outline_marker_tapped"));
    ASSERT_EQ(taps.size(), 2);
    EXPECT_EQ(std::get<bool>(taps[0].properties.at(QStringLiteral("from_inline"))), false);
    EXPECT_EQ(std::get<bool>(taps[1].properties.at(QStringLiteral("from_inline"))), true);
    // Take 1 is reported too, although its tap scrolls to the first paragraph for want of a rule
    // of its own.
    EXPECT_EQ(analytics.named(QStringLiteral("recording_redesign_outline_take_tapped")).size(), 2);
}

TEST_F(ParagraphActions, TheFirstShowingIsReportedOnceWithWhatTheRecordingHolds)
{
    viewModel->noteBodyShown();
    viewModel->noteBodyShown();
    const auto viewed = analytics.named(QStringLiteral("recording_redesign_marginalia_viewed"));
    ASSERT_EQ(viewed.size(), 1);
    // The complete property set is compared, so an additional property fails the test just as a
    // missing one does.
    const AnalyticsProperties expected{{QStringLiteral("has_markers"), true},
                                       {QStringLiteral("has_takes"), true},
                                       {QStringLiteral("has_notes"), true}};
    EXPECT_EQ(viewed.front().properties, expected);
}

TEST_F(ParagraphActions, PopoverRenamesAndTheYouCorrectionAreReported)
{
    // The speaker standing for the user, still called "You".
    auto you = Speaker::make(QUuid::createUuid(), QStringLiteral("You"), QString(), QString(), std::nullopt,
                             std::nullopt, QStringLiteral("user"));
    // The new speaker has to be in the store before the page can assign a segment to it by id.
    container->mainContext().insert(you);
    container->mainContext().save();
    const QString youId = uuidText(you->id());
    // The page's own edit, so that it lists three speakers.
    viewModel->reassignSpeaker(uuidText(seed.segments[11]->id()), youId);
    ASSERT_TRUE(settle(*viewModel));
    // Ada, Ben and "You". This is also the 3 expected below as cluster_count.
    ASSERT_EQ(viewModel->speakers()->rows()->count(), 3);

    struct Case
    {
        const char *name;
        QString speakerId;
        QString newName;
        bool corrected;
        bool hadPriorName;
    };
    // Order matters, as each rename starts from the name the last one left. From "You" to "Dana"
    // there is no prior name; from "Dana" to "Dana K." there is one. Going back to "You" is no
    // correction, nor is renaming Ada, who does not stand for the user.
    const std::vector<Case> cases{
        {"You to a name", youId, QStringLiteral("Dana"), true, false},
        {"that name to another", youId, QStringLiteral("Dana K."), true, true},
        {"back to You", youId, QStringLiteral("You"), false, false},
        {"another speaker", uuidText(seed.ada->id()), QStringLiteral("Ada L."), false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        analytics.clear();
        EXPECT_TRUE(viewModel->speakers()->renameFromPopover(c.speakerId, c.newName));
        ASSERT_TRUE(settle(*viewModel));
        const auto corrected = analytics.single(QStringLiteral("you_speaker_corrected"));
        // Comparing presence with the expected flag catches both a missing event and an unwanted
        // one, and makes the block below run just for the corrections.
        ASSERT_EQ(corrected.has_value(), c.corrected);
        if (corrected) {
            EXPECT_EQ(std::get<qint64>(corrected->properties.at(QStringLiteral("cluster_count"))), 3);
            EXPECT_EQ(std::get<bool>(corrected->properties.at(QStringLiteral("had_prior_name"))), c.hadPriorName);
        }
        EXPECT_TRUE(analytics.single(QStringLiteral("recording_redesign_speakers_rename_completed")).has_value());
    }
    // A rename that changes nothing is still the popover's to report.
    analytics.clear();
    // The last case already named her "Ada L.", so the same name again returns false, yet the
    // completed event is still expected.
    EXPECT_FALSE(viewModel->speakers()->renameFromPopover(uuidText(seed.ada->id()), QStringLiteral("Ada L.")));
    const auto renamed = analytics.single(QStringLiteral("recording_redesign_speakers_rename_completed"));
    ASSERT_TRUE(renamed.has_value());
    EXPECT_EQ(std::get<bool>(renamed->properties.at(QStringLiteral("had_prior_name"))), true);
    EXPECT_FALSE(analytics.single(QStringLiteral("you_speaker_corrected")).has_value());
}
