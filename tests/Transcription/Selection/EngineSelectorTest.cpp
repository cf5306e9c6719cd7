// Engine choice over real model folders: the random-weight test model that
// the real loader reads, and damaged copies of it.
#include "Transcription/FakeTranscriptionEngine.h"
#include "Transcription/OnDevice/LocalWhisperTranscriptionEngine.h"
#include "Transcription/Selection/EngineSelector.h"
#include "Transcription/Selection/EngineSelectorError.h"
#include "Transcription/SpeechModels/FakeModelStore.h"
#include "Transcription/SpeechModels/ModelStoreError.h"

#include "support/LogCapture.h"
#include "support/RunTask.h"
#include "support/TempDir.h"
#include "support/WhisperTestModel.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

// A model store that counts its listings and can fail them.
class CountingModelStore final : public ModelStore
{
public:
    // The rows are taken by value and moved into the store, so a caller can pass a braced list.
    // Passing `fail` makes the listing throw, whatever rows were given.
    explicit CountingModelStore(Rows rows, bool fail = false)
        : m_rows(std::move(rows))
        , m_fail(fail)
    {
    }
    int listings = 0;

    QCoro::Task<Rows> installedModels() override
    {
        // The count goes up before the failure check, so a listing that throws is counted as well.
        // Tests read the counter to prove that the selector never asked.
        ++listings;
        if (m_fail)
            throw ModelStoreError::persistenceFailed(QStringLiteral("disk I/O error"));
        // Hands out a copy and keeps its own rows, so a second listing gives the same answer as
        // the first.
        co_return Rows(m_rows);
    }
    QCoro::Task<std::shared_ptr<InstalledModel>> registerModel(const ModelCatalogEntry &, const QUrl &) override
    {
        co_return std::shared_ptr<InstalledModel>();
    }
    QCoro::Task<> remove(std::shared_ptr<InstalledModel>) override { co_return; }
    QCoro::Task<> setDefault(std::shared_ptr<InstalledModel>) override { co_return; }
    QCoro::Task<> reconcile() override { co_return; }

private:
    Rows m_rows;
    bool m_fail;
};

// The variant id and display name are the same for every row, whatever `folderPath` says. An error
// about a row whose folder is "gone" therefore still names tiny.en. Rows are flagged as default
// unless the caller says otherwise.
std::shared_ptr<InstalledModel> installed(const QString &folderPath, bool isDefault = true,
                                          QDateTime installedAt = QDateTime::currentDateTimeUtc())
{
    return InstalledModel::make(QUuid::createUuid(), QStringLiteral("tiny.en"), QStringLiteral("Tiny (English)"), 75,
                                installedAt, folderPath, std::nullopt, isDefault);
}

class EngineSelectorTest : public ::testing::Test
{
protected:
    TempDir base; // holds the models root and, beside it, a folder outside it
    LogCapture log;

    // Only builds the path. A test that needs the folder has to create it, as
    // makeWhisperTestModelFolder or mkpath do below.
    QString rootPath() const { return base.path() + QStringLiteral("/Models"); }

    QUrl modelsRoot() const { return QUrl::fromLocalFile(rootPath()); }

    // Runs the selection to its end and lets its exceptions through to the caller, which
    // selectionError and the try block of the store failure test depend on. By default the host is
    // capable and the mode is production, so a test spells out just what it changes.
    std::unique_ptr<TranscriptionEngine> select(ModelStore &store, bool capable = true,
                                                EngineSelectionMode mode = EngineSelectionMode::production)
    {
        return runTask(EngineSelector::selectEngine(store, nullptr, capable, modelsRoot(), mode), 10s);
    }

