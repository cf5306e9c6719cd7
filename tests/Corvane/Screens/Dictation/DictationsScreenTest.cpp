// The Dictations page over a real SQLite library file: which recordings are
// listed and in what order, the row texts (title, when · time · duration,
// the start of what was said without its ignored segments), search, select
// mode, moving the selection to the trash with one deletion time (and a save
// that fails on a full disk: nothing moves, the selection stays, the user is
// told), where setting dictation up leads, opening a dictation's page at the
// speed dictations remember, and screenshots in both schemes.
#include "Corvane/App/AppServices.h"
#include "Corvane/App/AppSettings.h"
#include "Corvane/AppState/AppCoordinator.h"
#include "Corvane/AppState/ScreenNavigator.h"
#include "Corvane/Screens/Dictation/DictationsViewModel.h"
#include "Corvane/Screens/Reading/TranscriptReadingViewModel.h"
#include "Models/Recording.h"
#include "Models/Segment.h"
#include "Models/Transcript.h"
#include "Permissions/FakePermissionsService.h"
#include "Persistence/CorvaneMigrationPlan.h"
#include "Persistence/ModelContainerFactory.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/TextFormat.h"
#include "Platform/UserDefaults.h"

#include "support/Gate.h"
#include "support/LogCapture.h"
#include "support/RowListColumn.h"
#include "support/RunTask.h"
#include "support/Screens/ScreenFixture.h"
#include "support/StoreWriteBlock.h"
#include "support/TempDir.h"
#include "support/TestUserDefaults.h"
#include "support/ViewModelTesting.h"

#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

// addRecording counts ages back from this fixed instant, and page() gives the same value to the
// view model as its clock. That is why the tests can expect an exact "30 minutes ago" and an exact
// deletion time however long a run takes.
const QDateTime kDictationsNow(QDate(2026, 12, 14), QTime(15, 0), Qt::UTC);

// One segment to seed: its start in seconds, its words and whether it is ignored. The flag comes
// last with a default, so a test can write {0, text} for ordinary speech and adds true just for a
// segment that must not show up.
struct Said
{
    double start;
    QString text;
    bool ignored = false;
};

// A recording of `source` made `minutesAgo` before kNow; a transcript with
// these segments unless `said` is null.
std::shared_ptr<Recording> addRecording(ModelContext &context, const QString &title, int minutesAgo, double seconds,
                                        std::optional<std::vector<Said>> said = std::vector<Said>{},
                                        RecordingSource source = RecordingSource::dictation)
{
    // With minutesAgo at 120 the recording is created at 13:00 on the fixed day; 0 gives the fixed
    // instant itself. A smaller number therefore means a newer row.
    auto recording = Recording::make(QUuid::createUuid(), kDictationsNow.addSecs(-60 * minutesAgo), seconds);
    recording->setSource(source);
    recording->setTitle(title);
    context.insert(recording);
    // An empty vector and nullopt are different cases. The default, an empty vector, makes a
    // transcript without segments; nullopt makes no transcript at all, which is the state a
    // dictation's own page reports through isMissing().
    if (said) {
        auto transcript = Transcript::make();
        context.insert(transcript);
        transcript->setRecording(recording);
        for (const Said &line : *said) {
            // Each segment lasts one second from its start. The lines are inserted in the order
            // given, not sorted, so a test can store them out of time order and see whether the
            // reader sorts them.
            auto segment = Segment::make(QUuid::createUuid(), line.start, line.start + 1, line.text);
            segment->setIsIgnored(line.ignored);
            context.insert(segment);
            segment->setTranscript(transcript);
        }
    }
    // Nothing has been saved yet. The caller can still change the recording, for example its
    // deletion date, and must then save the context itself before another reader of the file can
    // see it.
    return recording;
}

// The permissions service whose answers wait for the test.
class GatedPermissions final : public PermissionsService
{
public:
    QCoro::Task<PermissionStatus> status(PermissionKind) override
    {
        // The caller stays suspended here until the test opens the gate, and is then told the
        // permission is granted. This lets a test decide what happens between the question and its
        // answer.
        co_await gate.wait();
        co_return PermissionStatus::granted;
    }
    QCoro::Task<PermissionStatus> request(PermissionKind kind) override { return status(kind); }
    void openSystemSettings(PermissionKind) override {}
    void quitAndReopen() override {}
    AsyncChannel<bool> accessibilityTrustChanges() override { return {}; }

    // A suspended status() call still uses this member when it resumes, so the service has to
    // outlive every call that is waiting on it.
    Gate gate;
};

