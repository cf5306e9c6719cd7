// The captions prerequisite view model installing the streaming model from a
// loopback model hub into a real installed-model index.
#include "Corvane/Screens/LiveCaptions/LiveCaptionsPrereqWindowViewModel.h"

#include "Persistence/CorvaneMigrationPlan.h"
#include "Persistence/ModelContainerFactory.h"
#include "Platform/Analytics/RecordingAnalyticsClient.h"
#include "Platform/Store/ModelContainer.h"
#include "Transcription/SpeechModels/LocalWhisperModelCatalog.h"
#include "Transcription/SpeechModels/LocalWhisperModelDownloader.h"
#include "Transcription/SpeechModels/StoredModelStore.h"
#include "Transcription/SpeechModels/StreamingModelPrefetcher.h"

#include "Corvane/App/ScreenEnvironment.h"
#include "Corvane/Shell/ScreenRoute.h"

#include "support/GgmlBytes.h"
#include "support/HttpTestServer.h"
#include "support/ModelHubAnswer.h"
#include "support/Screens/QuickItemSearch.h"
#include "support/Screens/ScreenFixture.h"
#include "support/RunTask.h"
#include "support/TempDir.h"
#include "support/ViewModelTesting.h"

#include "Platform/Http/HttpSession.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;
using VM = LiveCaptionsPrereqWindowViewModel;

namespace {

// Runs the prerequisite view model against a loopback HTTP server in the hub's place and a
// file-backed store in a temporary folder. SetUp publishes the hub's repository listings, and a
// test that needs the model file chooses with serveModel how it is answered before it calls
// install. makeViewModel ties the view model's callbacks to the fixture's lists and counters, so
// tests wait for an install state and then read those, the recorded analytics and the stored
// models. PrereqWindow puts the same view model behind real QML for the test that needs keys and
// visible text.
class LiveCaptionsPrereqScreenTest : public ::testing::Test
{
protected:
    // Members are built in this order and destroyed in reverse. root and container take their
    // paths from dir, and store takes the container's context and root, so none may move above
    // what it uses.
    TempDir dir;
    HttpTestServer hub;
    std::shared_ptr<HttpSession> network = LocalWhisperModelDownloader::makeSession();
    QUrl root = QUrl::fromLocalFile(dir.filePath(QStringLiteral("Models")));
    ModelContainer container{ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
                             ModelConfiguration::file(dir.filePath(QStringLiteral("Corvane.sqlite")))};
    StoredModelStore store{container.mainContext(), root};
    // Catalog and downloader are made in SetUp, once the hub listens, because both are given its
    // address.
    std::unique_ptr<LocalWhisperModelCatalog> catalog;
    std::unique_ptr<LocalWhisperModelDownloader> downloader;
    std::shared_ptr<RecordingAnalyticsClient> analytics = std::make_shared<RecordingAnalyticsClient>();
    QStringList completed;
    // The counters and lists belong to the fixture, not to one view model: a test that makes
    // several sees their sum unless it resets them.
    int cancels = 0;
    int settingsOpened = 0;
    QList<PrewarmModelHandle> prewarms;
    const QString small = QStringLiteral("openai_whisper-small.en");

    void SetUp() override
    {
        ASSERT_TRUE(hub.listen());
        // The extra braces make siblings a list holding one object, whose rfilename is the file
        // that serveModel later answers for.
        hub.route("GET", "/api/models/ggerganov/whisper.cpp",
                  HttpReply::json(nlohmann::ordered_json{{"siblings", {{{"rfilename", "ggml-small.en.bin"}}}}}));
        hub.route("GET", "/api/models/distil-whisper/distil-large-v3-ggml",
                  HttpReply::json(nlohmann::ordered_json{{"siblings", nlohmann::ordered_json::array()}}));
        catalog = std::make_unique<LocalWhisperModelCatalog>(network, hub.url());
        downloader = std::make_unique<LocalWhisperModelDownloader>(network, hub.url(), root);
    }

    // Without this call the listing names a file that has no route. Tests call it again on the
    // same path to switch the answer, for instance from a 500 to a slow download.
    void serveModel(HttpReply reply)
    {
        hub.route("GET", "/ggerganov/whisper.cpp/resolve/main/ggml-small.en.bin", hashedHubFile(reply));
    }

