// The transcript library and the trash over a real SQLite file: what the
// library lists (never the trash, never translations), the source chips by
// recording source, search through titles and spoken words, the six orders,
// file sizes measured for the rows only (away from the GUI thread), the
// remembered chip and density, a save while listed
// as a keyed change, the pending transcript request; the trash's restore and
// permanent deletion (rows and files, only inside the recordings folder), and
// failed saves that change nothing and say why. Screenshots of both screens
// in both schemes.
#include "Corvane/AppState/AppCoordinator.h"
#include "Corvane/AppState/ScreenNavigator.h"
#include "Corvane/LiveCaptions/LiveCaptionSessionStore.h"
#include "Corvane/Screens/Home/HomeRecentCards.h"
#include "Corvane/Screens/Library/LibraryFormat.h"
#include "Corvane/Screens/Library/LibrarySettings.h"
#include "Corvane/Screens/Library/TranscriptionsViewModel.h"
#include "Corvane/Screens/Library/TrashViewModel.h"
#include "Integrations/Search/SearchIndexer.h"
#include "Models/Meeting.h"
#include "Models/Recording.h"
#include "Models/Segment.h"
#include "Models/Transcript.h"
#include "Persistence/CorvaneMigrationPlan.h"
#include "Persistence/ModelContainerFactory.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/Store/SqliteDatabase.h"
#include "Platform/TextFormat.h"
#include "Platform/Worker.h"
#include "Recording/MixedRecordingMetadata.h"
#include "Recording/RecordingBookmark.h"

#include "support/FolderEntries.h"
#include "support/RunTask.h"
#include "support/StoreWriteBlock.h"
#include "support/TempDir.h"
#include "support/TestUserDefaults.h"
#include "support/ViewModelTesting.h"
#include "support/Screens/LibrarySeed.h"
#include "support/Screens/ScreenFixture.h"
#include "Platform/Localization/Translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

const QDateTime kNow = QDateTime::currentDateTimeUtc();

// A transcript of `title` with its recording's source, age, length and
// (optionally) meeting platform.
std::shared_ptr<Transcript> add(ModelContext &context, const QString &title, RecordingSource source, int hoursAgo,
                                double seconds, const QStringList &texts = {},
                                std::optional<QString> platform = std::nullopt)
{
    auto transcript = addTranscript(context, title, texts);
    transcript->setCreatedAt(kNow.addSecs(-3600 * hoursAgo));
    transcript->setLanguage(QStringLiteral("en"));
    transcript->setStatus(TranscriptStatus::complete);
    auto recording = transcript->recording();
    recording->setSource(source);
    recording->setCreatedAt(transcript->createdAt());
    recording->setDurationSeconds(seconds);
    if (platform) {
        auto meeting = Meeting::make();
        meeting->setPlatform(platform);
        context.insert(meeting);
        recording->setMeeting(meeting);
    }
    return transcript;
}

// Writes `bytes` bytes into `path` and gives its bookmark.
QByteArray fileOfSize(const QString &path, qint64 bytes)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(bytes, 'x'));
    file.close();
    return RecordingBookmark::makeBookmark(QUrl::fromLocalFile(path)).value_or(QByteArray());
}

class LibraryScreen : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The sort names and other texts come from the text table, as on screen.
        static const bool translated = installTranslations(*QCoreApplication::instance());
        ASSERT_TRUE(translated);
        ASSERT_TRUE(QDir().mkpath(recordingsFolder()));
        path = dir.filePath(QStringLiteral("Corvane.sqlite"));
        container = std::make_unique<ModelContainer>(ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
                                                     ModelConfiguration::file(path));
        // The spoken words are searched in the index the application keeps.
        indexer = std::make_unique<SearchIndexer>(*container);
        seed();
    }

    QString recordingsFolder() const { return dir.filePath(QStringLiteral("Corvane/recordings")); }
    QUrl recordingsUrl() const { return QUrl::fromLocalFile(recordingsFolder()); }
    ModelContext &context() { return container->mainContext(); }

    // Newest first: Standup (meeting on "meet"), Budget memo, Dictated note,
    // Imported lecture, Zoom sync; plus a trashed memo and a translation.
    void seed()
    {
        ModelContext &c = context();
        add(c, QStringLiteral("Standup"), RecordingSource::microphone, 1, 600, {QStringLiteral("Blockers first.")},
            QStringLiteral("meet"));
        budget = add(c, QStringLiteral("Budget memo"), RecordingSource::microphone, 2, 30,
                     {QStringLiteral("The café budget grows next quarter.")});
        budget->recording()->setAudioFileURL(fileOfSize(recordingsFolder() + QStringLiteral("/budget.m4a"), 123456));
        add(c, QStringLiteral("Dictated note"), RecordingSource::dictation, 3, 5);
        imported = add(c, QStringLiteral("imported lecture"), RecordingSource::imported, 4, 5400);
        // Its file is gone.
        imported->recording()->setAudioFileURL(
            RecordingBookmark::makeBookmark(QUrl::fromLocalFile(dir.filePath(QStringLiteral("gone.wav")))));
        add(c, QStringLiteral("Zoom sync"), RecordingSource::systemAudio, 5, 1800, {}, QStringLiteral("ZOOM"));
        trashed = add(c, QStringLiteral("Old memo"), RecordingSource::microphone, 6, 60);
        trashed->recording()->setDeletedAt(kNow.addSecs(-60));
        auto translation = Transcript::make();
        translation->setParentTranscriptID(budget->id());
        c.insert(translation);
        c.save();
    }

    // Once the first read of the library is shown.
    std::unique_ptr<TranscriptionsViewModel> library(AppCoordinator *coordinator = nullptr,
                                                     ScreenNavigator *navigator = nullptr)
    {
        auto viewModel = std::make_unique<TranscriptionsViewModel>(
            TranscriptionsViewModel::Services{*container, *defaults, coordinator, navigator, recordingsUrl()});
        listed(*viewModel);
        return viewModel;
    }

    // Waits for the read of the library (and any look-up) under way and the
    // rows made of it: the library is read, and its rows are made, away from
    // the GUI thread after each save or change of the chip, search or order.
    static void listed(TranscriptionsViewModel &viewModel)
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !viewModel.isBusy(); }, 10000));
    }

    // Types `text` into the search field and waits for the look-up of the
    // spoken words that follows the pause.
    static void search(TranscriptionsViewModel &viewModel, const QString &text)
    {
        QSignalSpy finished(&viewModel, &TranscriptionsViewModel::searchFinished);
        viewModel.setSearchText(text);
        if (finished.isEmpty()) {
            ASSERT_TRUE(finished.wait(10000)) << text.toStdString();
        }
        listed(viewModel);
    }

    static QStringList titles(RowListModel &rows)
    {
        QStringList result;
        for (int row = 0; row < rows.count(); ++row)
            result << rows.value(row, "title").toString();
        return result;
    }

    TempDir dir;
    QString path;
    std::unique_ptr<ModelContainer> container;
    std::unique_ptr<SearchIndexer> indexer;
    TestUserDefaults defaults;
    std::shared_ptr<Transcript> budget;
    std::shared_ptr<Transcript> imported;
    std::shared_ptr<Transcript> trashed;
};

} // namespace

