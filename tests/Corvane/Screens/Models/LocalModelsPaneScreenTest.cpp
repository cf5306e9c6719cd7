// The local-models pane over the shared model list: what each model
// operation records, how failures are reported, the highlight of a variant
// another part of the app asks to show, the search, the sections, the
// categories and the delete confirmation's texts.
#include "Corvane/AppState/AppEventBus.h"
#include "Corvane/Screens/Models/LocalModelCategory.h"
#include "Corvane/Screens/Models/LocalModelsPaneViewModel.h"
#include "Models/InstalledModel.h"
#include "Platform/Analytics/DefaultErrorAnalytics.h"
#include "Platform/Analytics/RecordingAnalyticsClient.h"
#include "Transcription/SpeechModels/FakeModelCatalog.h"
#include "Transcription/SpeechModels/FakeModelDownloader.h"
#include "Transcription/SpeechModels/FakeModelStore.h"

#include "support/UnreadableModelStore.h"
#include "support/RunTask.h"
#include "support/Screens/ScreenFixture.h"
#include "support/ViewModelTesting.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

// ageSeconds sets the install time back from now, so a smaller number means a newer model. The
// downloaded list is expected newest first, which is how the tests below fix its order.
std::shared_ptr<InstalledModel> installed(const QString &variant, const QString &name, qint64 sizeMB, bool isDefault,
                                          int ageSeconds = 0)
{
    return InstalledModel::make(QUuid::createUuid(), variant, name, sizeMB,
                                QDateTime::currentDateTimeUtc().addSecs(-ageSeconds), variant, std::nullopt, isDefault);
}

// Members are built in the order declared and destroyed in reverse. vm stays last, so it is made
// after the fakes, the analytics and the bus it is given and is gone before them; errors likewise
// needs analytics above it.
struct ModelsPane
{
    // A store passed in replaces the fake one, and rows then play no part in what the pane lists.
    // The caller keeps that store alive longer than the pane.
    explicit ModelsPane(FakeModelStore::Rows rows = {}, ModelStore *store = nullptr)
        : models(std::move(rows))
        , vm({catalog, downloader, store ? *store : models, {}, analytics.get(), errors}, &bus)
    {
    }

    // Refreshed and settled.
    ModelsPane &loaded()
    {
        vm.refresh();
        // EXPECT rather than ASSERT: the fatal form returns without a value, which a function
        // returning a reference cannot do.
        EXPECT_TRUE(settle(vm));
        return *this;
    }

    // Reads one role down the rows in their order, so comparing the result checks the sorting as
    // well as the contents. The category list has to be asked for "category" instead of the
    // default role.
    QStringList column(RowListModel &list, const char *role = "variantId") const
    {
        QStringList out;
        for (int row = 0; row < list.count(); ++row)
            out << list.value(row, role).toString();
        return out;
    }

    FakeModelCatalog catalog;
    FakeModelDownloader downloader{30ms};
    FakeModelStore models;
    // One recording client serves both the view model and the error reporter, so operation events
    // and error_occurred end up in the same record. The view model gets a plain pointer to it;
    // this member keeps it alive.
    std::shared_ptr<RecordingAnalyticsClient> analytics = std::make_shared<RecordingAnalyticsClient>();
    std::shared_ptr<DefaultErrorAnalytics> errors = std::make_shared<DefaultErrorAnalytics>(analytics);
    AppEventBus bus;
    LocalModelsPaneViewModel vm;
};

// These ids have to match variants of the fake catalog, since the tests download them and expect
// the catalog's names and sizes back.
const QString tiny = QStringLiteral("openai_whisper-tiny.en");
const QString small = QStringLiteral("openai_whisper-small.en");
const QString large = QStringLiteral("openai_whisper-large-v3"); // the catalog's recommendation

} // namespace