    // The selector's error, or a failure when it does not throw one.
    std::optional<EngineSelectorError> selectionError(ModelStore &store, bool capable = true)
    {
        // Only an EngineSelectorError is caught. Any other exception leaves this helper and fails
        // the test with its own message.
        try {
            select(store, capable);
        } catch (const EngineSelectorError &error) {
            return error;
        }
        // ADD_FAILURE records the failure and carries on, which a function with a return value
        // needs: the fatal ASSERT macros work only in functions returning void. Callers then stop
        // at their own ASSERT_TRUE on the empty optional.
        ADD_FAILURE() << "expected an EngineSelectorError";
        return std::nullopt;
    }
};

} // namespace

TEST_F(EngineSelectorTest, ModelFolderFixturesGiveTheEngineOrTheBrokenPart)
{
    // Each fixture is made under the models root it is given.
    const auto modelFile = [](const QString &root) { return root + QStringLiteral("/tiny.en/ggml-tiny.en.bin"); };
    // One damaged or good folder and the outcome it must give. `folderPath` is what the installed
    // row stores, relative to the models root, and `reason` is the last argument expected in
    // modelBroken.
    struct Case
    {
        const char *name;
        std::function<void(const QString &root)> prepare;
        QString folderPath;
        std::optional<QString> reason; // none: the on-device engine
    };
    // The cases separate kinds of damage that could be confused: an absent folder and an absent
    // file both read "missing", while a file that exists with no bytes reads "empty". The last
    // case builds a complete model outside the root, so its "missing" comes from where the folder
    // lies and not from its contents.
    const std::vector<Case> cases = {
        {"good model", [](const QString &root) { makeWhisperTestModelFolder(root); }, "tiny.en", std::nullopt},
        {"folder missing", [](const QString &) {}, "tiny.en", "missing"},
        {"model file missing", [](const QString &root) { QDir(root).mkpath("tiny.en"); }, "tiny.en", "missing"},
        {"zero-byte model",
         [&](const QString &root) {
             makeWhisperTestModelFolder(root);
             // Cutting the file to zero bytes keeps it in the folder, so the check gets past
             // "missing" and reaches "empty".
             QFile(modelFile(root)).resize(0);
         },
         "tiny.en", "empty"},
        {"wrong magic",
         [&](const QString &root) {
             makeWhisperTestModelFolder(root);
             QFile file(modelFile(root));
             // ReadWrite opens the file without truncating it. The write then replaces only the
             // first four bytes and leaves the length and the rest of the model as they were, so
             // the magic alone is at fault.
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             file.write("<htm"); // an error page saved in place of the download
         },
         "tiny.en", "notAModel"},
        {"folder name leaves the models root",
         [](const QString &root) { makeWhisperTestModelFolder(root + "/../escaped"); }, "../escaped/tiny.en",
         "missing"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears all of `base` and not just the models root, because the escaping case writes
        // beside it: "<base>/Models/../escaped" is "<base>/escaped". The root is then made again,
        // so the "folder missing" case starts with an empty root that exists.
        QDir(base.path()).removeRecursively();
        QDir().mkpath(rootPath());
        c.prepare(rootPath());
        CountingModelStore store({installed(c.folderPath)});
        if (!c.reason) {
            auto engine = select(store);
            auto *local = dynamic_cast<LocalWhisperTranscriptionEngine *>(engine.get());
            ASSERT_NE(local, nullptr);
            // The row holds just "tiny.en"; the selector has to join it to the models root to get
            // this URL.
            EXPECT_EQ(local->modelFolderURL(), QUrl::fromLocalFile(rootPath() + "/tiny.en"));
            EXPECT_EQ(local->variantID(), QStringLiteral("tiny.en"));
            // The file the preflight passed really loads.
            EXPECT_NO_THROW(runTask(local->prewarm(), 60s));
            continue;
        }
        const auto error = selectionError(store);
        ASSERT_TRUE(error);
        // Compares the whole error, so the variant id, display name, broken part and reason must
        // all match. The part is "AudioEncoder" for every kind of damage in the table.
        EXPECT_EQ(*error,
                  EngineSelectorError::modelBroken(QStringLiteral("tiny.en"), QStringLiteral("Tiny (English)"),
                                                   QStringLiteral("AudioEncoder"), *c.reason));
        EXPECT_EQ(error->domain(), ErrorDomain::transcription);
        EXPECT_TRUE(log.contains(
            QStringLiteral("Integrity preflight failed for variant tiny.en: AudioEncoder (%1)").arg(*c.reason)));
    }
}

TEST_F(EngineSelectorTest, ProductionNeverFallsBackToTheDemoEngine)
{
    // No installed model, or none marked default: a clear failure, never fake text.
    for (auto rows : {ModelStore::Rows{}, ModelStore::Rows{installed("tiny.en", false)}}) {
        CountingModelStore store(rows);
        const auto error = selectionError(store);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code(), EngineSelectorError::Code::noModelInstalled);
        // No row was chosen, so the error has no variant to name.
        EXPECT_TRUE(error->variantID().isEmpty());
    }

    // A host that cannot run the engine fails without asking the store.
    makeWhisperTestModelFolder(rootPath());
    // The row is a default and its folder is good, which leaves the `false` passed below as the
    // one cause of failure.
    CountingModelStore store({installed("tiny.en")});
    const auto error = selectionError(store, false);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), EngineSelectorError::Code::hostNotCapable);
    EXPECT_EQ(store.listings, 0);
}

