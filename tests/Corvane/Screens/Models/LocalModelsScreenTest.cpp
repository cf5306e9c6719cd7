#include "Corvane/App/AppSettings.h"
#include "Platform/UserDefaults.h"
#include "Corvane/Screens/Models/LocalModelsViewModel.h"

#include "Persistence/CorvaneMigrationPlan.h"
#include "Persistence/ModelContainerFactory.h"
#include "Platform/Store/ModelContainer.h"
#include "Transcription/SpeechModels/FakeModelCatalog.h"
#include "Transcription/SpeechModels/LocalWhisperModelDownloader.h"
#include "Transcription/SpeechModels/ModelCatalog.h"
#include "Transcription/SpeechModels/ModelHub.h"
#include "Transcription/SpeechModels/StoredModelStore.h"

#include "support/FolderEntries.h"
#include "support/Gate.h"
#include "support/HttpTestServer.h"
#include "support/ModelHubAnswer.h"
#include "support/RunTask.h"
#include "support/StoreWriteBlock.h"
#include "support/Screens/QuickItemSearch.h"
#include "support/Screens/ScreenFixture.h"
#include "support/TempDir.h"
#include "support/ViewModelTesting.h"

#include <QDir>
#include <QFile>
#include "Platform/Http/HttpSession.h"
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

const QString kTiny = QStringLiteral("openai_whisper-tiny.en");
const QString kSmall = QStringLiteral("openai_whisper-small.en");
const QString kTinyPath = QStringLiteral("/ggerganov/whisper.cpp/resolve/main/ggml-tiny.en.bin");

// Bytes that pass the integrity check: the ggml magic, then filler.
QByteArray patternedGgmlBytes(int size)
{
    QByteArray bytes("lmgg", 4);
    for (int i = 4; i < size; ++i)
        bytes.append(char((i * 31) & 0xff));
    return bytes;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(path.section(QLatin1Char('/'), 0, -2));
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The catalog of a hub that answers late: the first answer waits at the
// gate and then fails (the hub went away), later ones answer at once.
class LateFailingCatalog final : public ModelCatalog
{
public:
    QCoro::Task<std::vector<ModelCatalogEntry>> availableModels() override
    {
        if (m_asked++ == 0) {
            co_await gate.wait();
            throw std::runtime_error("the model hub did not answer");
        }
        co_return curatedCatalog();
    }
    QCoro::Task<std::optional<ModelCatalogEntry>> recommendedDefault() override
    {
        co_return firstRecommended(curatedCatalog());
    }

    Gate gate;

private:
    int m_asked = 0;
};

// The view model over a loopback hub, the real downloader and a real store file.
class LocalModelsScreenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(hub.listen());
        QDir().mkpath(root());
        downloader = std::make_unique<LocalWhisperModelDownloader>(network, hub.url(), QUrl::fromLocalFile(root()),
                                                                   LocalWhisperModelDownloader::Options{2000});
    }

    std::unique_ptr<LocalModelsViewModel> makeViewModel()
    {
        return std::make_unique<LocalModelsViewModel>(
            LocalModelsViewModel::Services{catalog, *downloader, store, QUrl::fromLocalFile(root())});
    }
    QString root() const { return dir.path() + QStringLiteral("/Models"); }
    QString modelFile(const QString &variant) const
    {
        return root() + QLatin1Char('/') + variant + QLatin1Char('/') + ModelHub::fileFor(variant)->fileName;
    }
    // A model installed before the test: its folder and its store row.
    std::shared_ptr<InstalledModel> install(const QString &variant)
    {
        const auto entry = std::find_if(curatedCatalog().begin(), curatedCatalog().end(),
                                        [&](const auto &e) { return e.variantID == variant; });
        const QString folder = root() + QLatin1Char('/') + variant;
        EXPECT_TRUE(writeFile(modelFile(variant), patternedGgmlBytes(2048)));
        return runTask(store.registerModel(*entry, QUrl::fromLocalFile(folder)));
    }
    void refreshed(LocalModelsViewModel &vm)
    {
        vm.refresh();
        ASSERT_TRUE(settle(vm));
    }
    void waitForDownload(LocalModelsViewModel &vm, const QString &variant)
    {
        QSignalSpy finished(&vm, &LocalModelsViewModel::downloadFinished);
        ASSERT_TRUE(finished.wait(10000)) << variant.toStdString();
        ASSERT_TRUE(settle(vm));
    }

    TempDir dir;
    HttpTestServer hub;
    std::shared_ptr<HttpSession> network = LocalWhisperModelDownloader::makeSession();
    FakeModelCatalog catalog;
    std::unique_ptr<LocalWhisperModelDownloader> downloader; // over the hub's address, once it listens
    ModelContainer container{ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
                             ModelConfiguration::file(dir.path() + QStringLiteral("/Corvane.sqlite"))};
    StoredModelStore store{container.mainContext(), QUrl::fromLocalFile(dir.path() + "/Models")};
};

} // namespace

