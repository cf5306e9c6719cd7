// The gallery's screens that take steps to reach, in the real `corvane`, in
// the light and the dark scheme, one screenshot each
// (build/artefacts/screens/gallery-<name>-<scheme>.png): onboarding's first
// step and its model step, the Recently Deleted page with a recording in it
// and both of its confirmations (one recording, the whole trash), the
// voice-memo pages from a name to the ready screen and its discard
// confirmation (a virtual microphone of the private PulseAudio server), and
// the app-audio pages from the source grid to the question before leaving a
// capture. Each confirmation is closed again with Escape, and nothing is
// deleted.
#include "Corvane/App/AppSettings.h"
#include "Models/Recording.h"
#include "Models/Transcript.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/UserDefaults.h"
#include "Transcription/TranscriptionSettings.h"

#include "support/HttpTestServer.h"
#include "support/PulseFixture.h"
#include "support/Screens/AppAudioProgramSteps.h"
#include "support/Screens/HomeProgramSteps.h"
#include "support/Screens/LibrarySeed.h"
#include "support/Screens/ModelHubStub.h"
#include "support/Screens/ScreenProgram.h"
#include "support/Screens/SidebarProgramPoints.h"
#include "support/Screens/VoiceMemoProgramSteps.h"

#include "GalleryShots.h"

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace Corvane::Testing::GalleryShots;