// A dictation and an imported file wear their own badges and statuses, not
// the memo's microphone.
TEST_F(LibraryScreen, DictationsAndImportsWearTheirOwnSourceBadge)
{
    auto viewModel = library();
    RowListModel &rows = *viewModel->transcripts();
    ASSERT_EQ(titles(rows).value(2), QStringLiteral("Dictated note"));
    ASSERT_EQ(titles(rows).value(3), QStringLiteral("imported lecture"));
    EXPECT_EQ(rows.value(2, "source").toInt(), int(HomeRecentCards::Source::dictation));
    EXPECT_EQ(rows.value(3, "source").toInt(), int(HomeRecentCards::Source::file));
    EXPECT_EQ(rows.value(1, "source").toInt(), int(HomeRecentCards::Source::microphone)) << "a memo keeps its own";
    EXPECT_NE(rows.value(2, "status").toString(), LibraryFormat::statusLabel(0));
    EXPECT_NE(rows.value(3, "status").toString(), LibraryFormat::statusLabel(0));
}

TEST_F(LibraryScreen, ListsEveryTranscriptOutsideTheTrashNewestFirstWithItsTexts)
{
    auto viewModel = library();
    RowListModel &rows = *viewModel->transcripts();
    auto tester = checkListModel(rows);
    EXPECT_EQ(titles(rows), (QStringList{"Standup", "Budget memo", "Dictated note", "imported lecture", "Zoom sync"}));
    EXPECT_EQ(rows.keyAt(1), uuidText(budget->id()));
    EXPECT_EQ(rows.value(1, "duration").toString(), QStringLiteral("0:30"));
    EXPECT_EQ(rows.value(1, "snippet").toString(), QStringLiteral("EN"));
    EXPECT_EQ(rows.value(1, "seed").toInt(), 2);
    EXPECT_TRUE(rows.value(1, "isTranscribed").toBool());
    // A meeting on "meet" shows the microphone, one on "ZOOM" the zoom badge.
    EXPECT_EQ(rows.value(3, "duration").toString(), QStringLiteral("1:30:00"));
    EXPECT_EQ(rows.value(0, "source").toInt(), 0);
    EXPECT_EQ(rows.value(4, "source").toInt(), 1);
    EXPECT_EQ(rows.value(4, "status").toString(), LibraryFormat::statusLabel(1));
}

// The cards show no sizes, so a library shown as cards measures no file; the
// rows get their sizes once measured, and again after a save re-reads the
// library. A file that is gone, or a recording without one, has no size.
TEST_F(LibraryScreen, TheRowsShowMeasuredFileSizesAndTheCardsMeasureNothing)
{
    const auto sizeText = [](qint64 bytes) { return QLocale().formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat); };
    auto viewModel = library();
    RowListModel &rows = *viewModel->transcripts();
    auto tester = checkListModel(rows);
    ASSERT_FALSE(viewModel->showsRows());
    drainEvents();
    workerPool()->waitForDone();
    drainEvents();
    for (int row = 0; row < rows.count(); ++row)
        EXPECT_EQ(rows.value(row, "fileSize").toString(), QString()) << row;

    QSignalSpy changed(&rows, &QAbstractItemModel::dataChanged);
    viewModel->setShowsRows(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !rows.value(1, "fileSize").toString().isEmpty(); }));
    EXPECT_EQ(rows.value(1, "fileSize").toString(), sizeText(123456));
    EXPECT_EQ(rows.value(3, "fileSize").toString(), QString()) << "its file is gone";
    for (int row : {0, 2, 4})
        EXPECT_EQ(rows.value(row, "fileSize").toString(), QString()) << "no file: " << row;
    // Only the measured row changed, and only its size.
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.front().at(0).toModelIndex().row(), 1);
    EXPECT_EQ(changed.front().at(2).value<QList<int>>(), QList<int>{rows.role("fileSize")});

    // The file grows; a save re-reads the library, which is measured again.
    QFile file(recordingsFolder() + QStringLiteral("/budget.m4a"));
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write(QByteArray(1000000, 'y'));
    file.close();
    imported->setLanguage(QStringLiteral("de"));
    context().save();
    ASSERT_TRUE(QTest::qWaitFor([&] { return rows.value(1, "fileSize").toString() == sizeText(1123456); }));

    // The file is removed: its size goes with the next read.
    ASSERT_TRUE(QFile::remove(file.fileName()));
    imported->setLanguage(QStringLiteral("fr"));
    context().save();
    ASSERT_TRUE(QTest::qWaitFor([&] { return rows.value(1, "fileSize").toString().isEmpty(); }));

    // The view model goes while its files are measured: nothing takes the sizes.
    imported->setLanguage(QStringLiteral("it"));
    context().save();
    viewModel.reset();
    workerPool()->waitForDone();
    drainEvents();
}