    // The callbacks capture the fixture, so a view model must not outlive it; the tests keep
    // theirs in locals, which go before the fixture does.
    std::unique_ptr<VM> makeViewModel(LiveCaptionsPrereqContext context)
    {
        return std::make_unique<VM>(context,
                                    LiveCaptionsLauncher::PrereqServices{
                                        store, *downloader, *catalog, analytics,
                                        [this](const QString &variant) { completed.append(variant); },
                                        [this] { ++cancels; }, [this] { ++settingsOpened; },
                                        [this](const PrewarmModelHandle &handle) { prewarms.append(handle); }});
    }
};

} // namespace

TEST_F(LiveCaptionsPrereqScreenTest, InstallsTheModelAndHandsItToTheLauncherOnce)
{
    // 256 KiB in pieces of 64 KiB is four pieces with pauses of 30 ms, long enough for the second
    // install() below to meet a running download.
    serveModel(HttpReply::trickle(ggmlBytes(256 * 1024), 64 * 1024, 30ms));
    auto vm = makeViewModel(LiveCaptionsPrereqContext::missingModel(small));
    EXPECT_EQ(vm->variantDisplayName(), QStringLiteral("small.en")) << "the bare id before the catalog answers";
    EXPECT_EQ(vm->sizeLabel(), QString());
    vm->loadCatalogEntry();
    ASSERT_TRUE(settle(*vm));
    // Fatal on failure, because the next check dereferences the entry.
    ASSERT_TRUE(vm->catalogEntry());
    EXPECT_EQ(vm->sizeLabel(), QStringLiteral("~%1 MB").arg(vm->catalogEntry()->sizeMB)) << "the size is the catalog's";

    vm->install();
    // Nothing waits between the call and this check, so install() has to change the state before
    // it returns.
    EXPECT_EQ(vm->installState(), VM::InstallState::Downloading);
    vm->install(); // ignored while running
    ASSERT_TRUE(waitUntil([&] { return vm->installState() == VM::InstallState::Ready; }, 20s));
    EXPECT_EQ(vm->readyVariantID(), small);
    ASSERT_EQ(prewarms.size(), 1);
    EXPECT_EQ(runTask(store.installedModels()).size(), 1u);
    // One event for two install() calls: the ignored one must not be reported as a start.
    EXPECT_EQ(analytics->named(QStringLiteral("live_captions_streaming_model_install_started")).size(), 1);

    vm->proceedToFeature();
    vm->proceedToFeature();
    EXPECT_EQ(completed, QStringList{small}) << "the captions window is asked for once";
    vm->handleWindowClosed();
    EXPECT_EQ(cancels, 0) << "closing after continuing is no cancel";
}