// Each operation's event, with the properties it carries.
TEST(LocalModelsPaneScreen, ModelOperationsAreRecorded)
{
    ModelsPane pane;
    pane.loaded();
    // Forgets what loading recorded, so the lookups below see the operations alone.
    pane.analytics->clear();

    // The spy is connected before the download starts, so the signal cannot slip by. Its wait()
    // looks for a new emission each time, which lets the same spy serve the second download.
    QSignalSpy finished(&pane.vm, &LocalModelsViewModel::downloadFinished);
    pane.vm.download(tiny);
    ASSERT_TRUE(finished.wait(5000));
    // The finished signal is not taken as the end of the work: the view model is settled before
    // its events are read.
    ASSERT_TRUE(settle(pane.vm));
    const auto started = pane.analytics->single(QStringLiteral("model_download_started"));
    ASSERT_TRUE(started);
    EXPECT_EQ(started->properties,
              (AnalyticsProperties{{QStringLiteral("variant_id"), tiny},
                                   {QStringLiteral("display_name"), QStringLiteral("Tiny (English)")},
                                   {QStringLiteral("size_mb"), qint64(78)},
                                   {QStringLiteral("is_recommended"), false}}));
    // Read before small is downloaded, while tiny's installation is the one event of this name.
    const auto installedEvent = pane.analytics->single(QStringLiteral("model_installed"));
    ASSERT_TRUE(installedEvent);
    EXPECT_EQ(installedEvent->properties.at(QStringLiteral("size_mb")), AnalyticsValue(qint64(78)));

    pane.vm.download(small);
    ASSERT_TRUE(finished.wait(5000));
    ASSERT_TRUE(settle(pane.vm));
    // The model has to be installed before it can be made the default, hence the full wait above.
    // This step is also what makes was_default true when small is removed further down.
    pane.vm.setDefault(small);
    ASSERT_TRUE(settle(pane.vm));
    const auto madeDefault = pane.analytics->single(QStringLiteral("model_set_default"));
    ASSERT_TRUE(madeDefault);
    EXPECT_EQ(madeDefault->properties.at(QStringLiteral("variant_id")), AnalyticsValue(small));

    pane.vm.remove(small);
    ASSERT_TRUE(settle(pane.vm));
    const auto removed = pane.analytics->single(QStringLiteral("model_removed"));
    ASSERT_TRUE(removed);
    EXPECT_EQ(removed->properties,
              (AnalyticsProperties{{QStringLiteral("variant_id"), small},
                                   {QStringLiteral("size_mb"), qint64(488)},
                                   {QStringLiteral("was_default"), true}}));

    // A cancel with nothing running still asks the downloader and is recorded.
    pane.vm.cancelDownload(QStringLiteral("openai_whisper-medium.en"));
    // Nothing is awaited between the call and this check, so the event has to be recorded before
    // cancelDownload() returns.
    EXPECT_TRUE(pane.analytics->single(QStringLiteral("model_download_cancelled")));
    // Drops the cancellation just recorded; otherwise the empty record expected after cancelling
    // everything could not be told from a leftover.
    pane.analytics->clear();
    pane.vm.cancelAllDownloads();
    EXPECT_TRUE(pane.analytics->events().isEmpty()) << "nothing in flight, nothing sent";
    EXPECT_TRUE(pane.analytics->named(QStringLiteral("error_occurred")).isEmpty());
}

TEST(LocalModelsPaneScreen, AnUnreadableIndexIsShownAndReported)
{
    // Declared before the pane so that it outlives the view model reading from it.
    UnreadableModelStore unreadable;
    ModelsPane pane({}, &unreadable);
    pane.vm.refresh();
    ASSERT_TRUE(settle(pane.vm));
    EXPECT_EQ(pane.vm.errorMessage(), QStringLiteral("the index is unreadable"));
    EXPECT_FALSE(pane.vm.isLoaded()) << "nothing listed from a failed read";
    // The same failure takes two ways: its message goes to the screen, and a report goes through
    // the error reporter into the recording client.
    const auto report = pane.analytics->single(QStringLiteral("error_occurred"));
    ASSERT_TRUE(report);
    EXPECT_EQ(report->properties.at(QStringLiteral("error_domain")), AnalyticsValue(QStringLiteral("storage")));
    EXPECT_EQ(report->properties.at(QStringLiteral("error_kind")),
              AnalyticsValue(QStringLiteral("storage_read_failed")));
    EXPECT_EQ(report->properties.at(QStringLiteral("is_retryable")), AnalyticsValue(false));
    EXPECT_EQ(report->properties.at(QStringLiteral("is_user_facing")), AnalyticsValue(true));
}

