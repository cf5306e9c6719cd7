// The detail column over the screen table: a destination with a screen gets
// its view model from its row, owned while it is shown and destroyed when the
// selection moves on; choosing the same destination keeps it; a pushed page
// keeps the pages below it alive, and going back finds them as they were.
#include "Corvane/App/AppServices.h"
#include "Corvane/App/ScreenEnvironment.h"
#include "Corvane/AppState/AppCoordinator.h"
#include "Corvane/Screens/Home/HomeViewModel.h"
#include "Corvane/Screens/Search/SearchViewModel.h"
#include "Corvane/Shell/DetailRouterViewModel.h"
#include "Models/Transcript.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"

#include "support/RowListColumn.h"
#include "support/Screens/ScreenFixture.h"
#include "support/ViewModelTesting.h"

#include <QPointer>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;
using Case = SidebarDestination::Case;

namespace {

class DetailRouter : public ::testing::Test
{
protected:
    AppCoordinator &coordinator() { return *fixture.services().lifecycle.appCoordinator; }

    ScreenFixture fixture;
};

} // namespace

TEST_F(DetailRouter, AScreenLivesWhileItsDestinationIsShown)
{
    DetailRouterViewModel router(coordinator(), fixture.environment().routes(), &fixture.environment().context());
    const auto tester = checkListModel(*router.pages());
    EXPECT_EQ(router.destination(), QStringLiteral("home"));
    EXPECT_TRUE(router.hasScreen());
    QPointer<ViewModel> home = router.topViewModel();
    EXPECT_NE(qobject_cast<HomeViewModel *>(home.data()), nullptr);

    coordinator().setSelection(SidebarDestination::of(Case::search));
    QPointer<ViewModel> search = router.topViewModel();
    ASSERT_NE(qobject_cast<SearchViewModel *>(search.data()), nullptr);
    drainEvents();
    EXPECT_TRUE(home.isNull()) << "Home's view model went with its page";
    EXPECT_TRUE(router.hasScreen());
    EXPECT_EQ(router.title(), QStringLiteral("Search"));
    EXPECT_EQ(column(*router.pages(), "componentUrl"),
              QStringList{QStringLiteral("qrc:/Corvane/Screens/Search/SearchView.qml")});

    // The same destination again keeps the screen and its state.
    qobject_cast<SearchViewModel *>(search.data())->setQueryText(QStringLiteral("budget"));
    coordinator().setSelection(SidebarDestination::of(Case::search));
    EXPECT_EQ(router.topViewModel(), search.data());

    // Another destination discards it.
    coordinator().setSelection(SidebarDestination::of(Case::transcriptions));
    drainEvents();
    EXPECT_TRUE(search.isNull()) << "the view model went with its screen";
    EXPECT_NE(router.topViewModel(), nullptr) << "the library's own";
    EXPECT_EQ(column(*router.pages(), "route"), QStringList{QStringLiteral("transcriptions")});
}

// The tray or a link asks for a transcript: the library, made for the new
// destination, opens it as it is made, and the page stays above the list.
TEST_F(DetailRouter, APageTheNewScreenOpensAsItIsMadeStaysAboveIt)
{
    DetailRouterViewModel router(coordinator(), fixture.environment().routes(), &fixture.environment().context());
    const auto tester = checkListModel(*router.pages());
    auto &context = fixture.store().mainContext();
    context.insert(Transcript::make());
    context.save();
    const auto transcripts = context.fetch<Transcript>();
    ASSERT_EQ(transcripts.size(), 1u);
    coordinator().setPendingTranscriptID(transcripts.front()->id());
    coordinator().setSelection(SidebarDestination::of(Case::transcriptions));
    EXPECT_EQ(column(*router.pages(), "route"),
              (QStringList{QStringLiteral("transcriptions"), QStringLiteral("transcript")}));
    ASSERT_EQ(coordinator().detailPath().size(), 1);
    EXPECT_EQ(coordinator().detailPath().front().record, transcripts.front()->persistentModelID());
    EXPECT_FALSE(coordinator().pendingTranscriptID().has_value());
}

