// The launcher's preflight over every microphone answer and selection, with
// the window requests it posts and the analytics it captures. The permission
// prompt is the one seam faked here (it needs a desktop).
#include "Corvane/AppState/AppEventBus.h"
#include "Corvane/LiveCaptions/LiveCaptionsLauncher.h"
#include "Permissions/PermissionsService.h"
#include "Platform/Analytics/ErrorAnalytics.h"
#include "Platform/Analytics/RecordingAnalyticsClient.h"
#include "Transcription/FakeStreamingTranscriptionEngine.h"
#include "Transcription/SpeechModels/FakeModelCatalog.h"
#include "Transcription/SpeechModels/FakeModelDownloader.h"
#include "Transcription/SpeechModels/FakeModelStore.h"
#include "Transcription/SpeechModels/ModelStoreError.h"

#include "support/LogCapture.h"
#include "support/RunTask.h"
#include "support/RecordingErrorAnalytics.h"

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

// The microphone as the desktop answers it: a status, and what the prompt turns it into.
class ScriptedPermissions final : public PermissionsService
{
public:
    // What status() reports now. request() overwrites it with the answer below, so the two differ
    // only until the prompt has been shown.
    PermissionStatus status_ = PermissionStatus::granted;
    PermissionStatus answer = PermissionStatus::granted;
    int requests = 0;
    int settingsOpened = 0;

    QCoro::Task<PermissionStatus> status(PermissionKind) override { co_return status_; }
    QCoro::Task<PermissionStatus> request(PermissionKind) override
    {
        ++requests;
        // Stored before returning, so a second preflight finds the new status. Were it still
        // notDetermined, that preflight would prompt again and requests would reach 2.
        status_ = answer;
        co_return answer;
    }
    void openSystemSettings(PermissionKind) override { ++settingsOpened; }
    void quitAndReopen() override {}
    AsyncChannel<bool> accessibilityTrustChanges() override { return {}; }
};

// What the engine selector does when the launcher asks it: return a working engine, name a missing
// model, report a host that cannot run one, or throw.
enum class Pick { real, missing, unsupported, fails };

// The window events cut down to values that can be compared in a list, so a test checks which
// windows were asked for and in what order.
enum class Posted { captions, prereq, dismissPrereq };

class LiveCaptionsLauncherTest : public ::testing::Test
{
protected:
    AppEventBus bus;
    // Subscribed when the fixture is built, right after the bus it reads from and before any
    // launcher exists, so no request is missed.
    AsyncChannel<AppEvent> posted = bus.subscribe();
    ScriptedPermissions permissions;
    FakeModelStore store;
    FakeModelDownloader downloader;
    FakeModelCatalog catalog;
    std::shared_ptr<RecordingAnalyticsClient> analytics = std::make_shared<RecordingAnalyticsClient>();
    std::shared_ptr<RecordingErrorAnalytics> errors = std::make_shared<RecordingErrorAnalytics>();
    Pick pick = Pick::real;
    int selections = 0;
    QList<PrewarmModelHandle> prewarms;

    // The launcher gets references to fixture members and lambdas that capture the fixture, so it
    // must not outlive the fixture; the tests keep it in a local. Each call makes a launcher with
    // nothing pending. The selector reads pick when it runs, so a test may change pick after the
    // launcher is made.
    std::unique_ptr<LiveCaptionsLauncher> makeLauncher()
    {
        return std::make_unique<LiveCaptionsLauncher>(LiveCaptionsLauncher::Services{
            [this]() -> QCoro::Task<StreamingEngineSelection> {
                // Counted before the switch, so a selector run that ends in the exception counts
                // as well.
                ++selections;
                switch (pick) {
                case Pick::real:
                    co_return StreamingEngineSelection::real(std::make_shared<FakeStreamingTranscriptionEngine>(),
                                                             QStringLiteral("openai_whisper-small.en"));
                case Pick::missing:
                    co_return StreamingEngineSelection::missingModel(QStringLiteral("openai_whisper-small.en"));
                case Pick::unsupported:
                    co_return StreamingEngineSelection::unsupportedHost();
                case Pick::fails:
                    break;
                }
                // Reached only by Pick::fails, as the other cases return. The exception travels
                // through the task to whoever awaits the selection.
                throw ModelStoreError::persistenceFailed(QStringLiteral("disk I/O error"));
            },
            bus, permissions, store, downloader, catalog, analytics, errors,
            [this](const PrewarmModelHandle &handle) { prewarms.append(handle); }});
    }