TEST_F(LocalModelsScreenTest, ListsTheCatalogInItsOrderWithRealSizesAndRowStates)
{
    install(kSmall);
    auto vm = makeViewModel();
    auto tester = checkListModel(*vm->catalogRows());
    refreshed(*vm);

    ASSERT_EQ(vm->catalogRows()->rowCount(), int(curatedCatalog().size()));
    const auto role = [&](int row, const char *name) {
        return vm->catalogRows()->index(row, 0).data(vm->catalogRows()->roleNames().key(name));
    };
    for (int i = 0; i < vm->catalogRows()->rowCount(); ++i)
        EXPECT_EQ(role(i, "variantId").toString(), curatedCatalog().at(std::size_t(i)).variantID);
    // The download sizes of the hub's files, in decimal megabytes.
    EXPECT_EQ(role(0, "caption").toString(), QStringLiteral("openai_whisper-tiny.en · 78 MB"));
    EXPECT_EQ(role(0, "status").toString(), QStringLiteral("notInstalled"));
    EXPECT_EQ(role(1, "status").toString(), QStringLiteral("installed"));
    EXPECT_TRUE(role(1, "isDefault").toBool());
    EXPECT_TRUE(vm->hasInstalledModels());
    EXPECT_EQ(vm->totalInstalledBytes(), 488'000'000);
    auto installedTester = checkListModel(*vm->installedRows());
    EXPECT_EQ(vm->installedRows()->rowCount(), 1);
    // Exactly the catalog's recommendation is marked.
    for (int i = 0; i < vm->catalogRows()->rowCount(); ++i)
        EXPECT_EQ(role(i, "isRecommended").toBool(), vm->isRecommendedDefault(role(i, "variantId").toString()));
}

TEST_F(LocalModelsScreenTest, AnEmptyModelFileNeedsARedownload)
{
    install(kTiny);
    ASSERT_TRUE(writeFile(modelFile(kTiny), {}));
    auto vm = makeViewModel();
    refreshed(*vm);
    const auto status = vm->rowStatus(kTiny);
    EXPECT_EQ(status.kind, LocalModelRowStatus::Kind::needsRedownload);
    EXPECT_EQ(status.reason, QStringLiteral("empty"));
    EXPECT_TRUE(status.isDefault);
}

TEST_F(LocalModelsScreenTest, DownloadsWithProgressRegistersAndShowsInstalled)
{
    const QByteArray model = patternedGgmlBytes(256 * 1024);
    hub.route("GET", kTinyPath, hashedHubFile(HttpReply::trickle(model, 32 * 1024, 20ms)));
    auto vm = makeViewModel();
    refreshed(*vm);
    QSignalSpy installed(vm.get(), &LocalModelsViewModel::installedChanged);
    std::vector<double> seen;
    QObject::connect(vm->catalogRows(), &QAbstractItemModel::dataChanged, vm.get(), [&] {
        if (vm->rowStatus(kTiny).kind == LocalModelRowStatus::Kind::downloading)
            seen.push_back(vm->rowStatus(kTiny).progress);
    });

    vm->download(kTiny);
    EXPECT_EQ(vm->rowStatus(kTiny), LocalModelRowStatus::downloading(0.0));
    EXPECT_EQ(vm->runningDownloads(), 1);
    waitForDownload(*vm, kTiny);

    EXPECT_GE(seen.size(), 3u) << "progress reaches the row as the file arrives";
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_EQ(vm->rowStatus(kTiny), LocalModelRowStatus::installed(true)); // the first model is the default
    EXPECT_EQ(vm->runningDownloads(), 0);
    EXPECT_TRUE(vm->hasInstalledModels());
    EXPECT_TRUE(vm->errorMessage().isEmpty());
    EXPECT_GE(installed.count(), 1);
    ASSERT_EQ(runTask(store.installedModels()).size(), 1u);
}

