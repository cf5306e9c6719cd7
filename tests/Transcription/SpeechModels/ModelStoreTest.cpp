/*
 * Checks the index of installed models: its rows, their order, the single default and the errors
 * it raises. The contract tests run the same steps on the database store and on the in-memory fake
 * through their common interface. The remaining tests cover what belongs to one of them, which is
 * seeding for the fake, and persistence, failed saves and reconciling for the database. Tasks are
 * run to their end by runTask, failureOf turns an expected exception into a value, and variants
 * turns rows into short strings to compare. Expected names depend on the order of the curated
 * catalog, since entries are picked by index.
 */
#include "Transcription/SpeechModels/FakeModelStore.h"
#include "Transcription/SpeechModels/ModelCatalog.h"
#include "Transcription/SpeechModels/StoredModelStore.h"

#include "Persistence/CorvaneMigrationPlan.h"
#include "Persistence/ModelContainerFactory.h"
#include "Platform/Logging/Logger.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"

#include "ModelFiles.h"
#include "support/LogCapture.h"
#include "support/RunTask.h"
#include "support/TempDir.h"

#include <QDir>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

// The tests count on 0 being tiny.en, 1 small.en, 3 large-v3 and 4 the distilled large-v3. An
// index outside the catalog makes at() throw.
const ModelCatalogEntry &entry(int index)
{
    return curatedCatalog().at(std::size_t(index));
}

// Returning a pointer lets a test close the file at a chosen moment and open the same path again.
// A store built on the container's mainContext() must not be used once the container is gone.
std::unique_ptr<ModelContainer> openStore(const QString &path)
{
    return std::make_unique<ModelContainer>(ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
                                            ModelConfiguration::file(path));
}

// The store's error code from a task that must fail.
template<typename T>
std::optional<ModelStoreError> failureOf(QCoro::Task<T> task)
{
    // Only ModelStoreError is turned into a value. Any other exception passes through and fails
    // the test, and a task that succeeds gives nullopt, which callers must check before reading
    // the error.
    try {
        runTask(std::move(task));
    } catch (const ModelStoreError &error) {
        return error;
    }
    return std::nullopt;
}

// Keeps the order of the rows and marks the default with a star, so one comparison covers
// membership, order and default together. Two rows with the first as default give {"a*", "b"}.
QStringList variants(const ModelStore::Rows &rows)
{
    QStringList out;
    for (const auto &row : rows)
        out << row->variantID() + (row->isDefault() ? QStringLiteral("*") : QString());
    return out;
}

// Both indexes keep the same rules; every contract test runs against each.
struct StoreUnderTest
{
    const char *name;
    std::function<std::unique_ptr<ModelStore>(const QString &root)> make;
};

// Supplies a factory for each implementation. The factories capture this, so they can be used only
// during the test that asked for them, and the fixture keeps the database container alive for the
// store made last.
class ModelStoreContract : public ::testing::Test
{
protected:
    QString root() const { return dir.path() + QStringLiteral("/Models"); }
    QUrl folder(const QString &name) const { return QUrl::fromLocalFile(root() + QLatin1Char('/') + name); }

    std::vector<StoreUnderTest> stores()
    {
        return {
            {"stored",
             [this](const QString &r) -> std::unique_ptr<ModelStore> {
                 // The counter gives each call its own file, index-1.sqlite and then
                 // index-2.sqlite, so a store starts without rows. The assignment also destroys
                 // the previous container, so a store made from that one must no longer be in use.
                 container = openStore(dir.path() + QStringLiteral("/index-%1.sqlite").arg(++opened));
                 return std::make_unique<StoredModelStore>(container->mainContext(), QUrl::fromLocalFile(r));
             }},
            {"fake", [](const QString &) -> std::unique_ptr<ModelStore> { return std::make_unique<FakeModelStore>(); }},
        };
    }

    // Members are destroyed in reverse order, so the container closes its file before the TempDir
    // that holds it goes away.
    TempDir dir;
    std::unique_ptr<ModelContainer> container;
    int opened = 0;
};

} // namespace