TEST_F(DetailRouter, PushedPagesKeepThePagesBelowThem)
{
    DetailRouterViewModel router(coordinator(), fixture.environment().routes(), &fixture.environment().context());
    const auto tester = checkListModel(*router.pages());
    coordinator().setSelection(SidebarDestination::of(Case::search));
    QPointer<ViewModel> search = router.topViewModel();
    ASSERT_TRUE(search);

    coordinator().pushDetail(
        {QStringLiteral("transcript"), PersistentIdentifier{QStringLiteral("s"), QStringLiteral("Transcript"), 7}});
    EXPECT_TRUE(router.canGoBack());
    EXPECT_EQ(column(*router.pages(), "route"), (QStringList{QStringLiteral("search"), QStringLiteral("transcript")}));
    EXPECT_EQ(column(*router.pages(), "isTop"), (QStringList{QStringLiteral("false"), QStringLiteral("true")}));
    EXPECT_EQ(column(*router.pages(), "isPage"), (QStringList{QStringLiteral("false"), QStringLiteral("true")}));
    drainEvents();
    EXPECT_TRUE(search) << "the search page stays alive under the pushed page";

    router.goBack();
    EXPECT_FALSE(router.canGoBack());
    EXPECT_EQ(router.topViewModel(), search.data());
    EXPECT_EQ(column(*router.pages(), "isTop"), QStringList{QStringLiteral("true")});
}

TEST_F(DetailRouter, WithoutAContextEveryDestinationShowsItsEmptyState)
{
    DetailRouterViewModel router(coordinator(), fixture.environment().routes(), nullptr);
    coordinator().setSelection(SidebarDestination::of(Case::search));
    EXPECT_FALSE(router.hasScreen());
    EXPECT_EQ(router.topViewModel(), nullptr);
    EXPECT_EQ(column(*router.pages(), "componentUrl"), QStringList{QString()});
    EXPECT_EQ(router.systemImage(), QStringLiteral("magnifyingglass"));
}

// A destination's screen may be made over a few frames: the column says a
// newly chosen destination is shown once its view made the root page (at
// once for the empty state), once per choice, whatever is pushed above it.
TEST_F(DetailRouter, ADestinationIsShownOnceItsScreenIsMade)
{
    DetailRouterViewModel router(coordinator(), fixture.environment().routes(), &fixture.environment().context());
    QSignalSpy shown(&router, &DetailRouterViewModel::destinationShown);
    QPointer<ViewModel> home = router.topViewModel();
    coordinator().setSelection(SidebarDestination::of(Case::search));
    EXPECT_EQ(shown.count(), 0) << "its screen is not made yet";

    router.rootPageMade(home.data());
    router.rootPageMade(nullptr);
    EXPECT_EQ(shown.count(), 0) << "a page of a destination left behind";
    router.rootPageMade(router.topViewModel());
    ASSERT_EQ(shown.count(), 1);
    EXPECT_EQ(shown.front().front().toString(), QStringLiteral("search"));

    coordinator().pushDetail(
        {QStringLiteral("transcript"), PersistentIdentifier{QStringLiteral("s"), QStringLiteral("Transcript"), 7}});
    router.goBack();
    router.rootPageMade(router.topViewModel());
    EXPECT_EQ(shown.count(), 1) << "the same destination, shown already";

    DetailRouterViewModel bare(coordinator(), fixture.environment().routes(), nullptr);
    QSignalSpy bareShown(&bare, &DetailRouterViewModel::destinationShown);
    coordinator().setSelection(SidebarDestination::of(Case::queue));
    ASSERT_EQ(bareShown.count(), 1) << "the empty state shows with the choice";
    EXPECT_EQ(bareShown.front().front().toString(), QStringLiteral("queue"));
}