// Every bad answer ends in a clear message, the row back at its pill, and
// nothing installed or half-written under the models folder.
TEST_F(LocalModelsScreenTest, BadDownloadsShowWhyAndInstallNothing)
{
    struct Case
    {
        const char *name;
        HttpReply reply;
        QString message;
        std::optional<QByteArray> listedSha256 = std::nullopt;
        // What stays in the models folder: the empty staging area, and after a
        // broken transfer its bytes so far, for a later download to resume.
        QStringList left = {".staging"};
    };
    const QStringList keptPart = {".staging", ".staging/" + kTiny, ".staging/" + kTiny + "/download.json",
                                  ".staging/" + kTiny + "/ggml-tiny.en.bin.part"};
    // One models folder for all the cases: the bytes the broken transfer
    // kept meet a hub that ignores the range, and are replaced, not added to.
    const std::vector<Case> cases{
        {"hub error", HttpReply::text(500, "Internal Server Error"),
         "The model hub answered HTTP 500 for ggml-tiny.en.bin."},
        {"truncated file", HttpReply::trickle(patternedGgmlBytes(64 * 1024), 8 * 1024, 5ms).dropAfterChunks(),
         "Downloading Tiny (English) failed: ", std::nullopt, keptPart},
        {"not a model", HttpReply::raw(200, "<html>Sign in</html>", "text/html"),
         "The downloaded ggml-tiny.en.bin is not usable: it is not a speech model file."},
        {"wrong checksum", HttpReply::raw(200, patternedGgmlBytes(64 * 1024)),
         "The downloaded ggml-tiny.en.bin is not usable: its checksum does not match.", QByteArray(64, '0')},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        hub.clearRoutes();
        hub.route("GET", kTinyPath, c.reply);
        if (c.listedSha256)
            hub.route(
                "GET", QStringLiteral("/api/models/ggerganov/whisper.cpp"),
                HttpReply::json(nlohmann::ordered_json{
                    {"siblings",
                     {{{"rfilename", "ggml-tiny.en.bin"}, {"lfs", {{"sha256", c.listedSha256->toStdString()}}}}}}}));
        auto vm = makeViewModel();
        refreshed(*vm);
        vm->download(kTiny);
        waitForDownload(*vm, kTiny);
        // The hub's own words after a cut transfer differ by Qt version: the start is ours.
        EXPECT_TRUE(vm->errorMessage().startsWith(c.message)) << vm->errorMessage().toStdString();
        // A transfer cut with its bytes kept offers a resume; the others start over.
        EXPECT_EQ(vm->rowStatus(kTiny),
                  c.left == keptPart ? LocalModelRowStatus::interrupted() : LocalModelRowStatus{});
        EXPECT_FALSE(vm->hasInstalledModels());
        EXPECT_TRUE(runTask(store.installedModels()).empty());
        EXPECT_EQ(folderEntries(root()), c.left);
    }
}

TEST_F(LocalModelsScreenTest, AFailedDownloadCanBeRetriedAndCancelLeavesNothing)
{
    const QByteArray model = patternedGgmlBytes(128 * 1024);
    auto vm = makeViewModel();
    refreshed(*vm);

    hub.route("GET", kTinyPath, HttpReply::hang());
    vm->download(kTiny);
    ASSERT_TRUE(QTest::qWaitFor([&] { return hub.requests(kTinyPath).size() == 1; }, 5000));
    vm->cancelDownload(kTiny);
    EXPECT_EQ(vm->rowStatus(kTiny), LocalModelRowStatus{}); // back at once
    waitForDownload(*vm, kTiny);
    EXPECT_TRUE(vm->errorMessage().isEmpty()) << "a cancel is not an error";
    EXPECT_EQ(folderEntries(root()), QStringList{".staging"});

    hub.clearRoutes();
    hub.route("GET", kTinyPath, HttpReply::text(500, "busy"));
    vm->download(kTiny);
    waitForDownload(*vm, kTiny);
    EXPECT_FALSE(vm->errorMessage().isEmpty());
    vm->clearError();

    hub.clearRoutes();
    hub.route("GET", kTinyPath, hashedHubFile(HttpReply::raw(200, model)));
    vm->download(kTiny);
    waitForDownload(*vm, kTiny);
    EXPECT_EQ(vm->rowStatus(kTiny), LocalModelRowStatus::installed(true));
}

