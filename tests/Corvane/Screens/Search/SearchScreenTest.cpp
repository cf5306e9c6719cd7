// The search screen over the demo container: which content it shows for each
// state of the query, the hits as keyed list models with the untitled text,
// a query left by a link taken over once, a hit that opens its transcript
// above the page, and screenshots in two sizes and both schemes.
#include "Corvane/App/AppServices.h"
#include "Corvane/AppState/AppCoordinator.h"
#include "Corvane/Screens/Search/SearchViewModel.h"
#include "Integrations/Search/EmbeddingService.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"

#include "support/RunTask.h"
#include "support/Screens/LibrarySeed.h"
#include "support/Screens/ScreenFixture.h"
#include "support/ViewModelTesting.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

// googletest builds a new SearchScreen for every TEST_F, so each of those tests starts with its
// own store, services and view model, and none sees the query or hits of another. Tests that need
// a different library, window size or scheme are plain TESTs with a ScreenFixture of their own.
class SearchScreen : public ::testing::Test
{
protected:
    void SetUp() override { seed(); }

    // Three transcripts, one without a title, indexed for both searches.
    void seed()
    {
        // The seed holds four segments in all (2 + 1 + 1). The notice "4 results by meaning"
        // expected further down counts them, so adding or removing a segment here changes that
        // text too.
        ModelContext &context = fixture.store().mainContext();
        addTranscript(context, QStringLiteral("Quarterly planning"),
                      {QStringLiteral("We agreed on the roadmap and the budget for the next quarter."),
                       QStringLiteral("The budget review moves to Friday.")});
        addTranscript(context, QString(), {QStringLiteral("Notes about the café opening and its budget.")});
        addTranscript(context, QStringLiteral("Interview with Maya"),
                      {QStringLiteral("She talked about her first years as a designer.")});
        // Saved before the embedding service is asked for its segments, so the new transcripts are
        // in the store when indexing starts.
        context.save();
        EmbeddingService &embeddings = *fixture.services().ai.embeddingService;
        // This step is what gives the page hits by meaning: with it "zzqxv" lists four segments,
        // while the unindexed test below leaves it out and gets the no-results card for the same
        // query.
        runTask(embeddings.indexSegments(embeddings.allSegments()));
    }

    // Types `text` as the field does and waits for the search it starts.
    static void search(SearchViewModel &viewModel, const QString &text)
    {
        // The spy has to exist before the search is scheduled. wait() reports only a signal that
        // arrives while it is waiting, so the helper relies on searchFinished coming from the
        // event loop and not from inside scheduleSearch().
        QSignalSpy finished(&viewModel, &SearchViewModel::searchFinished);
        viewModel.setQueryText(text);
        viewModel.scheduleSearch();
        // A blank query is not waited for, since waiting for a search that never starts would use
        // up the five seconds and fail. A failed ASSERT returns from this helper only; the calling
        // test goes on with its next statement.
        if (!text.trimmed().isEmpty()) {
            ASSERT_TRUE(finished.wait(5000));
        }
    }

    // Built with the test object, before SetUp() runs, and destroyed after the test body, so the
    // references and view model pointers the tests take from it stay usable to the end of the
    // body.
    ScreenFixture fixture;
};

} // namespace

TEST_F(SearchScreen, ShowsTheCardForItsStateAndTheNoticeForOneKindOfHit)
{
    struct Row
    {
        const char *query;
        SearchViewModel::Content content;
        bool anyHits;
        const char *notice;
    };
    // One view model goes through the rows in this order, so each row also checks that nothing is
    // left of the one before. "budget" is in three of the four segments and "zzqxv" in none, yet
    // both give the same notice, because it counts the hits by meaning.
    const std::vector<Row> cases{
        {"", SearchViewModel::Content::EmptyQuery, false, ""},
        {"   ", SearchViewModel::Content::EmptyQuery, false, ""},
        // Hits by meaning have no score threshold, so all four segments are
        // listed by meaning; the segments found by words are among them, so
        // the notice says there are hits of one kind only.
        {"budget", SearchViewModel::Content::Results, true, "4 results by meaning"},
        {"zzqxv", SearchViewModel::Content::Results, true, "4 results by meaning"},
    };
    auto *viewModel = fixture.makeViewModel<SearchViewModel>(QStringLiteral("search"));
    ASSERT_NE(viewModel, nullptr);
    for (const Row &row : cases) {
        SCOPED_TRACE(row.query);
        // fromLatin1 turns each byte into one character, so the queries and notices in the table
        // have to stay plain ASCII; an accented letter in a UTF-8 source would arrive as two
        // characters.
        search(*viewModel, QString::fromLatin1(row.query));
        EXPECT_EQ(viewModel->content(), row.content);
        EXPECT_EQ(viewModel->semanticHits()->count() + viewModel->lexicalHits()->count() > 0, row.anyHits);
        EXPECT_EQ(viewModel->notice(), QString::fromLatin1(row.notice));
    }

    // Typing a first query after a blank one shows the (empty) result list
    // during the wait, not the no-results card.
    search(*viewModel, QString());
    // The search() helper would return only after the search had ended. Calling the two steps
    // directly lets the checks below see the state in between, where the notice of the "zzqxv" row
    // must be gone as well.
    viewModel->setQueryText(QStringLiteral("roadmap"));
    viewModel->scheduleSearch();
    EXPECT_EQ(viewModel->content(), SearchViewModel::Content::Results);
    EXPECT_TRUE(viewModel->notice().isEmpty());
}