namespace {

// Window coordinates read off the gallery's screenshots of the 1280-wide
// main window: the trash's Empty Trash button (the header's last, 22 from
// the right edge) and its first row's Delete Permanently (the row's last
// button, 36 from the right edge).
const QPoint kEmptyTrash(-34, 26);
const QPoint kFirstDeletePermanently(-100, 77);
// The ready screen's Discard, at the trailing end of its button row (the page is centred).
const QPoint kReadyDiscard(-239, 625);

bool darkUnavailable(ScreenProgram &program, Scheme scheme)
{
    return scheme == Scheme::dark && !program.preferDarkScheme();
}

void shootOnboarding(Scheme scheme)
{
    HttpTestServer hub;
    ASSERT_TRUE(hub.listen());
    serveTinyModel(hub, HttpReply::text(404, "not here"));
    ScreenProgram program({QStringLiteral("com.norrik.Corvane.OnboardingPermissions"),
                           QStringLiteral("com.norrik.Corvane.LocalModelsVM")});
    if (darkUnavailable(program, scheme))
        GTEST_SKIP() << "the session already has a settings portal";
    configure(program, {}, [&hub](UserDefaults &defaults) {
        defaults.setValue(AppSettings::hasCompletedOnboarding, false);
        defaults.setValue(TranscriptionSettings::modelHubBaseURL, hub.url().toString());
    });
    ASSERT_TRUE(program.start());
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Status of screenRecording on appearance:")))
        << program.log().toStdString();
    // The walk-through fades in as it appears.
    settleDrawing();
    shoot(program, QStringLiteral("onboarding"), scheme);
    // Every capability this machine does not offer is passed by with Return.
    for (int skips = 1; skips <= 2; ++skips) {
        if (program.log().contains(QStringLiteral("Advancing onboarding from .permissions to .model")))
            break;
        program.press(QStringLiteral("Return"));
        ASSERT_TRUE(program.waitForLog(QStringLiteral("Skipped "), skips)) << program.log().toStdString();
    }
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Advancing onboarding from .permissions to .model")));
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Listed 1 catalog models and 0 installed")));
    settleDrawing();
    shoot(program, QStringLiteral("onboarding.model"), scheme);
}

void shootRecentlyDeleted(Scheme scheme)
{
    ScreenProgram program({QStringLiteral("com.norrik.Corvane.Sidebar"), QStringLiteral("com.norrik.Corvane.Startup")});
    if (darkUnavailable(program, scheme))
        GTEST_SKIP() << "the session already has a settings portal";
    configure(program);
    program.seed([](ModelContext &context) {
        const QDateTime now = QDateTime::currentDateTimeUtc();
        auto kept = addTranscript(context, QStringLiteral("Weekly planning"), {QStringLiteral("Some words.")});
        kept->setCreatedAt(now.addSecs(-3600));
        auto trashed = addTranscript(context, QStringLiteral("Old standup"), {QStringLiteral("Yesterday's notes.")});
        trashed->setCreatedAt(now.addDays(-3));
        trashed->recording()->setDurationSeconds(300);
        trashed->recording()->setDeletedAt(now.addDays(-1));
    });
    ASSERT_TRUE(program.start());
    ASSERT_TRUE(program.waitForLog(QStringLiteral("First frame showing homeRecents"), std::chrono::seconds(60)))
        << program.log().toStdString();
    program.click(kSidebarRecentlyDeleted);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Selected recentlyDeleted"))) << program.log().toStdString();
    settleDrawing();
    const QImage page = shoot(program, QStringLiteral("recentlyDeleted.full"), scheme);

    // Each way of deleting for good asks first; Escape keeps everything.
    const std::vector<std::pair<QPoint, QString>> confirmations = {
        {kFirstDeletePermanently, QStringLiteral("recentlyDeleted.confirmOne")},
        {kEmptyTrash, QStringLiteral("recentlyDeleted.confirmAll")}};
    for (const auto &[point, name] : confirmations) {
        SCOPED_TRACE(name.toStdString());
        program.click(point);
        const QImage asked = shootOnceShown(program, name, scheme, page);
        program.press(QStringLiteral("Escape"));
        EXPECT_FALSE(program.screenshotOnceChanged(shotName(name + QStringLiteral(".closed"), scheme), asked).isNull())
            << "Escape closes the confirmation";
    }
    EXPECT_FALSE(program.log().contains(QStringLiteral("permanent delete")));
}

void shootVoiceMemoPages(PulseFixture &pulse, Scheme scheme)
{
    const auto microphone = pulse.addMicrophone(QStringLiteral("desk_mic"));
    ASSERT_TRUE(microphone.has_value());
    ASSERT_TRUE(pulse.setDefaultSource(microphone->sourceName));
    ScreenProgram program(VoiceMemoProgramSteps::categories());
    if (darkUnavailable(program, scheme))
        GTEST_SKIP() << "the session already has a settings portal";
    // Home as a first run shows it (the tiles where the steps click).
    ASSERT_TRUE(program.installTestSpeechModel());
    ASSERT_TRUE(program.start());

    VoiceMemoProgramSteps::openNewMemo(program, QStringLiteral("Budget memo"));
    if (::testing::Test::HasFatalFailure())
        return;
    settleDrawing();
    shoot(program, QStringLiteral("voiceMemo.new"), scheme);
    VoiceMemoProgramSteps::pressStart(program);
    if (::testing::Test::HasFatalFailure())
        return;
    settleDrawing();
    shoot(program, QStringLiteral("voiceMemo.booth"), scheme);
    VoiceMemoProgramSteps::finishMemo(program);
    if (::testing::Test::HasFatalFailure())
        return;
    settleDrawing();
    const QImage ready = shoot(program, QStringLiteral("voiceMemo.ready"), scheme);
    program.click(kReadyDiscard);
    const QImage asked = shootOnceShown(program, QStringLiteral("voiceMemo.discardConfirmation"), scheme, ready);
    program.press(QStringLiteral("Escape"));
    EXPECT_FALSE(
        program.screenshotOnceChanged(shotName(QStringLiteral("voiceMemo.discardConfirmation.closed"), scheme), asked)
            .isNull())
        << "Escape keeps the memo ready";
}

void shootAppAudioPages(Scheme scheme)
{
    using namespace AppAudioProgramSteps;
    ScreenProgram program(AppAudioProgramSteps::categories());
    if (darkUnavailable(program, scheme))
        GTEST_SKIP() << "the session already has a settings portal";
    // Home as a first run shows it (the tiles where the steps click).
    ASSERT_TRUE(program.installTestSpeechModel());
    ASSERT_TRUE(program.start());
    HomeProgramSteps::waitForTiles(program);
    if (::testing::Test::HasFatalFailure())
        return;

    program.click(appAudioTile);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("loadAppAudioApps: fetched"))) << program.log().toStdString();
    settleDrawing();
    shoot(program, QStringLiteral("appAudioSource"), scheme);
    program.click(allSystemAudioTile);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("All System Audio selected")));
    program.click(microphoneSwitch);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Microphone toggled: enabled=false")));
    program.click(startButton);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("App Audio recording started"))) << program.log().toStdString();
    settleDrawing();
    shoot(program, QStringLiteral("appAudioSource.recording"), scheme);
    program.click(backButton);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("asking before leaving"))) << program.log().toStdString();
    settleDrawing();
    shoot(program, QStringLiteral("appAudioSource.leaveQuestion"), scheme);
    program.click(stopAndLeaveButton);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("App audio recorder stopped"))) << program.log().toStdString();
}

} // namespace

TEST(GalleryProgram, OnboardingLight)
{
    shootOnboarding(Scheme::light);
}

TEST(GalleryProgram, OnboardingDark)
{
    shootOnboarding(Scheme::dark);
}

TEST(GalleryProgram, RecentlyDeletedConfirmationsLight)
{
    shootRecentlyDeleted(Scheme::light);
}

TEST(GalleryProgram, RecentlyDeletedConfirmationsDark)
{
    shootRecentlyDeleted(Scheme::dark);
}

TEST(GalleryProgram, VoiceMemoPagesLight)
{
    CORVANE_REQUIRE_PULSE(pulse);
    shootVoiceMemoPages(*pulse, Scheme::light);
}

TEST(GalleryProgram, VoiceMemoPagesDark)
{
    CORVANE_REQUIRE_PULSE(pulse);
    shootVoiceMemoPages(*pulse, Scheme::dark);
}

TEST(GalleryProgram, AppAudioPagesLight)
{
    CORVANE_REQUIRE_PULSE(pulse);
    shootAppAudioPages(Scheme::light);
}

TEST(GalleryProgram, AppAudioPagesDark)
{
    CORVANE_REQUIRE_PULSE(pulse);
    shootAppAudioPages(Scheme::dark);
}