TEST_F(EngineSelectorTest, TheDemoContainerGetsTheDemoEngineWhereProductionFails)
{
    CountingModelStore empty({});
    // The returned engine is a temporary that lives until the end of this statement. The cast is
    // compared with null and not kept.
    EXPECT_NE(dynamic_cast<FakeTranscriptionEngine *>(select(empty, true, EngineSelectionMode::demo).get()), nullptr);
    EXPECT_TRUE(log.contains(QStringLiteral("Selecting FakeTranscriptionEngine (no default model installed).")));

    makeWhisperTestModelFolder(rootPath());
    CountingModelStore store({installed("tiny.en")});
    // The same row and folder would give production a real engine on a capable host. Here the host
    // is not capable, and demo mode answers with the fake before any listing.
    EXPECT_NE(dynamic_cast<FakeTranscriptionEngine *>(select(store, false, EngineSelectionMode::demo).get()), nullptr);
    EXPECT_EQ(store.listings, 0);

    // A broken model is reported in the demo too.
    CountingModelStore broken({installed("gone")});
    // A good tiny.en folder is still in the root from the step above, but the row points at
    // "gone", so it does not help.
    EXPECT_THROW(select(broken, true, EngineSelectionMode::demo), EngineSelectorError);
}

TEST_F(EngineSelectorTest, TheFirstDefaultInTheStoresOrderWinsAndEachCallBuildsANewEngine)
{
    makeWhisperTestModelFolder(rootPath());
    // Both dates come from one clock reading, so the rows are exactly a day apart. The older row
    // is passed in first; a real engine below therefore shows that the date order counted, not the
    // order of the list.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // The store lists newest first: the newer default has a good folder, the older one none.
    FakeModelStore store({installed("missing-folder", true, now.addDays(-1)), installed("tiny.en", true, now)});
    auto first = select(store);
    auto second = select(store);
    ASSERT_NE(dynamic_cast<LocalWhisperTranscriptionEngine *>(first.get()), nullptr);
    // Both engines are still owned here, so different addresses do mean different objects. Had the
    // first been freed, its address could have been used again.
    EXPECT_NE(first.get(), second.get());
}

TEST_F(EngineSelectorTest, AModelStoreFailurePropagatesUnchanged)
{
    CountingModelStore store({}, true);
    // A try block instead of EXPECT_THROW, because the code and the detail text of the caught
    // error are checked too.
    try {
        select(store);
        ADD_FAILURE() << "expected the store's error";
    } catch (const ModelStoreError &error) {
        EXPECT_EQ(error.code(), ModelStoreError::Code::persistenceFailed);
        EXPECT_EQ(error.detail(), QStringLiteral("disk I/O error"));
    }
}