TEST_F(LiveCaptionsPrereqScreenTest, FailuresAndCancellationEndInTheirStates)
{
    struct Case
    {
        const char *name;
        // Without a value the file's route is left as it is.
        std::optional<HttpReply> reply;
        bool loadCatalog;
        VM::InstallState state;
        // An empty reason means the wording is not fixed; the failure is then checked through its
        // analytics event instead.
        QString reason;
    };
    const std::vector<Case> cases = {
        {"no catalog entry yet", std::nullopt, false, VM::InstallState::Failed,
         qtTrId("liveCaptions.prereq.error.catalogUnreadable")},
        {"the hub answers 500", HttpReply::text(500, "boom"), true, VM::InstallState::Failed, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The recorder is shared by the cases, so events of an earlier one would spoil both the
        // check for none and the lookup of a single one.
        analytics->clear();
        if (c.reply)
            serveModel(*c.reply);
        auto vm = makeViewModel(LiveCaptionsPrereqContext::missingModel(small));
        if (c.loadCatalog) {
            vm->loadCatalogEntry();
            ASSERT_TRUE(settle(*vm));
        }
        vm->install();
        ASSERT_TRUE(waitUntil([&] { return vm->installState() == c.state; }, 10s));
        EXPECT_FALSE(vm->failureReason().isEmpty());
        if (!c.reason.isEmpty()) {
            EXPECT_EQ(vm->failureReason(), c.reason);
            // An install refused for want of a catalog entry reports nothing, not even a start.
            EXPECT_TRUE(analytics->events().isEmpty());
        } else {
            const auto failed = analytics->single(QStringLiteral("live_captions_streaming_model_install_failed"));
            ASSERT_TRUE(failed);
            // The event carries the kind that errorKind derives from the reason, not the text
            // shown to the user.
            EXPECT_EQ(failed->properties.at(QStringLiteral("reason")),
                      AnalyticsValue(StreamingModelPrefetcher::errorKind(vm->failureReason())));
        }
    }

    // Cancelling a running download returns to idle; cancelling nothing sends nothing.
    serveModel(HttpReply::trickle(ggmlBytes(1024 * 1024), 16 * 1024, 100ms));
    analytics->clear();
    cancels = 0; // the cases' windows closed as they went
    auto vm = makeViewModel(LiveCaptionsPrereqContext::missingModel(small));
    vm->cancel();
    EXPECT_TRUE(analytics->events().isEmpty());
    vm->loadCatalogEntry();
    ASSERT_TRUE(settle(*vm));
    vm->install();
    // 1 MiB in pieces of 16 KiB is 64 pieces, at 100 ms apiece about 6.4 s, so the first progress
    // leaves seconds of download still to cancel.
    ASSERT_TRUE(waitUntil([&] { return vm->progress() > 0; }, 10s));
    // Closing during a download both stops it and counts as a cancel, unlike closing after
    // proceedToFeature().
    vm->handleWindowClosed();
    ASSERT_TRUE(waitUntil([&] { return vm->installState() == VM::InstallState::Idle; }, 10s));
    EXPECT_EQ(analytics->named(QStringLiteral("live_captions_streaming_model_install_cancelled")).size(), 1);
    EXPECT_EQ(cancels, 1);
    // The part already received must not be listed as an installed model.
    EXPECT_TRUE(runTask(store.installedModels()).empty());
}

TEST_F(LiveCaptionsPrereqScreenTest, OtherContextsOnlyRelayTheUsersChoice)
{
    for (const auto &context :
         {LiveCaptionsPrereqContext::unsupportedHost(), LiveCaptionsPrereqContext::micPermissionRequired()}) {
        auto vm = makeViewModel(context);
        EXPECT_EQ(vm->variantDisplayName(), QString());
        vm->loadCatalogEntry();
        // Outside the missing-model context these calls change nothing: the state stays Idle and
        // completed stays empty.
        vm->install();
        vm->proceedToFeature();
        EXPECT_EQ(vm->installState(), VM::InstallState::Idle);
        vm->openSystemSettingsForMicrophone();
        vm->handleWindowClosed();
    }
    EXPECT_EQ(settingsOpened, 1) << "only the microphone context opens the settings";
    // One for each of the two contexts, as both windows were closed without continuing.
    EXPECT_EQ(cancels, 2);
    EXPECT_TRUE(completed.isEmpty());
}

TEST_F(LiveCaptionsPrereqScreenTest, DestroyedWhileLookingUpTheCatalogNothingCrashes)
{
    HttpTestServer slow;
    ASSERT_TRUE(slow.listen());
    slow.route("GET", "/api/models/ggerganov/whisper.cpp", HttpReply::hang());
    // Declared after the server and before the view model, so both are still alive when the view
    // model is destroyed with its lookup pending.
    LocalWhisperModelCatalog hanging(network, slow.url());
    auto vm = std::make_unique<VM>(
        LiveCaptionsPrereqContext::missingModel(small),
        LiveCaptionsLauncher::PrereqServices{store, *downloader, hanging, analytics, {}, {}, {}, {}});
    destroyDuringWork<VM>(
        std::move(vm), [](VM &m) { m.loadCatalogEntry(); }, [] {});
}

namespace {

// The prerequisite window's content over `vm`, in a window of its own.
class PrereqWindow
{
public:
    // A constructor cannot use the fatal ASSERT macros, so problems are recorded with ADD_FAILURE
    // or leave window() null for the test to check. Only a pointer to the view model is handed to
    // QML, so it must outlive this object.
    PrereqWindow(ScreenFixture &fixture, VM &vm)
    {
        QQmlComponent windowComponent(&fixture.engine());
        windowComponent.setData("import QtQuick\nimport Corvane.DesignSystem\nStudioWindow { width: 480; height: 360 }\n",
                                QUrl());
        m_window.reset(qobject_cast<QQuickWindow *>(windowComponent.create()));
        if (!m_window)
            return;
        const ScreenRoute *row = fixture.environment().routes().find(QStringLiteral("live-captions-prereq"));
        QQmlComponent component(&fixture.engine(), QUrl(row->componentUrl()));
        // A component still loading cannot create its object. A load error ends the loop too and
        // shows below as a null view.
        while (component.isLoading())
            QCoreApplication::processEvents();
        m_view.reset(qobject_cast<QQuickItem *>(
            component.createWithInitialProperties({{QStringLiteral("viewModel"), QVariant::fromValue<QObject *>(&vm)}})));
        if (!m_view) {
            ADD_FAILURE() << component.errorString().toStdString();
            return;
        }
        // The window type may offer its own contentItem; the plain window's root item is the
        // fallback. Setting the visual parent does not pass ownership, so m_view still deletes the
        // view.
        auto *content = m_window->property("contentItem").value<QQuickItem *>();
        m_view->setParentItem(content ? content : m_window->contentItem());
        m_window->show();
        m_window->requestActivate();
        if (!QTest::qWaitForWindowActive(m_window.get()))
            ADD_FAILURE() << "the window did not become active";
    }
    // The view goes while its window still exists.
    ~PrereqWindow() { m_view.reset(); }

    QQuickWindow *window() const { return m_window.get(); }
    // Return is the window's shortcut, which answers only in the window that
    // has the keyboard: another test's window on the shared display may have
    // taken it meanwhile (as another application's may take it from a user).
    void pressReturn() const
    {
        m_window->requestActivate();
        if (!QTest::qWaitForWindowActive(m_window.get()))
            ADD_FAILURE() << "the window did not become active";
        QTest::keyClick(m_window.get(), Qt::Key_Return);
    }
    QQuickItem *item(const QString &name) const { return findQuickItem(m_view.get(), name); }

private:
    std::unique_ptr<QQuickWindow> m_window;
    std::unique_ptr<QQuickItem> m_view;
};

} // namespace

// Once the model is installed, Return opens live captions, as the window's
// default action; a failure is said once, in the reason's own words.
TEST_F(LiveCaptionsPrereqScreenTest, ReturnOpensCaptionsOnceInstalledAndAFailureIsSaidOnce)
{
    // Order matters here: the windows are destroyed first, then the view model they show, then the
    // fixture with the QML engine.
    ScreenFixture fixture;
    serveModel(HttpReply::trickle(ggmlBytes(256 * 1024), 64 * 1024, 30ms));
    auto vm = makeViewModel(LiveCaptionsPrereqContext::missingModel(small));
    PrereqWindow window(fixture, *vm);
    ASSERT_NE(window.window(), nullptr);
    // No loadCatalogEntry() call comes before this, so the lookup awaited is the one the window
    // itself began.
    ASSERT_TRUE(settle(*vm));
    ASSERT_TRUE(vm->catalogEntry()) << "the window looks the model up when it shows";
    window.pressReturn();
    EXPECT_TRUE(completed.isEmpty()) << "nothing to open before the model is there";
    vm->install();
    ASSERT_TRUE(waitUntil([&] { return vm->installState() == VM::InstallState::Ready; }, 20s));
    QQuickItem *start = window.item(QStringLiteral("startButton"));
    // The state can be Ready before the scene has followed, so the button's visibility is waited
    // for as well.
    ASSERT_TRUE(start && waitUntil([&] { return start->isVisible(); }));
    window.pressReturn();
    EXPECT_EQ(completed, QStringList{small}) << "Return opened live captions";

    serveModel(HttpReply::text(500, "boom"));
    auto failing = makeViewModel(LiveCaptionsPrereqContext::missingModel(small));
    PrereqWindow failed(fixture, *failing);
    ASSERT_TRUE(settle(*failing));
    failing->install();
    ASSERT_TRUE(waitUntil([&] { return failing->installState() == VM::InstallState::Failed; }, 10s));
    QQuickItem *line = failed.item(QStringLiteral("failureText"));
    ASSERT_NE(line, nullptr);
    const QString text = line->property("text").toString();
    const QString reason = failing->failureReason();
    EXPECT_TRUE(text.startsWith(reason)) << text.toStdString();
    // The text may go on after the reason but may not repeat the failure. With a reason of
    // "Download failed", a line reading "Download failed. Install failed." would count two against
    // one.
    EXPECT_EQ(text.count(QStringLiteral("fail"), Qt::CaseInsensitive), reason.count(QStringLiteral("fail"), Qt::CaseInsensitive))
        << "the failure is not said twice: " << text.toStdString();
}