TEST_F(ModelStoreContract, FirstRegisteredIsTheDefaultAndTheListIsNewestFirst)
{
    for (const auto &s : stores()) {
        SCOPED_TRACE(s.name);
        auto store = s.make(root());
        // A folder URL with a trailing slash still stores just the folder's name.
        auto tiny = runTask(store->registerModel(entry(0), QUrl::fromLocalFile(root() + "/openai_whisper-tiny.en/")));
        // The list is sorted by time of registration. Without the pause both rows could carry the
        // same time, and their order would be left open.
        QThread::msleep(5);
        auto small = runTask(store->registerModel(entry(1), folder(QStringLiteral("openai_whisper-small.en"))));

        EXPECT_TRUE(tiny->isDefault());
        EXPECT_FALSE(small->isDefault());
        EXPECT_EQ(tiny->folderPath(), QStringLiteral("openai_whisper-tiny.en"));
        EXPECT_EQ(small->folderPath(), QStringLiteral("openai_whisper-small.en"));
        EXPECT_EQ(small->displayName(), entry(1).displayName);
        EXPECT_EQ(small->sizeMB(), entry(1).sizeMB);
        EXPECT_EQ(small->supportedLanguages(), entry(1).supportedLanguages);
        // Registration was given no digest, and the row has to say so with nullopt.
        EXPECT_EQ(small->sha256(), std::nullopt);
        EXPECT_NE(tiny->id(), small->id());
        EXPECT_EQ(variants(runTask(store->installedModels())),
                  QStringList({"openai_whisper-small.en", "openai_whisper-tiny.en*"}));

        // Making one row the default must also clear the flag on the old one: the star moves from
        // tiny to small, while the order stays as it was.
        runTask(store->setDefault(small));
        EXPECT_EQ(variants(runTask(store->installedModels())),
                  QStringList({"openai_whisper-small.en*", "openai_whisper-tiny.en"}));

        // Removing the default leaves no default; the folder is not touched.
        ASSERT_TRUE(writeBytes(root() + "/openai_whisper-small.en/ggml-small.en.bin", fakeGgmlBytes(100)));
        runTask(store->remove(small));
        EXPECT_EQ(variants(runTask(store->installedModels())), QStringList({"openai_whisper-tiny.en"}));
        EXPECT_TRUE(QFileInfo::exists(root() + "/openai_whisper-small.en/ggml-small.en.bin"));
    }
}

TEST_F(ModelStoreContract, RefusalsChangeNothing)
{
    for (const auto &s : stores()) {
        SCOPED_TRACE(s.name);
        auto store = s.make(root());
        auto tiny = runTask(store->registerModel(entry(0), folder(entry(0).variantID)));
        auto small = runTask(store->registerModel(entry(1), folder(entry(1).variantID)));
        // This row is never registered, and its id is random, so neither store can find it. Its
        // variant name has to come back as the detail of the error.
        const auto stranger = InstalledModel::make(QUuid::createUuid(), QStringLiteral("openai_whisper-medium.en"));

        struct Case
        {
            const char *name;
            // A QCoro task begins to run as soon as it is created. Holding a function instead puts
            // the call off until its case is reached in the loop.
            std::function<QCoro::Task<>()> call;
            ModelStoreErrorCode code;
            QString detail;
        };
        // registerModel() yields a row, so a small coroutine awaits it and drops the row to fit
        // the common type. Such a coroutine reads its captures through the lambda object, which
        // stays alive in cases while the task runs.
        const std::vector<Case> cases{
            {"duplicate variant",
             [&]() -> QCoro::Task<> { co_await store->registerModel(entry(0), folder(QStringLiteral("elsewhere"))); },
             ModelStoreErrorCode::duplicateVariant, entry(0).variantID},
            {"remove unknown", [&] { return store->remove(stranger); }, ModelStoreErrorCode::notFound,
             QStringLiteral("openai_whisper-medium.en")},
            {"default unknown", [&] { return store->setDefault(stranger); }, ModelStoreErrorCode::notFound,
             QStringLiteral("openai_whisper-medium.en")},
        };
        for (const auto &c : cases) {
            SCOPED_TRACE(c.name);
            const auto error = failureOf(c.call());
            ASSERT_TRUE(error.has_value());
            EXPECT_EQ(error->code(), c.code);
            EXPECT_EQ(error->detail(), c.detail);
            EXPECT_FALSE(error->message().isEmpty());
            // The index is read again after each refusal, so a change made by one case can't hide
            // behind the next. There must still be two rows, and none may have taken over the
            // folder of the refused duplicate.
            const auto rows = runTask(store->installedModels());
            ASSERT_EQ(rows.size(), 2u);
            // filter() looks for the star as plain text, so what remains is the list of default
            // rows: exactly one, and still the first registered.
            EXPECT_EQ(variants(rows).filter("*"), QStringList{entry(0).variantID + "*"});
            for (const auto &row : rows)
                EXPECT_NE(row->folderPath(), QStringLiteral("elsewhere"));
        }
        (void)tiny;
        (void)small;
    }
}