TEST_F(LocalModelsScreenTest, ADownloadOutlivesTheScreenAndIsStillRegistered)
{
    hub.route("GET", kTinyPath, hashedHubFile(HttpReply::trickle(patternedGgmlBytes(128 * 1024), 16 * 1024, 20ms)));
    auto vm = makeViewModel();
    refreshed(*vm);
    vm->download(kTiny);
    vm.reset(); // the picker closes
    ASSERT_TRUE(QTest::qWaitFor([&] { return !runTask(store.installedModels()).empty(); }, 10000));
    EXPECT_TRUE(downloader->activeDownloads().isEmpty());
}

TEST_F(LocalModelsScreenTest, RemovingTheDefaultPromotesTheNewestOtherModel)
{
    auto small = install(kSmall);
    QTest::qWait(5); // a later installedAt
    install(kTiny);
    auto vm = makeViewModel();
    refreshed(*vm);
    ASSERT_TRUE(vm->rowStatus(kSmall).isDefault);

    vm->remove(kSmall);
    ASSERT_TRUE(settle(*vm));
    EXPECT_TRUE(vm->errorMessage().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(root() + "/" + kSmall));
    EXPECT_EQ(vm->rowStatus(kSmall), LocalModelRowStatus{});
    EXPECT_EQ(vm->rowStatus(kTiny), LocalModelRowStatus::installed(true));
    EXPECT_EQ(vm->totalInstalledBytes(), 78'000'000);

    vm->remove(kTiny); // the last one: nothing left to promote
    ASSERT_TRUE(settle(*vm));
    EXPECT_FALSE(vm->hasInstalledModels());
}

// The row goes before the folder: a store that cannot remove the row leaves
// the model whole (row and files), so no row ever points at a deleted folder.
TEST_F(LocalModelsScreenTest, RemovalDeletesTheRowBeforeTheFolder)
{
    install(kTiny);
    auto vm = makeViewModel();
    refreshed(*vm);
    {
        StoreWriteBlock fullDisk(dir.path() + QStringLiteral("/Corvane.sqlite"));
        vm->remove(kTiny);
        ASSERT_TRUE(settle(*vm));
    }
    EXPECT_FALSE(vm->errorMessage().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(modelFile(kTiny))) << "the stored row still points at its folder";
    // What the file holds, read afresh.
    ModelContainer reader{ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
                          ModelConfiguration::file(dir.path() + QStringLiteral("/Corvane.sqlite"))};
    StoredModelStore stored{reader.mainContext(), QUrl::fromLocalFile(root())};
    const auto rows = runTask(stored.installedModels());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows.front()->variantID(), kTiny);
}