TEST_F(LibraryScreen, ChipsNarrowByRecordingSourceAndTheChoiceIsRemembered)
{
    struct Row
    {
        const char *chip;
        QStringList titles;
    };
    const std::vector<Row> cases{
        {"all", {"Standup", "Budget memo", "Dictated note", "imported lecture", "Zoom sync"}},
        {"mic", {"Budget memo"}},
        {"meet", {"Standup", "Zoom sync"}},
        {"dict", {"Dictated note"}},
        {"file", {"imported lecture"}},
    };
    auto viewModel = library();
    auto tester = checkListModel(*viewModel->transcripts());
    for (const Row &row : cases) {
        SCOPED_TRACE(row.chip);
        viewModel->setSourceFilter(QString::fromLatin1(row.chip));
        listed(*viewModel);
        EXPECT_EQ(viewModel->sourceFilter(), QString::fromLatin1(row.chip));
        EXPECT_EQ(titles(*viewModel->transcripts()), row.titles);
    }
    // The seeds follow the list shown.
    EXPECT_EQ(viewModel->transcripts()->value(0, "seed").toInt(), 1);

    // A later launch starts with the same chip and density.
    viewModel->setShowsRows(true);
    auto reopened = defaults.reopened();
    EXPECT_EQ(reopened->value(LibrarySettings::sourceFilter), QStringLiteral("file"));
    EXPECT_EQ(reopened->value(LibrarySettings::density), QStringLiteral("rows"));
    auto again = std::make_unique<TranscriptionsViewModel>(
        TranscriptionsViewModel::Services{*container, *reopened, nullptr, nullptr, recordingsUrl()});
    listed(*again);
    EXPECT_TRUE(again->showsRows());
    EXPECT_EQ(titles(*again->transcripts()), QStringList{"imported lecture"});
}

TEST(LibrarySettingsReading, AStoredTextThatNamesNoCaseReadsAsTheDefault)
{
    struct Row
    {
        const char *stored;
        LibraryFormat::SourceFilter filter;
        bool rows;
    };
    const std::vector<Row> cases{
        {"rows", LibraryFormat::SourceFilter::all, true},   {"Rows", LibraryFormat::SourceFilter::all, false},
        {"cards", LibraryFormat::SourceFilter::all, false}, {"meet", LibraryFormat::SourceFilter::meet, false},
        {"MEET", LibraryFormat::SourceFilter::all, false},  {"", LibraryFormat::SourceFilter::all, false},
    };
    for (const Row &row : cases) {
        SCOPED_TRACE(row.stored);
        EXPECT_EQ(LibraryFormat::sourceFilterFromRaw(QString::fromLatin1(row.stored)), row.filter);
        EXPECT_EQ(LibraryFormat::isRows(QString::fromLatin1(row.stored)), row.rows);
    }
    // The stored text is left as it is.
    auto defaults = TestUserDefaults::withStored(LibrarySettings::sourceFilter, "\"MEET\"");
    ModelContainer container(ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
                             ModelConfiguration::inMemory());
    TranscriptionsViewModel viewModel({container, **defaults});
    EXPECT_EQ(viewModel.sourceFilter(), QStringLiteral("all"));
    EXPECT_EQ((*defaults)->value(LibrarySettings::sourceFilter), QStringLiteral("MEET"));
}