    // Empties the channel without waiting, so each call returns what was posted since the last
    // one, in order. Other app events are taken out and dropped. Call it after the launch has
    // finished; an event posted later would show up in the next call.
    QList<Posted> takePosted()
    {
        QList<Posted> out;
        while (auto event = posted.tryReceive()) {
            if (event->as<AppEvent::OpenLiveCaptionsWindow>())
                out.append(Posted::captions);
            else if (event->as<AppEvent::OpenLiveCaptionsPrereqWindow>())
                out.append(Posted::prereq);
            else if (event->as<AppEvent::DismissLiveCaptionsPrereqWindow>())
                out.append(Posted::dismissPrereq);
        }
        return out;
    }
};

} // namespace

TEST_F(LiveCaptionsLauncherTest, PreflightOpensTheWindowThatFitsTheMicrophoneAndTheSelection)
{
    using S = PermissionStatus;
    using C = LiveCaptionsPrereqContext;
    // Builds the full property map of the expected event. It is compared as a whole, so an extra
    // property fails a case just as a missing one does.
    const auto shown = [](std::initializer_list<std::pair<const char *, const char *>> props) {
        AnalyticsProperties out;
        for (const auto &[k, v] : props)
            out.emplace(QString::fromLatin1(k), QString::fromLatin1(v));
        return out;
    };
    struct Case
    {
        const char *name;
        S mic;
        // Matters only when mic is notDetermined; in the other cases no prompt is shown and this
        // value is not read.
        S answer;
        Pick pick;
        QList<Posted> posted;
        std::optional<C> pending;
        int selections;
        int requests;
        // Empty means that the event must not be captured at all, which is stricter than leaving
        // its properties unchecked.
        std::optional<AnalyticsProperties> prereqShown; // "live_captions_prereq_shown"
        int errorReports;
    };
    const QString small = QStringLiteral("openai_whisper-small.en");
    // A refused microphone wins over any engine problem: denied on an unsupported host shows the
    // microphone prerequisite. The trigger tells the refusals apart: refused before, refused at
    // the prompt, or refused while the selector failed. A grant at the prompt starts a second
    // preflight, hence 2 selections and 1 request, but not if the selector threw: then captions
    // open after 1 selection.
    const std::vector<Case> cases = {
        {"granted, model installed",
         S::granted,
         S::granted,
         Pick::real,
         {Posted::captions},
         std::nullopt,
         1,
         0,
         std::nullopt,
         0},
        {"granted, model missing",
         S::granted,
         S::granted,
         Pick::missing,
         {Posted::prereq},
         C::missingModel(small),
         1,
         0,
         shown({{"reason", "missing_model"}, {"variant_id", "openai_whisper-small.en"}}),
         0},
        {"granted, host cannot run the engine",
         S::granted,
         S::granted,
         Pick::unsupported,
         {Posted::prereq},
         C::unsupportedHost(),
         1,
         0,
         shown({{"reason", "unsupported_host"}}),
         0},
        {"denied on an incapable host: the microphone first",
         S::denied,
         S::denied,
         Pick::unsupported,
         {Posted::prereq},
         C::micPermissionRequired(),
         1,
         0,
         shown({{"reason", "mic_permission_required"}, {"trigger", "denied"}}),
         1},
        {"restart required is denied",
         S::restartRequired,
         S::denied,
         Pick::real,
         {Posted::prereq},
         C::micPermissionRequired(),
         1,
         0,
         shown({{"reason", "mic_permission_required"}, {"trigger", "denied"}}),
         1},
        {"never asked, granted at the prompt: a second preflight",
         S::notDetermined,
         S::granted,
         Pick::real,
         {Posted::captions},
         std::nullopt,
         2,
         1,
         std::nullopt,
         0},
        {"never asked, refused at the prompt",
         S::notDetermined,
         S::denied,
         Pick::real,
         {Posted::prereq},
         C::micPermissionRequired(),
         1,
         1,
         shown({{"reason", "mic_permission_required"}, {"trigger", "post_prompt_denied"}}),
         1},
        {"selector fails, granted: captions open, no prereq event",
         S::granted,
         S::granted,
         Pick::fails,
         {Posted::captions},
         std::nullopt,
         1,
         0,
         std::nullopt,
         0},
        {"selector fails, never asked, granted: no second preflight",
         S::notDetermined,
         S::granted,
         Pick::fails,
         {Posted::captions},
         std::nullopt,
         1,
         1,
         std::nullopt,
         0},
        {"selector fails, denied",
         S::denied,
         S::denied,
         Pick::fails,
         {Posted::prereq},
         C::micPermissionRequired(),
         1,
         0,
         shown({{"reason", "mic_permission_required"}, {"trigger", "selector_failed"}}),
         1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture is shared by all cases, so the script and the counters are set back each
        // round; otherwise the numbers would add up from case to case.
        permissions.status_ = c.mic;
        permissions.answer = c.answer;
        permissions.requests = 0;
        pick = c.pick;
        selections = 0;
        analytics->clear();
        errors->reports.clear();
        // Created inside the loop so that the log lines counted below belong to this case alone.
        LogCapture logs;
        // A new launcher for each case, because a launch that opens captions does not clear an
        // earlier prerequisite; a reused one would carry the previous case's context into the
        // next.
        auto launcher = makeLauncher();
        runTask(launcher->openLiveCaptions());
        EXPECT_EQ(takePosted(), c.posted);
        EXPECT_EQ(launcher->pendingPrereq(), c.pending);
        EXPECT_EQ(selections, c.selections) << "the selector runs whatever the microphone says";
        EXPECT_EQ(permissions.requests, c.requests);
        const auto prereqShown = analytics->single(QStringLiteral("live_captions_prereq_shown"));
        // Presence is compared first, and the properties only when both sides have a value, so a
        // missing event is reported as a failure and not dereferenced.
        EXPECT_EQ(prereqShown.has_value(), c.prereqShown.has_value());
        if (prereqShown && c.prereqShown) {
            EXPECT_EQ(prereqShown->properties, *c.prereqShown);
        }
        // Captions also open when the selector fails, but that is no passed preflight, so the
        // skipped event is not expected there. A grant at the prompt expects it once, although two
        // preflights ran.
        const bool ready = c.posted == QList<Posted>{Posted::captions} && c.pick != Pick::fails;
        EXPECT_EQ(analytics->named(QStringLiteral("live_captions_prereq_skipped")).size(), ready ? 1 : 0);
        // Fatal, because front() below needs a report to exist.
        ASSERT_EQ(errors->reports.size(), c.errorReports);
        if (c.errorReports) {
            EXPECT_EQ(
                errors->reports.front(),
                (ErrorReport{ErrorDomain::audio, ErrorKind::audioPermissionDenied, 0, false, true, std::nullopt}));
        }
        // One line for each selector run that returned: 2 when a grant leads to a second
        // preflight, 0 when the selector threw.
        EXPECT_EQ(logs.linesContaining(QStringLiteral("Preflight resolved")).size(),
                  c.pick == Pick::fails ? 0 : c.selections);
        // The prompt's outcome is captured once, only when a prompt was shown, whichever window
        // opens afterwards and whether or not the selector failed.
        if (c.requests) {
            const auto resolved = analytics->named(QStringLiteral("live_captions_mic_permission_resolved"));
            ASSERT_EQ(resolved.size(), 1);
            EXPECT_EQ(resolved.front().properties.at(QStringLiteral("status")),
                      AnalyticsValue(c.answer == S::granted ? QStringLiteral("granted") : QStringLiteral("denied")));
        }
    }
}

TEST_F(LiveCaptionsLauncherTest, AfterInstallTheCallbacksCloseThePrereqAndOpenCaptions)
{
    auto launcher = makeLauncher();
    pick = Pick::missing;
    runTask(launcher->openLiveCaptions());
    ASSERT_EQ(takePosted(), QList<Posted>{Posted::prereq});
    EXPECT_EQ(launcher->prereqContextToShow(),
              LiveCaptionsPrereqContext::missingModel(QStringLiteral("openai_whisper-small.en")));

    // A later ready launch keeps the earlier context.
    pick = Pick::real;
    runTask(launcher->openLiveCaptions());
    EXPECT_EQ(takePosted(), QList<Posted>{Posted::captions});
    // Opening captions does not clear the context; in this test it goes only when the install
    // completes.
    EXPECT_TRUE(launcher->pendingPrereq().has_value());

    int changes = 0;
    // Connected after both launches, so the count covers only what the callbacks below change.
    QObject::connect(launcher.get(), &LiveCaptionsLauncher::pendingPrereqChanged, [&] { ++changes; });
    // The callbacks are held here by value, as a prerequisite window would hold them, and stay
    // callable after the launcher is gone.
    auto prereq = launcher->prereqServices();
    const PrewarmModelHandle handle{QUrl::fromLocalFile(QStringLiteral("/models/openai_whisper-small.en")),
                                    QStringLiteral("openai_whisper-small.en")};
    prereq.onPrewarmAfterInstall(handle);
    prereq.onInstallCompleted(QStringLiteral("openai_whisper-small.en"));
    // The order is part of the check: the prerequisite closes before captions open. The prewarm
    // call came first and posted no window event of its own.
    EXPECT_EQ(takePosted(), (QList<Posted>{Posted::dismissPrereq, Posted::captions}));
    EXPECT_EQ(launcher->pendingPrereq(), std::nullopt);
    EXPECT_EQ(prewarms, QList<PrewarmModelHandle>{handle});
    EXPECT_EQ(analytics->single(QStringLiteral("live_captions_streaming_model_install_completed"))->properties,
              (AnalyticsProperties{{QStringLiteral("variant_id"), QStringLiteral("openai_whisper-small.en")}}));

    // With nothing pending it still dismisses, then opens; clearing twice notifies once.
    prereq.onInstallCompleted(QStringLiteral("openai_whisper-small.en"));
    EXPECT_EQ(takePosted(), (QList<Posted>{Posted::dismissPrereq, Posted::captions}));
    prereq.onCancel();
    // Only the first completed install had a context to clear. The second one and the cancel found
    // nothing pending, so they send no signal.
    EXPECT_EQ(changes, 1);
    prereq.onOpenSystemSettings();
    EXPECT_EQ(permissions.settingsOpened, 1);
    EXPECT_EQ(analytics->named(QStringLiteral("live_captions_mic_permission_settings_opened")).size(), 1);

    // Callbacks outliving the launcher do nothing.
    launcher.reset();
    // The bus, the permissions and the prewarm list still live in the fixture, so a callback that
    // went on working would show up in the checks below.
    prereq.onInstallCompleted(QStringLiteral("openai_whisper-small.en"));
    prereq.onPrewarmAfterInstall(handle);
    prereq.onOpenSystemSettings();
    // The channel was last emptied before onCancel, so this also shows that neither the cancel nor
    // opening the settings asked for a window.
    EXPECT_TRUE(takePosted().isEmpty());
    EXPECT_EQ(prewarms.size(), 1);
    EXPECT_EQ(permissions.settingsOpened, 1);
}