// Gives each test its own SQLite file in its own temporary folder, with a container open on it and
// separate user defaults. Tests seed through context(), save, and then build the view model with
// page(). A test can open a second container on `path` to read what really reached the file.
class DictationsScreen : public ::testing::Test
{
protected:
    void SetUp() override
    {
        path = dir.filePath(QStringLiteral("Corvane.sqlite"));
        container = std::make_unique<ModelContainer>(ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
                                                     ModelConfiguration::file(path));
    }

    ModelContext &context() { return container->mainContext(); }

    // Both services default to null, because just the tests about setting up dictation need them.
    // The view model keeps working on the fixture's context and defaults, so it must be gone
    // before the fixture is; a local variable in the test body ensures that.
    std::unique_ptr<DictationsViewModel> page(PermissionsService *permissions = nullptr,
                                              ScreenNavigator *navigator = nullptr)
    {
        return std::make_unique<DictationsViewModel>(
            DictationsViewModel::Services{context(), *defaults, permissions, navigator, [] { return kDictationsNow; }});
    }

    ScreenFixture texts; // the application's English texts
    // The folder is declared before the container on purpose: members are destroyed in reverse
    // order, so the database is closed before its folder goes away.
    TempDir dir;
    QString path;
    std::unique_ptr<ModelContainer> container;
    TestUserDefaults defaults;
};

} // namespace

// The fraction is cut, not rounded: 3599.5 stays "59:59" and does not become "1:00:00". From 3600
// seconds on, hours appear and minutes take two digits, so 3725 = 3600 + 2 * 60 + 5 reads
// "1:02:05". A negative duration reads as zero.
TEST(DictationsFormat, DurationsDropTheFractionAndSwitchPatternAtAnHour)
{
    const std::pair<double, const char *> cases[] = {
        {59.4, "0:59"}, {59.5, "0:59"}, {3599.4, "59:59"}, {3599.5, "59:59"},
        {0, "0:00"},    {-3, "0:00"},   {0.4, "0:00"},     {3725, "1:02:05"},
    };
    for (const auto &[seconds, text] : cases) {
        SCOPED_TRACE(seconds);
        EXPECT_EQ(DictationsViewModel::durationText(seconds), QString::fromLatin1(text));
    }
}