// A library with nothing indexed finds nothing by meaning: a query no word
// matches shows the no-results card.
TEST(SearchScreenUnindexed, AQueryNothingMatchesShowsTheNoResultsCard)
{
    ScreenFixture fixture;
    ModelContext &context = fixture.store().mainContext();
    addTranscript(context, QStringLiteral("Quarterly planning"),
                  {QStringLiteral("The budget review moves to Friday.")});
    context.save();
    // show() puts the page in a window, and the view model is then taken from the fixture, so the
    // card and the content checked below belong to the same page.
    ASSERT_NE(fixture.show(QStringLiteral("search"), {720, 480}), nullptr);
    auto *viewModel = qobject_cast<SearchViewModel *>(fixture.viewModel());
    ASSERT_NE(viewModel, nullptr);
    QSignalSpy finished(viewModel, &SearchViewModel::searchFinished);
    viewModel->setQueryText(QStringLiteral("zzqxv"));
    viewModel->scheduleSearch();
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_EQ(viewModel->content(), SearchViewModel::Content::NoResults);
    EXPECT_TRUE(viewModel->notice().isEmpty());
    QQuickItem *card = fixture.item(QStringLiteral("searchNoResults"));
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->isVisible());
    fixture.grab(QStringLiteral("search-no-results"));
}

TEST_F(SearchScreen, HitsAreKeyedListsWithTheUntitledText)
{
    auto *viewModel = fixture.makeViewModel<SearchViewModel>(QStringLiteral("search"));
    ASSERT_NE(viewModel, nullptr);
    search(*viewModel, QStringLiteral("budget"));
    // Both results are kept in named variables so that they live until the end of the test,
    // through the second search too.
    const auto semantic = checkListModel(*viewModel->semanticHits());
    const auto lexical = checkListModel(*viewModel->lexicalHits());
    // Takes a list that has rows, since keyAt(0) and value(0, …) below need a first one.
    RowListModel &hits = viewModel->semanticHits()->count() > 0 ? *viewModel->semanticHits()
                                                                : *viewModel->lexicalHits();
    QStringList titles;
    // Titles are gathered from both lists, so the check holds whichever kind of search found a
    // segment.
    for (int row = 0; row < viewModel->semanticHits()->count(); ++row)
        titles << viewModel->semanticHits()->value(row, "title").toString();
    for (int row = 0; row < viewModel->lexicalHits()->count(); ++row)
        titles << viewModel->lexicalHits()->value(row, "title").toString();
    EXPECT_TRUE(titles.contains(QStringLiteral("Untitled transcript"))) << titles.join(u'|').toStdString();
    EXPECT_TRUE(titles.contains(QStringLiteral("Quarterly planning")));
    EXPECT_EQ(hits.keyAt(0), hits.value(0, "segmentId").toString()) << "rows are keyed by segment";

    // A second search for the same words keeps the rows (no reset).
    QSignalSpy resets(&hits, &QAbstractItemModel::modelReset);
    // Removals are watched beside resets because a model can also be emptied row by row, which
    // emits no modelReset. The trailing space makes the query text differ while its words stay the
    // same.
    QSignalSpy removed(&hits, &QAbstractItemModel::rowsRemoved);
    search(*viewModel, QStringLiteral("budget "));
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(removed.count(), 0);
}

TEST_F(SearchScreen, AQueryLeftByALinkIsTakenOverOnce)
{
    AppCoordinator &coordinator = *fixture.services().lifecycle.appCoordinator;
    // Set before the view model exists, so this covers the query that is already waiting when the
    // page is created.
    coordinator.setPendingSearchQuery(QStringLiteral("roadmap"));
    auto *viewModel = fixture.makeViewModel<SearchViewModel>(QStringLiteral("search"));
    ASSERT_NE(viewModel, nullptr);
    EXPECT_EQ(viewModel->queryText(), QStringLiteral("roadmap"));
    EXPECT_FALSE(coordinator.pendingSearchQuery()) << "cleared once taken";
    // The spy can be attached only once makeViewModel() has returned, so the search for the
    // taken-over query must finish later, from the event loop.
    QSignalSpy finished(viewModel, &SearchViewModel::searchFinished);
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_TRUE(viewModel->hasSearched());

    // One arriving while the page is open replaces the query; an empty one
    // starts nothing and stays.
    coordinator.setPendingSearchQuery(QStringLiteral("designer"));
    // Read without running the event loop in between: the page takes the new query over while
    // setPendingSearchQuery() is still running.
    EXPECT_EQ(viewModel->queryText(), QStringLiteral("designer"));
    coordinator.setPendingSearchQuery(QString());
    EXPECT_EQ(viewModel->queryText(), QStringLiteral("designer"));
    // An optional without a value is not equal to QString(), so this shows that the empty query is
    // still held, unlike the cleared one above.
    EXPECT_EQ(coordinator.pendingSearchQuery(), QString());
}