TEST_F(LibraryScreen, SearchFindsTitlesAndSpokenWordsAndSortsInEveryOrder)
{
    auto viewModel = library();
    RowListModel &rows = *viewModel->transcripts();
    auto tester = checkListModel(rows);
    struct Search
    {
        const char *query;
        QStringList titles;
    };
    const std::vector<Search> searches{
        {"MEMO", {"Budget memo"}},  {"cafe", {"Budget memo"}}, // spoken, diacritics ignored
        {"blockers", {"Standup"}},                             // spoken
        {"  sync ", {"Zoom sync"}},                            // trimmed title match
        {"nothing like this", {}},  {"", {"Standup", "Budget memo", "Dictated note", "imported lecture", "Zoom sync"}},
    };
    for (const Search &search : searches) {
        SCOPED_TRACE(search.query);
        LibraryScreen::search(*viewModel, QString::fromUtf8(search.query));
        EXPECT_EQ(titles(rows), search.titles);
    }

    using Sort = LibraryFormat::SortOption;
    struct Order
    {
        Sort option;
        QStringList titles;
    };
    const std::vector<Order> orders{
        {Sort::dateAscending, {"Zoom sync", "imported lecture", "Dictated note", "Budget memo", "Standup"}},
        {Sort::titleAscending, {"Budget memo", "Dictated note", "imported lecture", "Standup", "Zoom sync"}},
        {Sort::titleDescending, {"Zoom sync", "Standup", "imported lecture", "Dictated note", "Budget memo"}},
        {Sort::durationDescending, {"imported lecture", "Zoom sync", "Standup", "Budget memo", "Dictated note"}},
        {Sort::durationAscending, {"Dictated note", "Budget memo", "Standup", "Zoom sync", "imported lecture"}},
        {Sort::dateDescending, {"Standup", "Budget memo", "Dictated note", "imported lecture", "Zoom sync"}},
    };
    for (const Order &order : orders) {
        SCOPED_TRACE(int(order.option));
        viewModel->setSortOption(int(order.option));
        listed(*viewModel);
        EXPECT_EQ(titles(rows), order.titles);
    }
    EXPECT_EQ(viewModel->sortOptionNames().at(2), QStringLiteral("Title (A\u2013Z)"));
}

// The spoken words are looked up once typing pauses, away from the GUI
// thread; titles narrow the rows at once, and a save while a search is shown
// looks the words up again.
TEST_F(LibraryScreen, SpokenWordsAreLookedUpOnceTypingPauses)
{
    auto viewModel = library();
    RowListModel &rows = *viewModel->transcripts();
    auto tester = checkListModel(rows);
    QSignalSpy finished(viewModel.get(), &TranscriptionsViewModel::searchFinished);
    for (const char *text : {"b", "bu", "bud", "budg", "budge", "budget"})
        viewModel->setSearchText(QString::fromUtf8(text));
    listed(*viewModel);
    EXPECT_EQ(titles(rows), QStringList{"Budget memo"}) << "the title before the pause";
    EXPECT_EQ(finished.count(), 0);
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_FALSE(finished.wait(TranscriptionsViewModel::kDebounceMilliseconds * 2)) << "one look-up, not six";
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(titles(rows), QStringList{"Budget memo"});

    // Spoken, not in a title: found after the pause.
    search(*viewModel, QStringLiteral("quarter"));
    EXPECT_EQ(titles(rows), QStringList{"Budget memo"});
    // A new transcript that says it is found again after its save.
    add(context(), QStringLiteral("Planning"), RecordingSource::microphone, 0, 60,
        {QStringLiteral("Next quarter starts Monday.")});
    finished.clear();
    context().save();
    ASSERT_TRUE(finished.wait(10000));
    listed(*viewModel);
    EXPECT_EQ(titles(rows), (QStringList{"Planning", "Budget memo"}));
}