TEST_F(DictationsScreen, ThePreviewIsTheSaidTextInTimeOrderWithoutIgnoredSegmentsCutAtEightyCharacters)
{
    // Exactly at the limit, so this text must come back whole and without an ellipsis. One more
    // character is dropped and replaced by the ellipsis, which makes the longest preview eighty
    // characters plus that sign.
    const QString eighty(80, u'a');
    struct Case
    {
        const char *name;
        std::optional<std::vector<Said>> said;
        QString preview;
    };
    // In the last case 79 letters and an accented e make 80 visible characters but 81 QChars, and
    // the z is the one too many. A cut at 80 QChars would keep the e and lose its accent. In the
    // time order case the segment starting at 1 comes before the one at 5, with a single space
    // between them and none at the ends.
    const std::vector<Case> cases{
        {"exactly eighty", std::vector<Said>{{0, eighty}}, eighty},
        {"eighty-one", std::vector<Said>{{0, eighty + u'b'}}, eighty + QChar(0x2026)},
        {"blank", std::vector<Said>{{0, QStringLiteral("  \n ")}}, QString()},
        {"no transcript", std::nullopt, QString()},
        {"time order, trimmed", std::vector<Said>{{5, QStringLiteral("world ")}, {1, QStringLiteral(" hello")}},
         QStringLiteral("hello world")},
        {"ignored segments are dropped",
         std::vector<Said>{{0, QStringLiteral("keep")}, {1, QStringLiteral("um"), true}, {2, QStringLiteral("this")}},
         QStringLiteral("keep this")},
        {"only ignored", std::vector<Said>{{0, QStringLiteral("secret"), true}}, QString()},
        // A reader sees one character where an accented letter takes two code points.
        {"user-perceived characters", std::vector<Said>{{0, QString(79, u'a') + QStringLiteral("e\u0301z")}},
         QString(79, u'a') + QStringLiteral("e\u0301") + QChar(0x2026)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases pile up in one store, which does no harm here: the preview is computed from
        // the one recording passed in, not from the list.
        auto recording = addRecording(context(), QStringLiteral("x"), 1, 1, c.said);
        context().save();
        EXPECT_EQ(DictationsViewModel::transcriptPreview(*recording), c.preview);
    }
}

TEST_F(DictationsScreen, OnlyActiveDictationsAreListedNewestFirstWithTheirRowTexts)
{
    addRecording(context(), QStringLiteral("Grocery list"), 120, 59.4,
                 std::vector<Said>{{2, QStringLiteral("and bread.")}, {0, QStringLiteral("Milk, eggs")}});
    // Covers the fallbacks in one row: no title gives "Untitled dictation", no transcript gives an
    // empty preview, and 3600.5 seconds gives "1:00:00".
    auto untitled = addRecording(context(), QString(), 30, 3600.5, std::nullopt);
    // This recording and the trashed one below are newer than both dictations that should be
    // listed. If either slipped past the filter it would take the first row, and the title check
    // would fail.
    addRecording(context(), QStringLiteral("Meeting notes"), 10, 30, std::vector<Said>{}, RecordingSource::microphone);
    auto trashed = addRecording(context(), QStringLiteral("Trashed"), 5, 3);
    trashed->setDeletedAt(kDictationsNow.addDays(-1));
    context().save();

    auto viewModel = page();
    RowListModel &rows = *viewModel->dictations();
    // Kept in a variable so that it still exists when the list changes further down, and not just
    // for the first load.
    const auto checked = checkListModel(rows);
    EXPECT_TRUE(viewModel->hasDictations());
    EXPECT_EQ(column(rows, "title"),
              (QStringList{QStringLiteral("Untitled dictation"), QStringLiteral("Grocery list")}));
    EXPECT_EQ(rows.keyAt(0), uuidText(untitled->id()));
    // The subtitle is checked at its two ends, the age and the duration. The time of day between
    // them is left open.
    EXPECT_TRUE(rows.value(0, "subtitle").toString().startsWith(QStringLiteral("30 minutes ago \u00B7 ")))
        << rows.value(0, "subtitle").toString().toStdString();
    EXPECT_TRUE(rows.value(0, "subtitle").toString().endsWith(QStringLiteral(" \u00B7 1:00:00")));
    EXPECT_TRUE(rows.value(1, "subtitle").toString().endsWith(QStringLiteral(" \u00B7 0:59")));
    EXPECT_EQ(rows.value(0, "preview").toString(), QString());
    EXPECT_EQ(rows.value(1, "preview").toString(), QStringLiteral("Milk, eggs and bread."));
    // The label ends with ". " when there is no preview.
    EXPECT_EQ(rows.value(0, "accessibilityLabel").toString(),
              QStringLiteral("Untitled dictation. ") + rows.value(0, "subtitle").toString() + QStringLiteral(". "));
    // Title, subtitle and preview are joined with ". " and the separator stays even when the
    // preview is empty, as the untitled row above shows.
    EXPECT_EQ(rows.value(1, "accessibilityLabel").toString(),
              QStringLiteral("Grocery list. ") + rows.value(1, "subtitle").toString()
                  + QStringLiteral(". Milk, eggs and bread."));

    // The list follows the store: a new dictation comes first.
    addRecording(context(), QStringLiteral("Just said"), 0, 2, std::vector<Said>{{0, QStringLiteral("Hi")}});
    context().save();
    // The list catches up some time after the save, not within it, so the count has to be waited
    // for before the first row is read.
    ASSERT_TRUE(waitUntil([&] { return rows.count() == 3; }));
    EXPECT_EQ(rows.value(0, "title").toString(), QStringLiteral("Just said"));
}

TEST_F(DictationsScreen, WithoutActiveDictationsThePageIsEmpty)
{
    struct Case
    {
        const char *name;
        std::function<void(ModelContext &)> seed;
    };
    const std::vector<Case> cases{
        {"nothing", [](ModelContext &) {}},
        {"other sources",
         [](ModelContext &c) {
             addRecording(c, QStringLiteral("Memo"), 1, 1, std::vector<Said>{}, RecordingSource::microphone);
             addRecording(c, QStringLiteral("Import"), 2, 1, std::vector<Said>{}, RecordingSource::imported);
         }},
        {"only trashed dictations",
         [](ModelContext &c) { addRecording(c, QStringLiteral("Old"), 1, 1)->setDeletedAt(kDictationsNow); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh folder and store for each case, so that no case sees the records of the one
        // before. The folder is declared first and so outlives the store, and the store outlives
        // the view model.
        TempDir folder;
        ModelContainer store(ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
                             ModelConfiguration::file(folder.filePath(QStringLiteral("Corvane.sqlite"))));
        c.seed(store.mainContext());
        store.mainContext().save();
        // Just the context and the defaults are given; the permissions service, the navigator and
        // the clock keep their default values, which is enough for listing.
        DictationsViewModel viewModel({store.mainContext(), *defaults});
        EXPECT_FALSE(viewModel.hasDictations());
        EXPECT_EQ(viewModel.dictations()->count(), 0);
    }
}

TEST_F(DictationsScreen, SearchNarrowsTheRowsByTitleOrSaidTextWhileThePageStaysNonEmpty)
{
    addRecording(context(), QStringLiteral("Grocery list"), 20, 3, std::vector<Said>{{0, QStringLiteral("Milk")}});
    // The ignored "milkshake" is the trap for the first search: were ignored segments searched,
    // "MILK" would find this row as well as the grocery list.
    addRecording(context(), QStringLiteral("Email to Sam"), 10, 3,
                 std::vector<Said>{{0, QStringLiteral("Dear Sam")}, {1, QStringLiteral("milkshake"), true}});
    context().save();
    auto viewModel = page();
    const auto checked = checkListModel(*viewModel->dictations());
    // Case does not matter in a search, and one of only spaces counts as no search: it brings back
    // both rows, newest first, with the email (10 minutes old) above the list (20 minutes old).
    const std::pair<const char *, QStringList> cases[] = {
        {"MILK", {QStringLiteral("Grocery list")}}, // ignored segments are not searched either
        {"sam", {QStringLiteral("Email to Sam")}},
        {"  ", {QStringLiteral("Email to Sam"), QStringLiteral("Grocery list")}},
        {"nothing like it", {}},
    };
    for (const auto &[needle, titles] : cases) {
        SCOPED_TRACE(needle);
        viewModel->setSearchText(QString::fromLatin1(needle));
        EXPECT_TRUE(waitUntil([&] { return column(*viewModel->dictations(), "title") == titles; }))
            << column(*viewModel->dictations(), "title").join(u',').toStdString();
        // This holds even for the search that finds nothing. hasDictations() tells whether the
        // library has dictations, not whether the search matched, so a search without results is
        // not mistaken for an empty page.
        EXPECT_TRUE(viewModel->hasDictations());
    }
}

// The page reads the store once typing pauses, not at every key, and a save
// of anything else in the library (a transcript that is no dictation) does
// not make it list the dictations again at every save of a burst; the store
// hands it only the dictations.
TEST_F(DictationsScreen, TypingAndSavesElsewhereReadTheStoreOnceAPause)
{
    addRecording(context(), QStringLiteral("Grocery list"), 20, 3, std::vector<Said>{{0, QStringLiteral("Milk")}});
    // Fifty recordings that are no dictations. The log line awaited below must still say 1, so
    // they may not be among the rows the page lists.
    for (int i = 0; i < 50; ++i)
        addRecording(context(), QStringLiteral("Memo %1").arg(i), 30 + i, 3, std::vector<Said>{},
                     RecordingSource::microphone);
    context().save();
    auto viewModel = page();
    // The capture starts after the page was built, so the page's first read of the store is not
    // counted with those caused by typing.
    LogCapture logs(LogCapture::Reveal::everything);
    for (const char *typed : {"m", "mi", "mil", "milk"})
        viewModel->setSearchText(QString::fromLatin1(typed));
    ASSERT_TRUE(waitUntil([&] { return logs.contains(QStringLiteral("Listed 1 dictations")); }));
    // Waiting on after the first read is what gives the count its meaning: a second, late read
    // would still fall into this time and make it two.
    spinFor(std::chrono::milliseconds(400));
    EXPECT_EQ(logs.linesContaining(QStringLiteral("Listed ")).size(), 1) << "one read for the typed word";

    // Without this the read caused by typing would satisfy the wait below at once and be counted
    // with the burst.
    logs.clear();
    for (int i = 0; i < 5; ++i) {
        addRecording(context(), QStringLiteral("Later memo %1").arg(i), 1, 3, std::vector<Said>{},
                     RecordingSource::microphone);
        // Each memo is saved on its own, so the store announces five changes. The page may answer
        // them with one read, and its rows must come out unchanged.
        context().save();
    }
    ASSERT_TRUE(waitUntil([&] { return logs.contains(QStringLiteral("Listed ")); }));
    spinFor(std::chrono::milliseconds(400));
    EXPECT_EQ(logs.linesContaining(QStringLiteral("Listed ")).size(), 1) << "one read for a burst of saves";
    EXPECT_EQ(column(*viewModel->dictations(), "title"), QStringList{QStringLiteral("Grocery list")});
}

// The ids are plain strings here and match no stored recording: toggling works on the selection
// alone. After a, b and a again, the second a takes the first one back and b is left.
TEST_F(DictationsScreen, SelectModeTogglesRowsAndLeavingItEmptiesTheSelection)
{
    auto viewModel = page();
    viewModel->toggleSelectMode();
    EXPECT_TRUE(viewModel->isSelectModeActive());
    viewModel->toggleSelection(QStringLiteral("a"));
    viewModel->toggleSelection(QStringLiteral("b"));
    viewModel->toggleSelection(QStringLiteral("a"));
    EXPECT_EQ(viewModel->selectedIds(), QStringList{QStringLiteral("b")});
    viewModel->toggleSelectMode();
    EXPECT_FALSE(viewModel->isSelectModeActive());
    EXPECT_TRUE(viewModel->selectedIds().isEmpty());

    LogCapture logs;
    viewModel->toggleSelectMode();
    // An empty selection counts as success, but it is not treated as a deletion: nothing is logged
    // and select mode stays on, while a real deletion ends it.
    EXPECT_TRUE(viewModel->deleteSelected()) << "nothing selected: nothing to do";
    EXPECT_TRUE(viewModel->isSelectModeActive());
    EXPECT_FALSE(logs.contains(QStringLiteral("Soft-deleted")));
}

TEST_F(DictationsScreen, DeletingMovesTheSelectionToTheTrashAtOneTimeAndEndsSelectMode)
{
    auto first = addRecording(context(), QStringLiteral("First"), 20, 3);
    auto second = addRecording(context(), QStringLiteral("Second"), 10, 3);
    auto kept = addRecording(context(), QStringLiteral("Kept"), 5, 3);
    context().save();
    auto viewModel = page();
    const auto checked = checkListModel(*viewModel->dictations());
    viewModel->toggleSelectMode();
    viewModel->toggleSelection(uuidText(first->id()));
    viewModel->toggleSelection(uuidText(second->id()));
    LogCapture logs;
    ASSERT_TRUE(viewModel->deleteSelected());
    EXPECT_TRUE(logs.contains(QStringLiteral("Soft-deleted 2 dictation rows.")));
    EXPECT_FALSE(viewModel->isSelectModeActive());
    EXPECT_TRUE(viewModel->selectedIds().isEmpty());
    // Read straight after deleteSelected() without a wait: the deleted rows must already be gone
    // when the call returns, unlike changes that reach the list through a save elsewhere.
    EXPECT_EQ(column(*viewModel->dictations(), "title"), QStringList{QStringLiteral("Kept")});

    // What another connection reads: both rows carry the same time; nothing was removed.
    ModelContainer reader(ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
                          ModelConfiguration::file(path));
    // The records held by the test's own context could show a change that was never written. A
    // second container on the same file sees just what was saved. All three rows must still be
    // there, since moving to the trash sets a date and removes nothing.
    const auto stored = reader.mainContext().fetch<Recording>();
    ASSERT_EQ(stored.size(), 3u);
    for (const auto &recording : stored) {
        SCOPED_TRACE(recording->title().toStdString());
        if (recording->id() == kept->id())
            EXPECT_FALSE(recording->deletedAt().has_value());
        else
            EXPECT_EQ(recording->deletedAt(), std::optional(kDictationsNow));
    }
}

TEST_F(DictationsScreen, AFailedDeleteKeepsTheRowsAndTheSelectionAndSaysWhy)
{
    auto first = addRecording(context(), QStringLiteral("First"), 20, 3);
    context().save();
    auto viewModel = page();
    viewModel->toggleSelectMode();
    viewModel->toggleSelection(uuidText(first->id()));
    {
        // The block on writing lasts until the end of this scope. The scope must close before the
        // second try, or that one would fail too.
        StoreWriteBlock fullDisk(path);
        LogCapture logs;
        EXPECT_FALSE(viewModel->deleteSelected());
        EXPECT_TRUE(logs.contains(QStringLiteral("Dictation soft-delete failed")));
        EXPECT_EQ(viewModel->errorMessage(), qtTrId("dictations.error.deleteFailed"));
        EXPECT_TRUE(viewModel->isSelectModeActive());
        EXPECT_EQ(viewModel->selectedIds(), QStringList{uuidText(first->id())});
        // The deletion date has to be taken back in memory when the save fails. If it stayed set,
        // the dictation would look deleted although the file says otherwise, and a later save
        // could write it after all.
        EXPECT_FALSE(first->deletedAt().has_value()) << "the record shows what is stored";
        EXPECT_EQ(viewModel->dictations()->count(), 1);
    }
    // The selection is not made again: the second try works with the one the failed try left in
    // place. Success also clears the error message.
    EXPECT_TRUE(viewModel->deleteSelected()) << "the next try, with room on the disk";
    EXPECT_TRUE(viewModel->errorMessage().isEmpty());
    EXPECT_EQ(viewModel->dictations()->count(), 0);
}

TEST_F(DictationsScreen, SettingUpLeadsToTheDictationPaneOnlyWhenKeyboardListeningIsGranted)
{
    struct Case
    {
        const char *name;
        // No value stands for a page without a permissions service, which is a different case from
        // a service that answers "denied", though both must lead to the setup sheet.
        std::optional<PermissionStatus> status; // none: no permissions service
        bool opensSettings;
    };
    const std::vector<Case> cases{
        {"no service", std::nullopt, false},
        {"granted", PermissionStatus::granted, true},
        {"denied", PermissionStatus::denied, false},
        {"not determined", PermissionStatus::notDetermined, false},
        {"restart required", PermissionStatus::restartRequired, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own defaults. Otherwise the category written in the "granted" case
        // would still be there in the cases after it, which expect the default.
        TestUserDefaults settings;
        AppCoordinator coordinator;
        ScreenNavigator navigator(coordinator, [](const QString &) { return ScreenNavigator::Placement::unavailable; });
        FakePermissionsService permissions(
            c.status ? QHash<PermissionKind, PermissionStatus>{{PermissionKind::inputMonitoring, *c.status}}
                     : QHash<PermissionKind, PermissionStatus>{});
        DictationsViewModel viewModel(
            {context(), *settings, c.status ? &permissions : nullptr, &navigator, [] { return kDictationsNow; }});
        LogCapture logs;
        viewModel.setupDictation();
        // The permission is asked for asynchronously, so neither outcome can be read until the
        // view model has finished its work.
        ASSERT_TRUE(settle(viewModel));
        EXPECT_TRUE(logs.contains(QStringLiteral("setupDictation — checking Input Monitoring permission status")));
        // Exactly one of two things happens: either the sheet is shown and the stored category
        // keeps its default, or the category becomes "dictation" and no sheet appears.
        EXPECT_EQ(viewModel.isSetupSheetPresented(), !c.opensSettings);
        EXPECT_EQ(settings->value(AppSettings::settingsLastCategory),
                  c.opensSettings ? QStringLiteral("dictation") : AppSettings::settingsLastCategory.defaultValue());
    }
}

TEST(DictationsScreens, WithoutASetupWizardSettingUpOpensTheDictationPane)
{
    ScreenFixture fixture;
    // This view model comes from the fixture by route name, not from page(), so the services it
    // uses are those the fixture provides. The test gets a plain pointer and does not delete it.
    auto *list = fixture.makeViewModel<DictationsViewModel>(QStringLiteral("dictations"));
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->canSetUp());
    list->setupDictation();
    ASSERT_TRUE(settle(*list));
    EXPECT_FALSE(list->isSetupSheetPresented());
    EXPECT_EQ(fixture.defaults().value(AppSettings::settingsLastCategory), QStringLiteral("dictation"));
}

TEST_F(DictationsScreen, AnAnswerAfterThePageWentChangesNothing)
{
    GatedPermissions permissions;
    // The page starts asking, is destroyed while the question is open, and then the gate lets the
    // answer through. The answer is "granted", the one that leads to the Dictation pane in the
    // test above, so a late reaction would show in the stored category. The service is declared
    // first and outlives the page.
    destroyDuringWork<DictationsViewModel>(
        page(&permissions), [](DictationsViewModel &viewModel) { viewModel.setupDictation(); },
        [&] { permissions.gate.open(); });
    EXPECT_EQ(defaults->value(AppSettings::settingsLastCategory), AppSettings::settingsLastCategory.defaultValue());
}

TEST(DictationsScreens, TheRouteTableOpensADictationAtTheSpeedDictationsRemember)
{
    ScreenFixture fixture;
    ModelContext &context = fixture.store().mainContext();
    auto spoken = addRecording(context, QStringLiteral("Spoken"), 10, 4,
                               std::vector<Said>{{0, QStringLiteral("Remember the milk.")}});
    auto silent = addRecording(context, QStringLiteral("Silent"), 5, 4, std::nullopt);
    context.save();

    auto *list = fixture.makeViewModel<DictationsViewModel>(QStringLiteral("dictations"));
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->canOpenDictations()) << "the route table has a dictation page";
    EXPECT_TRUE(list->canSetUp()) << "the Dictation pane exists";
    // Opening a dictation puts one entry with a route name and a record id on the coordinator's
    // path. The page's view model is made separately below, from the same two values.
    list->openDictation(uuidText(spoken->id()));
    const auto &path = fixture.services().lifecycle.appCoordinator->detailPath();
    ASSERT_EQ(path.size(), 1);
    EXPECT_EQ(path.front().route, QStringLiteral("dictation"));
    EXPECT_EQ(path.front().record, spoken->persistentModelID());

    auto *detail = fixture.makeViewModel<TranscriptReadingViewModel>(QStringLiteral("dictation"),
                                                                     spoken->persistentModelID());
    ASSERT_NE(detail, nullptr);
    EXPECT_FALSE(detail->isMissing());
    EXPECT_DOUBLE_EQ(detail->player()->playbackSpeed(), 1.0) << "the first dictation plays at 1.0";
    // Setting the speed on the player is enough to store it. It goes under the key for dictations,
    // and the key for library transcripts must keep its 1.0.
    detail->player()->setPlaybackSpeed(1.5);
    EXPECT_DOUBLE_EQ(fixture.defaults().value(TranscriptReadingViewModel::dictationLastSpeed), 1.5);
    EXPECT_DOUBLE_EQ(fixture.defaults().value(TranscriptReadingViewModel::lastSpeed), 1.0)
        << "library transcripts keep their own speed";

    auto *empty = fixture.makeViewModel<TranscriptReadingViewModel>(QStringLiteral("dictation"),
                                                                    silent->persistentModelID());
    ASSERT_NE(empty, nullptr);
    // A dictation without a transcript still has a player, and that player takes the remembered
    // speed as well.
    EXPECT_TRUE(empty->isMissing());
    EXPECT_DOUBLE_EQ(empty->player()->playbackSpeed(), 1.5) << "the next dictation opens at the remembered speed";
}

TEST(DictationsScreenshots, TheListSelectModeTheEmptyPageAndADictationInBothSchemes)
{
    struct Row
    {
        const char *name;
        const char *route;
        ScreenFixture::Scheme scheme;
        bool seeded;
        bool selecting;
        // The item is awaited before the picture is taken, so that a page still being built is not
        // captured.
        const char *expected; // an item the screen shows
    };
    const std::vector<Row> rows{
        {"dictations-list-900x640-light", "dictations", ScreenFixture::Scheme::light, true, false, "dictationRow"},
        {"dictations-list-900x640-dark", "dictations", ScreenFixture::Scheme::dark, true, false, "dictationRow"},
        {"dictations-select-900x640-light", "dictations", ScreenFixture::Scheme::light, true, true, "dictationsDelete"},
        {"dictations-select-900x640-dark", "dictations", ScreenFixture::Scheme::dark, true, true, "dictationsDelete"},
        {"dictations-empty-900x640-light", "dictations", ScreenFixture::Scheme::light, false, false, "dictationsEmpty"},
        {"dictations-empty-900x640-dark", "dictations", ScreenFixture::Scheme::dark, false, false, "dictationsEmpty"},
        {"dictation-detail-900x640-light", "dictation", ScreenFixture::Scheme::light, true, false, "screenTitle"},
        {"dictation-detail-empty-900x640-dark", "dictation", ScreenFixture::Scheme::dark, true, false,
         "dictationDetailEmpty"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        ScreenFixture fixture;
        ModelContext &context = fixture.store().mainContext();
        std::shared_ptr<Recording> shown;
        if (row.seeded) {
            // The real time is used because no clock is passed to the pages the fixture shows.
            // With the fixed instant, the ages in the pictures would depend on the day of the run.
            const QDateTime now = QDateTime::currentDateTimeUtc();
            auto seed = [&](const QString &title, int minutesAgo, double seconds,
                            std::optional<std::vector<Said>> said) {
                // The age of 0 is a filler; the next line replaces the creation time with one
                // counted from the real time.
                auto recording = addRecording(context, title, 0, seconds, std::move(said));
                recording->setCreatedAt(now.addSecs(-60 * minutesAgo));
                return recording;
            };
            shown = seed(QStringLiteral("Reply to Maya"), 3, 14.2,
                         std::vector<Said>{{0,
                                            QStringLiteral("Thanks for the notes, Maya. I will look at the budget "
                                                           "tonight and send my comments before the review on "
                                                           "Friday morning.")}});
            seed(QString(), 95, 4.6, std::vector<Said>{{0, QStringLiteral("Buy milk and eggs.")}});
            auto silent = seed(QStringLiteral("Standup reminder"), 60 * 26, 61, std::nullopt);
            // `shown` is normally the newest dictation, which has a transcript. Just the row whose
            // name contains "detail-empty" switches to the one without; "dictations-empty" does
            // not match this text.
            if (QLatin1String(row.name).contains(QLatin1String("detail-empty")))
                shown = silent;
        }
        context.save();
        const bool isDetail = QLatin1String(row.route) == QLatin1String("dictation");
        // In the rows that are not seeded `shown` is null, so it is used for the detail pages
        // alone. A new row for a detail page or for select mode must therefore be seeded.
        QQuickItem *view = fixture.show(QString::fromLatin1(row.route), {900, 640}, row.scheme,
                                        isDetail ? std::optional(shown->persistentModelID()) : std::nullopt);
        ASSERT_NE(view, nullptr);
        if (row.selecting) {
            auto *list = qobject_cast<DictationsViewModel *>(fixture.viewModel());
            ASSERT_NE(list, nullptr);
            list->toggleSelectMode();
            list->toggleSelection(uuidText(shown->id()));
        }
        ASSERT_TRUE(waitUntil([&] { return fixture.item(QString::fromLatin1(row.expected)) != nullptr; }));
        const QImage image = fixture.grab(QString::fromLatin1(row.name));
        ASSERT_FALSE(image.isNull());
        // The picture is measured in device pixels: at a ratio of 2, a window of 900 by 640 gives
        // 1800 by 1280.
        EXPECT_EQ(image.size(), QSize(900, 640) * fixture.window()->devicePixelRatio());
    }
}

// A dictation opened while it has no transcript yet shows its empty state;
// the transcript saved afterwards replaces it with the words and the
// recording's title, without the page being opened again.
TEST(DictationsScreens, ATranscriptSavedAfterThePageOpenedReplacesTheEmptyState)
{
    ScreenFixture fixture;
    ModelContext &context = fixture.store().mainContext();
    auto pending = addRecording(context, QStringLiteral("Call the plumber"), 1, 6, std::nullopt);
    context.save();

    QQuickItem *view = fixture.show(QStringLiteral("dictation"), {900, 640}, ScreenFixture::Scheme::light,
                                    pending->persistentModelID());
    ASSERT_NE(view, nullptr);
    auto *detail = qobject_cast<TranscriptReadingViewModel *>(fixture.viewModel());
    ASSERT_NE(detail, nullptr);
    ASSERT_TRUE(waitUntil([&] {
        QQuickItem *empty = fixture.item(QStringLiteral("dictationDetailEmpty"));
        return empty && empty->isVisible();
    }));
    // The same item is read again at the end of the test. Its text changing there shows that the
    // open page was updated and not replaced.
    QQuickItem *title = fixture.item(QStringLiteral("screenTitle"));
    ASSERT_NE(title, nullptr);
    // While there is no transcript the page shows this general title, although the recording
    // already has one of its own.
    EXPECT_EQ(title->property("text").toString(), QStringLiteral("Dictation"));
    fixture.grab(QStringLiteral("dictation-detail-waiting-900x640-light"));

    // A save that gives the recording no transcript changes nothing.
    pending->setDurationSeconds(6.5);
    context.save();
    EXPECT_TRUE(detail->isMissing());

    auto transcript = Transcript::make();
    context.insert(transcript);
    transcript->setRecording(pending);
    const std::pair<double, QString> said[] = {{0, QStringLiteral("Call the plumber about the kitchen tap.")},
                                               {3, QStringLiteral("Ask for a morning slot on Tuesday.")}};
    for (const auto &[start, text] : said) {
        auto segment = Segment::make(QUuid::createUuid(), start, start + 2.5, text);
        context.insert(segment);
        segment->setTranscript(transcript);
    }
    // Transcript and segments are written in one save, so the page gets the words together with
    // the transcript they belong to.
    context.save();

    // First the view model: it must have found the transcript and both of its segments. The wait
    // after this one is for what is on the screen, which may follow later.
    ASSERT_TRUE(waitUntil([&] { return !detail->isMissing() && detail->body()->segmentCount() == 2; }))
        << "missing " << detail->isMissing() << ", segments " << detail->body()->segmentCount();
    ASSERT_TRUE(waitUntil([&] {
        QQuickItem *empty = fixture.item(QStringLiteral("dictationDetailEmpty"));
        // The empty state is hidden, not destroyed, so the item must still be found but no longer
        // be visible. The text blocks must exist too, or the picture below could show a page with
        // neither.
        return empty && !empty->isVisible() && detail->body()->blocks()->rowCount() > 0;
    }));
    EXPECT_EQ(title->property("text").toString(), QStringLiteral("Call the plumber"));
    const QImage image = fixture.grab(QStringLiteral("dictation-detail-arrived-900x640-light"));
    EXPECT_FALSE(image.isNull());
}