// Which category a highlight opens, and that an unknown variant changes nothing.
TEST(LocalModelsPaneScreen, AHighlightNamesTheCategoryToOpen)
{
    // An empty category means there is nothing to open: the variant already has a row in the
    // pane's own sections, or is unknown. An empty highlighted means the request was dropped.
    struct Case
    {
        const char *name;
        QString variant;
        QString highlighted;
        QString category;
    };
    // With tiny installed, tiny has a row under the downloaded models and large one under the
    // recommendations, so neither opens a category. small is neither installed nor recommended, so
    // its row is in the Whisper list and "localWhisper" must be opened.
    const std::vector<Case> cases{
        {"installed", tiny, tiny, QString()},
        {"the recommendation", large, large, QString()},
        {"another catalog variant", small, small, QStringLiteral("localWhisper")},
        {"unknown", QStringLiteral("nope"), QString(), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh pane for each case starts unloaded and without an earlier highlight. The hold of
        // 60000 ms below cannot run out while the case is checked.
        ModelsPane pane({installed(tiny, QStringLiteral("Tiny (English)"), 78, true)});
        // The list is read first when nothing is listed yet.
        pane.vm.startHighlight(c.variant, 60000);
        EXPECT_TRUE(waitUntil([&] { return pane.vm.isLoaded(); }));
        // Lets work queued behind the load run. Without it the empty result for "nope" could
        // merely mean that the highlight had not been decided yet.
        drainEvents();
        EXPECT_EQ(pane.vm.highlightedVariantId(), c.highlighted);
        EXPECT_EQ(pane.vm.pushedCategoryForHighlight(), c.category);
    }
}

// The hold ends the highlight; the end of an earlier one leaves a newer one alone.
TEST(LocalModelsPaneScreen, AHighlightEndsAfterItsHoldButNotANewerOne)
{
    ModelsPane pane;
    // With the list already loaded the highlight is set within the call, so it can be checked
    // straight afterwards.
    pane.loaded();
    pane.vm.startHighlight(small, 50);
    EXPECT_EQ(pane.vm.highlightedVariantId(), small);
    EXPECT_TRUE(waitUntil([&] { return pane.vm.highlightedVariantId().isEmpty(); }, 5s));
    EXPECT_TRUE(pane.vm.pushedCategoryForHighlight().isEmpty());

    // The second call comes while the first hold is still running. When that hold ends after 50 ms
    // it must notice that tiny has taken over and not clear it.
    pane.vm.startHighlight(small, 50);
    pane.vm.startHighlight(tiny, 60000);
    EXPECT_EQ(pane.vm.highlightedVariantId(), tiny);
    // 300 ms is six times the first hold and a small part of the second, so a highlight cleared
    // here could only come from the earlier one.
    QTest::qWait(300); // well past the first hold
    EXPECT_EQ(pane.vm.highlightedVariantId(), tiny);
}

// Requests on the application's bus reach the pane while it lives, one at a time.
TEST(LocalModelsPaneScreen, RequestsToShowAVariantHighlightItInTurn)
{
    ModelsPane pane;
    pane.loaded();
    QStringList seen;
    QObject::connect(&pane.vm, &LocalModelsViewModel::highlightChanged, [&] {
        // The signal also comes when a highlight ends and the id turns empty; those changes are
        // left out, so seen holds the variants in the order shown.
        if (!pane.vm.highlightedVariantId().isEmpty())
            seen << pane.vm.highlightedVariantId();
    });
    pane.bus.post(AppEvent::openLocalModelsForVariant(small));
    pane.bus.post(AppEvent::openLocalModelsForVariant(tiny));
    EXPECT_TRUE(waitUntil([&] { return seen.size() == 1; }));
    // The pane chooses the hold for requests from the bus. It has to last longer than this half
    // second and end within the 5 s allowed below, so changing its length can break this test.
    QTest::qWait(500);
    EXPECT_EQ(seen, QStringList{small}) << "the second waits for the first one's hold";
    EXPECT_TRUE(waitUntil([&] { return seen.size() == 2; }, 5s));
    EXPECT_EQ(seen, (QStringList{small, tiny}));
}

// A request usually opens the settings window at this pane: the pane made
// after it still shows the variant, in its category; a request an earlier
// pane showed is not shown again.
TEST(LocalModelsPaneScreen, TheRequestThatOpensThePaneIsHighlighted)
{
    // Built by hand instead of with ModelsPane, because several panes in turn have to share one
    // bus, and ModelsPane ties a bus to a single view model.
    FakeModelCatalog catalog;
    FakeModelDownloader downloader{30ms};
    FakeModelStore models;
    AppEventBus bus;
    const auto makePane = [&] {
        return std::make_unique<LocalModelsPaneViewModel>(
            LocalModelsViewModel::Services{catalog, downloader, models, {}}, &bus);
    };
    // Posted while no pane exists, so the bus has to hold on to the request until the first pane
    // picks it up.
    bus.post(AppEvent::openLocalModelsForVariant(small));
    auto first = makePane();
    EXPECT_TRUE(waitUntil([&] { return first->highlightedVariantId() == small; }));
    EXPECT_EQ(first->pushedCategoryForHighlight(), QStringLiteral("localWhisper"));
    // The pane is destroyed before the next one is made, as when the settings window closes, so
    // two panes never compete for a request.
    first.reset();

    // This pane is already alive when its request is posted. A request delivered that way must
    // count as shown too, or the next pane would highlight tiny again.
    auto seenLive = makePane();
    bus.post(AppEvent::openLocalModelsForVariant(tiny));
    EXPECT_TRUE(waitUntil([&] { return seenLive->highlightedVariantId() == tiny; }));
    seenLive.reset();
    auto later = makePane();
    // Both the load and the queued events get their turn first, so a replayed request would have
    // shown up by the time the highlight is checked.
    EXPECT_TRUE(settle(*later));
    drainEvents();
    EXPECT_TRUE(later->highlightedVariantId().isEmpty()) << "nothing is replayed";
}

// The sections and what the search keeps of them.
TEST(LocalModelsPaneScreen, TheSearchFiltersTheSectionsButNotTheTotals)
{
    struct Case
    {
        const char *name;
        QString query;
        QStringList downloaded;
        QStringList recommended;
        QStringList categories;
    };
    // The query is trimmed and compared without case or accents: " WHISPER-TINY " finds
    // openai_whisper-tiny.en, and "smäll" finds Small (English). A category is kept for its own
    // title, not for the variants inside it, which is why "WHISPER-TINY" leaves no category
    // although tiny is in the Whisper list.
    const std::vector<Case> cases{
        {"no search", QString(), {small, tiny}, {large}, {QStringLiteral("localWhisper")}},
        {"only whitespace", QStringLiteral(" \n\t "), {small, tiny}, {large}, {QStringLiteral("localWhisper")}},
        {"a variant id in another case", QStringLiteral(" WHISPER-TINY "), {tiny}, {}, {}},
        {"a name, without its accent", QStringLiteral("smäll"), {small}, {}, {}},
        {"the category's title", QStringLiteral("whisper"), {small, tiny}, {large}, {QStringLiteral("localWhisper")}},
        {"nothing matches", QStringLiteral("zzz"), {}, {}, {}},
    };
    // The sizes differ from the catalog's 78 and 488 MB on purpose of the totals: 39 + 217 = 256
    // MB, or 256000000 bytes at a million bytes per MB, can only come from the installed models.
    // small is newer by 60 s and so comes first, although tiny is the default.
    ModelsPane pane({installed(tiny, QStringLiteral("Tiny (English)"), 39, true, 60),
               installed(small, QStringLiteral("Small (English)"), 217, false, 0)});
    pane.loaded();
    // The testers stay alive through the loop, so the row changes made by each new query happen
    // while they watch the models.
    auto downloadedTester = checkListModel(*pane.vm.downloadedRows());
    auto categoryTester = checkListModel(*pane.vm.categoryRows());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        pane.vm.setSearchQuery(c.query);
        EXPECT_EQ(pane.column(*pane.vm.downloadedRows()), c.downloaded);
        EXPECT_EQ(pane.column(*pane.vm.recommendedRows()), c.recommended);
        EXPECT_EQ(pane.column(*pane.vm.categoryRows(), "category"), c.categories);
        EXPECT_EQ(pane.vm.totalInstalledBytes(), 256000000) << "totals cover every installed model";
        EXPECT_EQ(pane.vm.installedCount(), 2);
    }
    // The Whisper category lists every variant but the recommendation, without badges.
    EXPECT_EQ(pane.column(*pane.vm.whisperRows()),
              (QStringList{tiny, small, QStringLiteral("openai_whisper-medium.en"),
                           QStringLiteral("distil-whisper_distil-large-v3")}));
    // The query is still "zzz" from the last case, so the full list above also shows that the
    // search leaves the category's own list alone.
    for (int row = 0; row < pane.vm.whisperRows()->count(); ++row)
        EXPECT_FALSE(pane.vm.whisperRows()->value(row, "isRecommended").toBool());
}