TEST(FakeModelStore, SeedsByIdWithTheLaterRowWinning)
{
    const QUuid id = QUuid::createUuid();
    const auto base = QDateTime::currentDateTimeUtc();
    const auto first = InstalledModel::make(id, QStringLiteral("a"), {}, 1, base);
    const auto replacement = InstalledModel::make(id, QStringLiteral("b"), {}, 1, base);
    const auto older = InstalledModel::make(QUuid::createUuid(), QStringLiteral("c"), {}, 1, base.addDays(-1));
    // Two of the three seeds share an id, which leaves two rows: b replaces a, and c comes last
    // because it is dated a day earlier. Seeding sets no default, so neither name has a star.
    FakeModelStore store({older, first, replacement});
    EXPECT_EQ(variants(runTask(store.installedModels())), QStringList({"b", "c"}));
    runTask(store.reconcile()); // does nothing, never fails
}

// Unlike the contract fixture, this one gives a fixed database path, so that a test can close the
// file and open it again with its rows.
class StoredModelStoreTest : public ::testing::Test
{
protected:
    QString root() const { return dir.path() + QStringLiteral("/Models"); }
    QString storePath() const { return dir.path() + QStringLiteral("/Corvane.sqlite"); }
    QUrl folder(const QString &name) const { return QUrl::fromLocalFile(root() + QLatin1Char('/') + name); }

    TempDir dir;
};

TEST_F(StoredModelStoreTest, RowsAndTheDefaultOutliveTheProcess)
{
    {
        auto container = openStore(storePath());
        StoredModelStore store(container->mainContext(), QUrl::fromLocalFile(root()));
        runTask(store.registerModel(entry(0), folder(entry(0).variantID)));
        QThread::msleep(5);
        auto large = runTask(store.registerModel(entry(3), folder(entry(3).variantID)));
        runTask(store.setDefault(large));
    }
    auto container = openStore(storePath());
    StoredModelStore store(container->mainContext(), QUrl::fromLocalFile(root()));
    // The expected log line shows its values in plain text, so revealing must be on, and the
    // capture in place, before installedModels() writes it. The switch is static and would affect
    // later tests, hence it is cleared before the checks begin.
    Logger::setRevealPrivate(true);
    LogCapture log;
    const auto rows = runTask(store.installedModels());
    Logger::setRevealPrivate(std::nullopt);
    EXPECT_EQ(variants(rows), QStringList({"openai_whisper-large-v3*", "openai_whisper-tiny.en"}));
    // The front row is large-v3, whose list of languages is empty and has to come back from the
    // file that way.
    EXPECT_EQ(rows.front()->supportedLanguages(), QStringList());
    EXPECT_EQ(log.linesContaining("[DIAG-models] installedModels()").size(), 1);
    EXPECT_TRUE(
        log.contains("[DIAG-models] installedModels() count=2 rows=[openai_whisper-large-v3(default=true,folder="
                     "openai_whisper-large-v3),openai_whisper-tiny.en(default=false,folder=openai_whisper-tiny.en)]"))
        << log.lines().join('\n').toStdString();
}