// A stored folder name that points outside the models folder (a path, a
// hidden name, a link to elsewhere) never gets anything outside deleted.
TEST_F(LocalModelsScreenTest, RemovalNeverDeletesOutsideTheModelsFolder)
{
    const QString outside = dir.path() + QStringLiteral("/precious");
    ASSERT_TRUE(writeFile(outside + "/keep.txt", "mine"));
    struct Case
    {
        const char *name;
        QString folderPath;
        bool makeLink;
    };
    const std::vector<Case> cases{
        {"parent path", QStringLiteral("../precious"), false},
        {"absolute path", outside, false},
        {"link out of the root", kTiny, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto model = install(kTiny);
        QDir(root() + "/" + kTiny).removeRecursively();
        if (c.makeLink) {
            ASSERT_TRUE(QFile::link(outside, root() + "/" + kTiny));
        }
        model->setFolderPath(c.folderPath);
        auto vm = makeViewModel();
        refreshed(*vm);
        vm->remove(kTiny);
        ASSERT_TRUE(settle(*vm));
        EXPECT_TRUE(QFileInfo::exists(outside + "/keep.txt"));
        QFile::remove(root() + "/" + kTiny);
        for (const auto &row : runTask(store.installedModels()))
            runTask(store.remove(row));
    }
}

TEST(LocalModelsScreen, PickerRouteMakesItsViewModelOverTheDemo)
{
    ScreenFixture fixture;
    for (const char *route : {"model-picker", "settings.localModels"}) {
        SCOPED_TRACE(route);
        auto *vm = fixture.makeViewModel<LocalModelsViewModel>(QString::fromLatin1(route));
        ASSERT_NE(vm, nullptr);
        auto tester = checkListModel(*vm->catalogRows());
        vm->refresh();
        ASSERT_TRUE(settle(*vm));
        EXPECT_EQ(vm->catalogRows()->rowCount(), int(curatedCatalog().size()));
        fixture.close();
    }
}

TEST(LocalModelsScreen, DestroyedDuringARefreshTouchesNothing)
{
    ScreenFixture fixture;
    auto *made = fixture.makeViewModel<LocalModelsViewModel>(QStringLiteral("model-picker"));
    ASSERT_NE(made, nullptr);
    made->refresh();
    fixture.close(); // gone while the refresh waits on the store
    drainEvents();
}

// A reload that a newer one overtook shows nothing when its answer comes:
// its failure never lands over the newer list.
TEST_F(LocalModelsScreenTest, AnOvertakenReloadShowsNothing)
{
    LateFailingCatalog late;
    auto vm = std::make_unique<LocalModelsViewModel>(
        LocalModelsViewModel::Services{late, *downloader, store, QUrl::fromLocalFile(root())});
    vm->refresh();
    ASSERT_EQ(late.gate.waiting(), 1);
    vm->refresh();
    ASSERT_TRUE(waitUntil([&] { return vm->isLoaded(); }));
    late.gate.open();
    ASSERT_TRUE(settle(*vm));
    EXPECT_EQ(vm->errorMessage(), QString()) << "the older reload's failure is shown";
    EXPECT_EQ(vm->catalogRows()->rowCount(), int(curatedCatalog().size()));
}

// The pane in the settings window, in both schemes: every row's icon,
// title and caption start at the row's left, its control at the right edge.
class LocalModelsPaneShot : public testing::TestWithParam<ScreenFixture::Scheme>
{
};

TEST_P(LocalModelsPaneShot, ThePaneInTheSettingsWindow)
{
    ScreenFixture fixture;
    fixture.defaults().setValue(AppSettings::settingsLastCategory, QStringLiteral("localModels"));
    ASSERT_NE(fixture.show(QStringLiteral("settings"), {900, 600}, GetParam()), nullptr);
    // The pane's own rows; a category's list, hidden over it, has rows too.
    const auto shownNamed = [&](const QString &name) {
        return findQuickItem(fixture.item(QStringLiteral("localModelsRoot")), name);
    };
    ASSERT_TRUE(waitUntil([&] { return shownNamed(QStringLiteral("downloadButton")) != nullptr; }));
    QQuickItem *button = shownNamed(QStringLiteral("downloadButton"));
    QQuickItem *row = button->parentItem();
    while (row && !row->objectName().startsWith(QStringLiteral("modelRow_")))
        row = row->parentItem();
    ASSERT_NE(row, nullptr);
    QTest::qWait(0);
    const QRectF pill = button->mapRectToItem(row, QRectF(0, 0, button->width(), button->height()));
    EXPECT_NEAR(pill.right(), row->width(), 1.0) << "the control sits at the row's right edge";
    QQuickItem *caption = findQuickItem(row, QStringLiteral("modelCaption"));
    ASSERT_NE(caption, nullptr);
    EXPECT_NEAR(caption->mapToItem(row, QPointF(0, 0)).x(), 24 + 12, 1.0) << "the texts follow the icon's frame";
    fixture.grab(GetParam() == ScreenFixture::Scheme::dark ? QStringLiteral("localModels-900x600-dark")
                                                           : QStringLiteral("localModels-900x600-light"));
}

INSTANTIATE_TEST_SUITE_P(Schemes, LocalModelsPaneShot,
                         testing::Values(ScreenFixture::Scheme::light, ScreenFixture::Scheme::dark));