TEST(LocalModelsPaneScreen, AnInstalledRecommendationLeavesItsSectionAndAModelOutsideTheCatalogStays)
{
    // large is the catalog's one recommendation, so installing it empties that section. "custom"
    // is known to the store alone and must still be listed, after large because it is 60 s older.
    ModelsPane pane({installed(large, QStringLiteral("Large v3 (Multilingual)"), 3095, true, 0),
               installed(QStringLiteral("custom"), QStringLiteral("My Model"), 12, false, 60)});
    pane.loaded();
    EXPECT_TRUE(pane.column(*pane.vm.recommendedRows()).isEmpty());
    EXPECT_EQ(pane.column(*pane.vm.downloadedRows()), (QStringList{large, QStringLiteral("custom")}));
    const int custom = pane.vm.downloadedRows()->indexOf(QStringLiteral("custom"));
    EXPECT_FALSE(pane.vm.downloadedRows()->value(custom, "inCatalog").toBool()) << "no download again";
    EXPECT_EQ(pane.vm.downloadedRows()->value(custom, "status").toString(), QStringLiteral("installed"));
}

// The delete confirmation names the model and what it frees, and warns for the default.
TEST(LocalModelsPaneScreen, TheDeleteConfirmationNamesTheModelItsSizeAndWhetherItIsTheDefault)
{
    // The confirmation's texts are compared word for word, so the language is fixed before
    // anything asks for them.
    useEnglishTexts();
    ModelsPane pane({installed(tiny, QStringLiteral("Tiny (English)"), 78, true),
               installed(small, QStringLiteral("Small (English)"), 488, false)});
    pane.loaded();
    EXPECT_EQ(pane.vm.deletionTitle(tiny), QStringLiteral("Delete Tiny (English)?"));
    EXPECT_EQ(pane.vm.deletionMessage(small), QStringLiteral("This frees 488 MB of disk."));
    EXPECT_EQ(pane.vm.deletionMessage(tiny),
              QStringLiteral("This frees 78 MB of disk. It is the default model; the newest other model becomes the "
                             "default."));
    // An id that is not installed gives an empty title instead of a question without a name.
    EXPECT_TRUE(pane.vm.deletionTitle(QStringLiteral("gone")).isEmpty());
}