// At launch over a store whose index was emptied (new or migrated), the
// index catches up in the background; here another connection holds the
// write lock, so no batch is written until the test lets it. A look-up
// meanwhile sees none of the spoken words: the screen stays busy rather
// than settle on that, and looks up again once the index has caught up.
TEST_F(LibraryScreen, ALookUpWhileTheIndexCatchesUpIsMadeAgainOnceItHas)
{
    indexer.reset();
    container->database().execute(QStringLiteral(R"(DELETE FROM "TranscriptSearchIndex")"));
    container->database().execute(QStringLiteral(R"(DELETE FROM "SegmentFoldedText")"));
    sqlite3 *lock = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &lock), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(lock, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    indexer = std::make_unique<SearchIndexer>(*container, SearchIndexer::Attach::withoutCatchingUp);
    auto catchingUp = indexer->catchUpInBackground();
    ASSERT_TRUE(indexer->isCatchingUpInBackground());

    TranscriptionsViewModel viewModel(
        TranscriptionsViewModel::Services{*container, *defaults, nullptr, nullptr, recordingsUrl(), {}, indexer.get()});
    listed(viewModel);
    RowListModel &rows = *viewModel.transcripts();
    QSignalSpy finished(&viewModel, &TranscriptionsViewModel::searchFinished);
    viewModel.setSearchText(QStringLiteral("quarter"));
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_TRUE(titles(rows).isEmpty()) << "nothing is indexed yet";
    EXPECT_TRUE(viewModel.isBusy()) << "the complete look-up is still to come";

    sqlite3_exec(lock, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(lock);
    ASSERT_TRUE(finished.wait(60000)) << "looked up again without an edit";
    listed(viewModel);
    EXPECT_EQ(titles(rows), QStringList{"Budget memo"});
    EXPECT_GT(runTask(std::move(catchingUp), 60s), 0);
}

TEST_F(LibraryScreen, ASaveWhileListedChangesOnlyWhatChangedAndTrashingDropsTheRow)
{
    auto viewModel = library();
    RowListModel &rows = *viewModel->transcripts();
    auto tester = checkListModel(rows);
    QSignalSpy resets(&rows, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&rows, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&rows, &QAbstractItemModel::rowsRemoved);

    add(context(), QStringLiteral("Fresh memo"), RecordingSource::microphone, 0, 12);
    context().save();
    listed(*viewModel);
    EXPECT_EQ(rows.count(), 6);
    EXPECT_EQ(rows.value(0, "title").toString(), QStringLiteral("Fresh memo"));
    EXPECT_EQ(inserted.count(), 1);

    budget->recording()->setDeletedAt(QDateTime::currentDateTimeUtc());
    context().save();
    listed(*viewModel);
    EXPECT_EQ(rows.indexOf(uuidText(budget->id())), -1);
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(resets.count(), 0);
}

// The library is read away from the GUI thread: the list is busy until the
// read is shown, and a save while a read is under way is read again, its
// read shown last whichever finishes first.
TEST_F(LibraryScreen, TheLibraryIsReadAwayFromTheGuiThreadAndTheNewestReadWins)
{
    auto viewModel = std::make_unique<TranscriptionsViewModel>(
        TranscriptionsViewModel::Services{*container, *defaults, nullptr, nullptr, recordingsUrl()});
    RowListModel &rows = *viewModel->transcripts();
    auto tester = checkListModel(rows);
    EXPECT_TRUE(viewModel->isBusy()) << "reading";
    EXPECT_EQ(rows.count(), 0) << "nothing read yet";
    for (int i = 0; i < 3; ++i) {
        add(context(), QStringLiteral("Quick note %1").arg(i), RecordingSource::microphone, 0, 3);
        context().save();
    }
    listed(*viewModel);
    EXPECT_EQ(rows.count(), 8);
    EXPECT_EQ(rows.value(0, "title").toString().left(10), QStringLiteral("Quick note"));
    // Nothing late overwrites it.
    workerPool()->waitForDone();
    drainEvents();
    EXPECT_EQ(rows.count(), 8);
}

// A chip or a search filters the library as last read; every save that
// touches what a row shows must be read again before the next one.
TEST_F(LibraryScreen, AChipChangeAfterASaveListsTheLibraryAsSaved)
{
    auto viewModel = library();
    RowListModel &rows = *viewModel->transcripts();
    auto tester = checkListModel(rows);
    viewModel->setSourceFilter(QStringLiteral("meet"));
    listed(*viewModel);
    ASSERT_EQ(titles(rows), (QStringList{"Standup", "Zoom sync"}));

    // Saved by another context, as the pipeline saves: a renamed recording,
    // a meeting that moved platforms (a save the list itself does not
    // follow) and a new dictation.
    auto other = container->makeContext();
    auto zoomSync = other->fetch<Transcript>({})[0];
    for (const auto &transcript : other->fetch<Transcript>({})) {
        const auto recording = transcript->recording();
        if (recording && recording->title() == QLatin1String("Budget memo"))
            recording->setTitle(QStringLiteral("Budget plan"));
        if (recording && recording->title() == QLatin1String("Zoom sync"))
            zoomSync = transcript;
    }
    other->save();
    zoomSync->recording()->meeting()->setPlatform(QStringLiteral("teams"));
    other->save();
    add(*other, QStringLiteral("Late dictation"), RecordingSource::dictation, 0, 8);
    other->save();
    listed(*viewModel);

    viewModel->setSourceFilter(QStringLiteral("all"));
    listed(*viewModel);
    EXPECT_EQ(titles(rows), (QStringList{"Late dictation", "Standup", "Budget plan", "Dictated note",
                                         "imported lecture", "Zoom sync"}));
    EXPECT_EQ(rows.value(5, "source").toInt(), 3) << "the teams badge";
    viewModel->setSourceFilter(QStringLiteral("dict"));
    listed(*viewModel);
    EXPECT_EQ(titles(rows), (QStringList{"Late dictation", "Dictated note"}));
    viewModel->setSearchText(QStringLiteral("plan"));
    viewModel->setSourceFilter(QStringLiteral("all"));
    listed(*viewModel);
    EXPECT_EQ(titles(rows), QStringList{"Budget plan"});
}

TEST_F(LibraryScreen, APendingTranscriptOpensAboveTheListAndTheSlotIsClearedEitherWay)
{
    AppCoordinator coordinator(SidebarDestination::of(SidebarDestination::Case::transcriptions));
    ScreenNavigator navigator(coordinator, [](const QString &route) {
        return route == QLatin1String("transcript") ? ScreenNavigator::Placement::page
                                                    : ScreenNavigator::Placement::unavailable;
    });
    // Asked for before the screen exists.
    coordinator.setPendingTranscriptID(budget->id());
    auto viewModel = library(&coordinator, &navigator);
    EXPECT_FALSE(coordinator.pendingTranscriptID().has_value());
    ASSERT_EQ(coordinator.detailPath().size(), 1);
    EXPECT_EQ(coordinator.detailPath().front().record, budget->persistentModelID());

    // One that no transcript has: cleared, and the list stays.
    coordinator.setDetailPath({});
    coordinator.setPendingTranscriptID(QUuid::createUuid());
    EXPECT_FALSE(coordinator.pendingTranscriptID().has_value());
    EXPECT_TRUE(coordinator.detailPath().isEmpty());

    // A click opens the same way.
    viewModel->open(uuidText(imported->id()));
    ASSERT_EQ(coordinator.detailPath().size(), 1);
    EXPECT_EQ(coordinator.detailPath().front().record, imported->persistentModelID());
}

namespace {

class TrashScreen : public LibraryScreen
{
protected:
    std::unique_ptr<TrashViewModel> trash() { return std::make_unique<TrashViewModel>(*container, recordingsUrl()); }

    // What another reader of the file finds.
    std::vector<std::shared_ptr<Recording>> storedRecordings(const QString &title)
    {
        reader = std::make_unique<ModelContainer>(ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
                                                  ModelConfiguration::file(path));
        std::vector<std::shared_ptr<Recording>> found;
        for (auto &recording : reader->mainContext().fetch<Recording>()) {
            if (recording->title() == title)
                found.push_back(recording);
        }
        return found;
    }

    std::unique_ptr<ModelContainer> reader;
};

} // namespace

// A live-captions session (saved as the captions window saves one: no audio,
// its lines live) wears its own badge and status in the library and in the
// trash, as a dictation does there; a memo whose audio was cleaned away
// keeps the microphone's.
TEST_F(TrashScreen, CaptionsSessionsAndDictationsWearTheirOwnBadgeInTheLibraryAndTheTrash)
{
    LiveCaptionSessionStore sessions(context(), nullptr);
    LiveCaptionSessionStore::SessionInfo info;
    info.speakerName = QStringLiteral("You");
    info.speakerColor = QStringLiteral("#e8b96a");
    info.title = QStringLiteral("Live Captions — standup");
    info.createdAt = kNow.addSecs(-60);
    const auto saved = runTask(sessions.saveSession({{0, 2, QStringLiteral("the budget")}}, std::nullopt, info));
    ASSERT_TRUE(saved.has_value());
    budget->recording()->setAudioFileURL(std::nullopt);
    context().save();

    auto viewModel = library();
    RowListModel &rows = *viewModel->transcripts();
    ASSERT_EQ(titles(rows).value(0), info.title);
    EXPECT_EQ(rows.value(0, "source").toInt(), int(HomeRecentCards::Source::captions));
    EXPECT_EQ(rows.value(0, "status").toString(), LibraryFormat::statusLabel(int(HomeRecentCards::Source::captions)));
    EXPECT_NE(rows.value(0, "status").toString(), LibraryFormat::statusLabel(0));
    ASSERT_EQ(titles(rows).value(2), QStringLiteral("Budget memo"));
    EXPECT_EQ(rows.value(2, "source").toInt(), int(HomeRecentCards::Source::microphone)) << "a memo without its audio";

    for (const auto &recording : context().fetch<Recording>()) {
        if (recording->title() == info.title || recording->title() == QStringLiteral("Dictated note"))
            recording->setDeletedAt(kNow);
    }
    context().save();
    auto page = trash();
    RowListModel &trashed = *page->recordings();
    const QStringList names = titles(trashed);
    ASSERT_TRUE(names.contains(info.title) && names.contains(QStringLiteral("Dictated note"))) << names.join(u',').toStdString();
    EXPECT_EQ(trashed.value(names.indexOf(info.title), "source").toInt(), int(HomeRecentCards::Source::captions));
    EXPECT_EQ(trashed.value(names.indexOf(QStringLiteral("Dictated note")), "source").toInt(),
              int(HomeRecentCards::Source::dictation));
    EXPECT_EQ(trashed.value(names.indexOf(QStringLiteral("Old memo")), "source").toInt(),
              int(HomeRecentCards::Source::microphone));
}

TEST_F(TrashScreen, ListsTheTrashedRecordingsAndRestoresOneIntoTheLibrary)
{
    budget->recording()->setDeletedAt(kNow);
    context().save();
    auto page = trash();
    auto libraryModel = library();
    RowListModel &rows = *page->recordings();
    auto tester = checkListModel(rows);
    EXPECT_EQ(titles(rows), (QStringList{"Budget memo", "Old memo"}));
    EXPECT_EQ(page->trashedCount(), 2);
    EXPECT_FALSE(rows.value(0, "fileSize").toString().isEmpty());

    page->setSearchText(QStringLiteral("OLD"));
    EXPECT_EQ(titles(rows), QStringList{"Old memo"});
    EXPECT_EQ(page->trashedCount(), 2);
    page->setSearchText({});

    ASSERT_TRUE(page->restore(uuidText(budget->recording()->id())));
    EXPECT_TRUE(page->errorMessage().isEmpty());
    EXPECT_EQ(titles(rows), QStringList{"Old memo"});
    listed(*libraryModel);
    EXPECT_NE(libraryModel->transcripts()->indexOf(uuidText(budget->id())), -1);
    const auto stored = storedRecordings(QStringLiteral("Budget memo"));
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_FALSE(stored.front()->deletedAt().has_value());
}

// The library's Move to Trash puts the recording where Recently Deleted finds
// it: out of the library, into the trash with its file, and back by Restore.
TEST_F(TrashScreen, MovingATranscriptToTheTrashListsItThereUntilRestored)
{
    auto libraryModel = library();
    auto page = trash();
    auto tester = checkListModel(*libraryModel->transcripts());
    const QString budgetId = uuidText(budget->id());
    const QString recordingId = uuidText(budget->recording()->id());

    ASSERT_TRUE(libraryModel->moveToTrash(budgetId));
    EXPECT_TRUE(libraryModel->errorMessage().isEmpty());
    listed(*libraryModel);
    EXPECT_EQ(libraryModel->transcripts()->indexOf(budgetId), -1);
    EXPECT_EQ(titles(*page->recordings()), (QStringList{"Budget memo", "Old memo"}));
    const auto stored = storedRecordings(QStringLiteral("Budget memo"));
    ASSERT_EQ(stored.size(), 1u);
    ASSERT_TRUE(stored.front()->deletedAt().has_value());
    EXPECT_LE(qAbs(stored.front()->deletedAt()->secsTo(QDateTime::currentDateTimeUtc())), 60);
    EXPECT_TRUE(QFile::exists(recordingsFolder() + QStringLiteral("/budget.m4a"))) << "the trash keeps the audio";

    // Already in the trash, or no such transcript: nothing changes, and it says so.
    for (const QString &id : {budgetId, uuidText(QUuid::createUuid()), QStringLiteral("not an id")}) {
        EXPECT_FALSE(libraryModel->moveToTrash(id)) << id.toStdString();
        EXPECT_FALSE(libraryModel->errorMessage().isEmpty());
    }

    ASSERT_TRUE(page->restore(recordingId));
    listed(*libraryModel);
    EXPECT_NE(libraryModel->transcripts()->indexOf(budgetId), -1);
}

TEST_F(TrashScreen, AFailedMoveToTheTrashKeepsTheTranscriptListedAndSaysWhy)
{
    auto libraryModel = library();
    const QString budgetId = uuidText(budget->id());
    {
        StoreWriteBlock block(path);
        EXPECT_FALSE(libraryModel->moveToTrash(budgetId));
        EXPECT_FALSE(libraryModel->errorMessage().isEmpty());
        EXPECT_FALSE(budget->recording()->deletedAt().has_value()) << "the record shows what is stored";
        EXPECT_NE(libraryModel->transcripts()->indexOf(budgetId), -1);
    }
    EXPECT_FALSE(storedRecordings(QStringLiteral("Budget memo")).front()->deletedAt().has_value());
    EXPECT_TRUE(libraryModel->moveToTrash(budgetId));
    EXPECT_TRUE(libraryModel->errorMessage().isEmpty());
}

TEST_F(TrashScreen, DeletingPermanentlyRemovesRowsAndOwnFilesButKeepsFilesOutsideTheRecordingsFolder)
{
    const QString own = recordingsFolder() + QStringLiteral("/budget.m4a");
    const QString outside = dir.filePath(QStringLiteral("lecture.wav"));
    imported->recording()->setAudioFileURL(fileOfSize(outside, 100));
    budget->recording()->setDeletedAt(kNow);
    imported->recording()->setDeletedAt(kNow.addSecs(-5));
    context().save();
    auto page = trash();
    auto tester = checkListModel(*page->recordings());
    const QString budgetRecording = uuidText(budget->recording()->id());

    ASSERT_TRUE(page->deletePermanently(budgetRecording));
    EXPECT_FALSE(QFile::exists(own));
    EXPECT_TRUE(storedRecordings(QStringLiteral("Budget memo")).empty());
    EXPECT_TRUE(reader->mainContext().fetch<Transcript>({Transcript::Keys::id == budget->id(), {}, {}, {}}).empty());
    EXPECT_EQ(titles(*page->recordings()), (QStringList{"imported lecture", "Old memo"}));

    ASSERT_TRUE(page->emptyTrash());
    EXPECT_EQ(page->recordings()->count(), 0);
    EXPECT_EQ(page->trashedCount(), 0);
    EXPECT_TRUE(QFile::exists(outside)) << "the user's own file is not ours to remove";
    EXPECT_TRUE(storedRecordings(QStringLiteral("imported lecture")).empty());
    EXPECT_EQ(storedRecordings(QStringLiteral("Standup")).size(), 1u);
    // Nothing left: emptying again is no error.
    EXPECT_TRUE(page->emptyTrash());
    EXPECT_FALSE(page->deletePermanently(budgetRecording));
}

// A two-track meeting recording owns its microphone track, its system-audio
// track and the sidecar that names both: deleting it for good leaves none of
// them, and nothing else in the folder is touched.
TEST_F(TrashScreen, DeletingATwoTrackRecordingRemovesBothTracksAndItsSidecar)
{
    std::shared_ptr<Recording> meeting;
    for (const auto &recording : context().fetch<Recording>()) {
        if (recording->title() == QStringLiteral("Standup"))
            meeting = recording;
    }
    ASSERT_NE(meeting, nullptr);
    const QString folder = recordingsFolder();
    const QString stem = uuidText(meeting->id());
    meeting->setAudioFileURL(fileOfSize(folder + QLatin1Char('/') + stem + QStringLiteral("-mic.m4a"), 100));
    fileOfSize(folder + QLatin1Char('/') + stem + QStringLiteral("-system.m4a"), 100);
    fileOfSize(folder + QStringLiteral("/unrelated.m4a"), 10);
    MixedRecordingMetadata sidecar;
    sidecar.id = meeting->id();
    sidecar.startedAt = kNow;
    sidecar.sources = {{AudioSource::microphone, stem + QStringLiteral("-mic.m4a"), 0, 600},
                       {AudioSource::systemAudio, stem + QStringLiteral("-system.m4a"), 0, 600}};
    ASSERT_FALSE(sidecar.write(folder).isEmpty());
    meeting->setMixedSidecarFileName(sidecar.fileName());
    meeting->setDeletedAt(kNow);
    context().save();
    ASSERT_EQ(folderEntries(folder).size(), 5) << folderEntries(folder).join(u' ').toStdString();

    auto page = trash();
    ASSERT_TRUE(page->deletePermanently(uuidText(meeting->id())));
    EXPECT_TRUE(page->errorMessage().isEmpty());
    EXPECT_EQ(folderEntries(folder), (QStringList{QStringLiteral("budget.m4a"), QStringLiteral("unrelated.m4a")}));
    EXPECT_TRUE(storedRecordings(QStringLiteral("Standup")).empty());
}

TEST_F(TrashScreen, AFailedSaveChangesNothingAndSaysWhy)
{
    const QString own = recordingsFolder() + QStringLiteral("/budget.m4a");
    budget->recording()->setDeletedAt(kNow);
    context().save();
    auto page = trash();
    auto libraryModel = library();
    const QString id = uuidText(budget->recording()->id());
    {
        StoreWriteBlock block(path);
        EXPECT_FALSE(page->restore(id));
        EXPECT_FALSE(page->errorMessage().isEmpty());
        EXPECT_TRUE(budget->recording()->deletedAt().has_value()) << "the record shows what is stored";
        EXPECT_EQ(libraryModel->transcripts()->indexOf(uuidText(budget->id())), -1);

        EXPECT_FALSE(page->deletePermanently(id));
        EXPECT_FALSE(page->errorMessage().isEmpty());
        EXPECT_TRUE(QFile::exists(own));
        EXPECT_NE(page->recordings()->indexOf(id), -1);
    }
    EXPECT_EQ(storedRecordings(QStringLiteral("Budget memo")).size(), 1u);
    // Once the store takes writes again, the same actions work.
    EXPECT_TRUE(page->deletePermanently(id));
    EXPECT_TRUE(page->errorMessage().isEmpty());
    EXPECT_FALSE(QFile::exists(own));
}

TEST(LibraryScreenShots, CardsRowsAndTrashInBothSchemes)
{
    ScreenFixture fixture;
    ModelContext &context = fixture.store().mainContext();
    const QStringList names{"Weekly planning",      "Interview with Maya", "Dictated reminder",
                            "Lecture on acoustics", "Zoom sync",           "Café opening"};
    const std::vector<RecordingSource> sources{RecordingSource::microphone,  RecordingSource::microphone,
                                               RecordingSource::dictation,   RecordingSource::imported,
                                               RecordingSource::systemAudio, RecordingSource::microphone};
    // The first three have their audio files, so the rows show sizes.
    TempDir files;
    for (int i = 0; i < names.size(); ++i) {
        auto transcript = add(context, names[i], sources[size_t(i)], i * 20 + 1, 95.0 * (i + 1),
                              {QStringLiteral("Some words.")},
                              i == 4 ? std::optional<QString>(QStringLiteral("zoom")) : std::nullopt);
        if (i < 3)
            transcript->recording()->setAudioFileURL(
                fileOfSize(files.filePath(QStringLiteral("%1.m4a").arg(i)), 1'400'000 * (i + 1)));
    }
    auto gone = add(context, QStringLiteral("Old standup"), RecordingSource::microphone, 200, 300);
    gone->recording()->setDeletedAt(QDateTime::currentDateTimeUtc().addDays(-2));
    context.save();

    for (const auto scheme : {ScreenFixture::Scheme::light, ScreenFixture::Scheme::dark}) {
        const QString suffix = scheme == ScreenFixture::Scheme::light ? QStringLiteral("light")
                                                                      : QStringLiteral("dark");
        fixture.defaults().setValue(LibrarySettings::density, QStringLiteral("cards"));
        ASSERT_NE(fixture.show(QStringLiteral("transcriptions"), {1100, 700}, scheme), nullptr);
        EXPECT_NE(fixture.item(QStringLiteral("libraryCards")), nullptr);
        EXPECT_FALSE(fixture.grab(QStringLiteral("library-cards-1100x700-") + suffix).isNull());
        fixture.defaults().setValue(LibrarySettings::density, QStringLiteral("rows"));
        ASSERT_NE(fixture.show(QStringLiteral("transcriptions"), {1100, 700}, scheme), nullptr);
        auto *library = qobject_cast<TranscriptionsViewModel *>(fixture.viewModel());
        ASSERT_NE(library, nullptr);
        ASSERT_TRUE(
            QTest::qWaitFor([library] { return !library->transcripts()->value(0, "fileSize").toString().isEmpty(); }));
        EXPECT_FALSE(fixture.grab(QStringLiteral("library-rows-1100x700-") + suffix).isNull());
        QQuickItem *trash = fixture.show(QStringLiteral("recentlyDeleted"), {900, 500}, scheme);
        ASSERT_NE(trash, nullptr);
        EXPECT_FALSE(fixture.grab(QStringLiteral("trash-900x500-") + suffix).isNull());
        // The confirmation before a permanent deletion, in the same scheme.
        ASSERT_TRUE(QMetaObject::invokeMethod(trash, "confirm", Q_ARG(QString, uuidText(gone->recording()->id()))));
        auto *confirmation = trash->findChild<QObject *>(QStringLiteral("confirmPermanentDelete"));
        ASSERT_NE(confirmation, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([confirmation] { return confirmation->property("opened").toBool(); }));
        EXPECT_FALSE(fixture.grab(QStringLiteral("trash-confirm-900x500-") + suffix).isNull());
        QMetaObject::invokeMethod(confirmation, "reject");
    }
    fixture.defaults().setValue(LibrarySettings::sourceFilter, QStringLiteral("file"));
    fixture.defaults().setValue(LibrarySettings::density, QStringLiteral("cards"));
    ASSERT_NE(fixture.show(QStringLiteral("transcriptions"), {720, 480}), nullptr);
    EXPECT_FALSE(fixture.grab(QStringLiteral("library-imported-720x480-light")).isNull());
}