TEST_F(StoredModelStoreTest, AFailedSaveIsWithdrawnAndNeverWrittenLater)
{
    auto container = openStore(storePath());
    StoredModelStore store(container->mainContext(), QUrl::fromLocalFile(root()));
    auto tiny = runTask(store.registerModel(entry(0), folder(entry(0).variantID)));
    QThread::msleep(5);
    auto small = runTask(store.registerModel(entry(1), folder(entry(1).variantID)));

    // The disk refuses the next write, mid-transaction.
    bool failNext = true;
    // exchange() reads the flag and clears it in one step, so the first progress call of a save
    // throws and later saves go through. Each further failure has to be armed by setting failNext
    // again.
    container->setSaveProgressObserver([&](int) {
        if (std::exchange(failNext, false))
            throw std::runtime_error("disk I/O error");
    });
    auto error = failureOf(store.registerModel(entry(2), folder(entry(2).variantID)));
    ASSERT_TRUE(error.has_value());
    // The observer throws a plain runtime_error, so the store must turn it into its own error type
    // and keep the original text in the detail.
    EXPECT_EQ(error->code(), ModelStoreErrorCode::persistenceFailed);
    EXPECT_TRUE(error->detail().contains("disk I/O error")) << error->detail().toStdString();
    EXPECT_EQ(variants(runTask(store.installedModels())),
              QStringList({"openai_whisper-small.en", "openai_whisper-tiny.en*"}));

    failNext = true;
    // Moving the default changes two rows, the old one and the new. After the failure both flags
    // must be back: tiny keeps its star and small has none.
    error = failureOf(store.setDefault(small));
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->code(), ModelStoreErrorCode::persistenceFailed);
    EXPECT_EQ(variants(runTask(store.installedModels())),
              QStringList({"openai_whisper-small.en", "openai_whisper-tiny.en*"}));

    failNext = true;
    // The row is taken out before the save fails, so it has to reappear with its default flag.
    error = failureOf(store.remove(tiny));
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->code(), ModelStoreErrorCode::persistenceFailed);
    EXPECT_EQ(variants(runTask(store.installedModels())),
              QStringList({"openai_whisper-small.en", "openai_whisper-tiny.en*"}));

    // A later successful save by anyone writes only its own change.
    runTask(store.registerModel(entry(4), folder(entry(4).variantID)));
    // Closing the container means that the rows read next come from the file. From here on store
    // must not be used, because its context belonged to this container.
    container.reset();
    auto reopened = openStore(storePath());
    StoredModelStore again(reopened->mainContext(), QUrl::fromLocalFile(root()));
    const auto rows = runTask(again.installedModels());
    QStringList names = variants(rows);
    // Sorted by name, because no pause separates the last registration from the earlier ones. The
    // list has no row for entry(2), whose save failed, and tiny is still the default.
    names.sort();
    EXPECT_EQ(names,
              QStringList({"distil-whisper_distil-large-v3", "openai_whisper-small.en", "openai_whisper-tiny.en*"}));
    for (const auto &row : rows) {
        if (row->variantID() == tiny->variantID()) {
            EXPECT_EQ(row->id(), tiny->id()); // the same model, not a new one
        }
    }
}

TEST_F(StoredModelStoreTest, ReconcileOnlyReportsDifferences)
{
    auto container = openStore(storePath());
    StoredModelStore store(container->mainContext(), QUrl::fromLocalFile(root()));
    runTask(store.registerModel(entry(0), folder(entry(0).variantID)));
    runTask(store.registerModel(entry(1), folder(entry(1).variantID)));

    // sideLoaded is the number of folders without an index row, and folderless names the variants
    // whose row has no folder.
    struct Case
    {
        const char *name;
        std::function<void()> prepare;
        int sideLoaded;
        QStringList folderless;
    };
    // The cases share one store and one models root and run in this order. The first relies on
    // registration not having created any folder, and the last clears away what the second one
    // made.
    const std::vector<Case> cases{
        {"root absent", [] {}, 0, {entry(0).variantID, entry(1).variantID}},
        {"one installed, one side-loaded, a plain file and our staging area",
         [&] {
             QDir().mkpath(root() + "/" + entry(0).variantID);
             QDir().mkpath(root() + "/my-own-model");
             // A variant's folder under .staging doesn't count as installed, so small.en is still
             // reported as having none. Neither .staging nor notes.txt adds to the side-loaded
             // count, which stays at one for my-own-model.
             QDir().mkpath(root() + "/.staging/openai_whisper-small.en");
             writeBytes(root() + "/notes.txt", "hello");
         },
         1,
         {entry(1).variantID}},
        {"the root is a plain file",
         [&] {
             // The folder tree has to go first, since a plain file can't be written where a folder
             // stands.
             QDir(root()).removeRecursively();
             writeBytes(root(), "x");
         },
         0,
         {entry(0).variantID, entry(1).variantID}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare();
        // Created anew for each case, so the counts below cover a single reconcile() call.
        LogCapture log;
        runTask(store.reconcile());
        EXPECT_EQ(log.linesContaining("Side-loaded folder").size(), c.sideLoaded)
            << log.lines().join('\n').toStdString();
        const QStringList indexLines = log.linesContaining("has no on-disk folder — leaving index entry as-is.");
        EXPECT_EQ(indexLines.size(), c.folderless.size());
        // The word after the variant closes the match, so a name that is the beginning of a longer
        // one can't be counted for it.
        for (const QString &variant : c.folderless)
            EXPECT_EQ(indexLines.filter("Index row " + variant + " has").size(), 1) << variant.toStdString();
        // Rows without a folder are reported but kept, so both are still there after each case.
        EXPECT_EQ(runTask(store.installedModels()).size(), 2u);
    }
}