TEST(LocalModelsPaneScreen, CategoriesHaveTheirTitlesAndIcons)
{
    // titleId() gives the key of a text, not the text, so this check does not depend on the
    // language.
    EXPECT_EQ(LocalModelCategories::titleId(LocalModelCategory::parakeet),
              QStringLiteral("settings.localModels.category.parakeet"));
    EXPECT_EQ(LocalModelCategories::systemImage(LocalModelCategory::parakeet), QStringLiteral("bird"));
    EXPECT_EQ(LocalModelCategories::systemImage(LocalModelCategory::localWhisper), QStringLiteral("cpu"));
    // Raw names are matched with their case: "localWhisper" is the category's name elsewhere in
    // these tests, and a capital L makes it unknown, as does an empty string.
    EXPECT_FALSE(enumFromRaw<LocalModelCategory>(QStringLiteral("LocalWhisper")));
    EXPECT_FALSE(enumFromRaw<LocalModelCategory>(QString()));
    // Adding or removing a category changes this count, so the number has to be updated with the
    // enum.
    EXPECT_EQ(allCases<LocalModelCategory>().size(), 7u);
}

TEST(LocalModelsPaneScreen, ThePaneRouteMakesItOverTheDemo)
{
    ScreenFixture fixture;
    auto *vm = fixture.makeViewModel<LocalModelsPaneViewModel>(QStringLiteral("settings.localModels"));
    // Fatal on purpose, since the lines below use the pointer.
    ASSERT_NE(vm, nullptr);
    vm->refresh();
    ASSERT_TRUE(settle(*vm));
    // The pane shows one category row here, although the enum has seven cases.
    EXPECT_EQ(vm->categoryRows()->count(), 1);
}