TEST_F(SearchScreen, AHitOpensItsTranscriptAboveThePage)
{
    auto *viewModel = fixture.makeViewModel<SearchViewModel>(QStringLiteral("search"));
    ASSERT_NE(viewModel, nullptr);
    search(*viewModel, QStringLiteral("budget"));
    EXPECT_TRUE(viewModel->canOpenHits());
    RowListModel &hits = viewModel->semanticHits()->count() > 0 ? *viewModel->semanticHits()
                                                                : *viewModel->lexicalHits();
    const AppCoordinator &coordinator = *fixture.services().lifecycle.appCoordinator;
    // The page opened for it is told the hit's segment to scroll to.
    std::vector<std::optional<QUuid>> named;
    // The value is recorded at each change, so the check does not depend on what the coordinator
    // still holds after openHit() returns.
    QObject::connect(&coordinator, &AppCoordinator::pendingSegmentIDChanged,
                     [&] { named.push_back(coordinator.pendingSegmentID()); });
    viewModel->openHit(hits.keyAt(0));
    ASSERT_FALSE(named.empty());
    // The row key is the segment's id as text; parsed back into a QUuid it must equal the first
    // value announced.
    EXPECT_EQ(named.front(), QUuid(hits.keyAt(0)));
    const auto path = coordinator.detailPath();
    // Fatal on purpose: front() on an empty path would be undefined behaviour.
    ASSERT_EQ(path.size(), 1);
    EXPECT_EQ(path.front().route, QStringLiteral("transcript"));
    EXPECT_TRUE(path.front().record.has_value());
}

TEST(SearchScreenshots, EachSizeAndSchemeForTheEmptyQueryAndTheResults)
{
    struct Row
    {
        const char *name;
        QSize size;
        ScreenFixture::Scheme scheme;
        const char *query;
    };
    const std::vector<Row> rows{
        {"search-empty-900x640-light", {900, 640}, ScreenFixture::Scheme::light, ""},
        {"search-results-900x640-light", {900, 640}, ScreenFixture::Scheme::light, "budget"},
        {"search-results-1280x840-dark", {1280, 840}, ScreenFixture::Scheme::dark, "budget"},
        {"search-none-900x640-dark", {900, 640}, ScreenFixture::Scheme::dark, "zzqxv"},
    };
    // Each row gets a fresh fixture, as size and scheme are given when the page is shown. A failed
    // ASSERT ends the whole test, so the rows after it are not drawn.
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        ScreenFixture fixture;
        ModelContext &context = fixture.store().mainContext();
        // The second segment carries markup, so the screenshots of the hits show how the page
        // draws tags found in a transcript.
        addTranscript(context, QStringLiteral("Quarterly planning"),
                      {QStringLiteral("We agreed on the roadmap and the budget for the next quarter."),
                       QStringLiteral("The budget review moves to Friday; <b>bring</b> the numbers.")});
        addTranscript(context, QString(), {QStringLiteral("Notes about the café opening and its budget.")});
        context.save();
        EmbeddingService &embeddings = *fixture.services().ai.embeddingService;
        runTask(embeddings.indexSegments(embeddings.allSegments()));
        QQuickItem *view = fixture.show(QStringLiteral("search"), row.size, row.scheme);
        ASSERT_NE(view, nullptr);
        auto *viewModel = qobject_cast<SearchViewModel *>(fixture.viewModel());
        ASSERT_NE(viewModel, nullptr);
        // Tests the first character: for an empty query that is the terminating zero, and no
        // search is started or waited for.
        if (*row.query) {
            QSignalSpy finished(viewModel, &SearchViewModel::searchFinished);
            viewModel->setQueryText(QString::fromLatin1(row.query));
            viewModel->scheduleSearch();
            ASSERT_TRUE(finished.wait(5000));
        }
        const QImage image = fixture.grab(QString::fromLatin1(row.name));
        ASSERT_FALSE(image.isNull());
        // The grabbed image is in device pixels: at a ratio of 2, a 900×640 window gives
        // 1800×1280.
        EXPECT_EQ(image.size(), row.size * fixture.window()->devicePixelRatio());
        QQuickItem *field = fixture.item(QStringLiteral("searchField"));
        ASSERT_NE(field, nullptr);
        EXPECT_TRUE(field->isVisible());
        QQuickItem *results = fixture.item(QStringLiteral("searchResults"));
        ASSERT_NE(results, nullptr);
        // Compared as an equality, so the list must be hidden for any other content as well as
        // shown for results.
        EXPECT_EQ(results->isVisible(), viewModel->content() == SearchViewModel::Content::Results);
    }
}
