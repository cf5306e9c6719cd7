// Live captions in the real program: Ctrl+Shift+L and the tray open them
// through the launcher. Without the streaming model the prerequisite window
// opens; with it installed the frameless captions panel opens, its real
// streaming engine listens to the virtual microphone, and its stop button
// closes it. Screenshots in the light and the dark scheme.
#include "Corvane/App/AppSettings.h"
#include "Corvane/LiveCaptions/LiveCaptionCheckpointStore.h"
#include "Corvane/LiveCaptions/LiveCaptionsWindowSettings.h"
#include "Corvane/Shell/TrayMenuController.h"
#include "Models/Recording.h"
#include "Models/Segment.h"
#include "Models/Transcript.h"
#include "Persistence/CorvaneMigrationPlan.h"
#include "Persistence/ModelContainerFactory.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/UserDefaults.h"

#include "support/PulseFixture.h"
#include "support/RunTask.h"
#include "support/SpeechFixture.h"
#include "support/StatusNotifierHost.h"
#include "support/TempDir.h"
#include "support/TestDisplay.h"
#include "support/Screens/ScreenProgram.h"
#include "support/Screens/StreamingTestModel.h"

#include <QDBusConnection>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

const QString prereqTitle = QStringLiteral("^Set Up Live Captions$");
const QString captionsTitle = QStringLiteral("^Live Captions$");
const QStringList categories{QStringLiteral("com.norrik.Corvane.LiveCaptionsWindow"),
                             QStringLiteral("com.norrik.Corvane.LiveCaptionsLauncher"),
                             QStringLiteral("com.norrik.Corvane.LiveCaptionsSettings"),
                             QStringLiteral("com.norrik.Corvane.App")};

// The window manager's states of `window` as xprop reads them (empty when it cannot).
QString windowStates(const QString &window)
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), window, QStringLiteral("_NET_WM_STATE"),
                                          QStringLiteral("_NET_WM_DESKTOP")});
    if (!xprop.waitForFinished(10000))
        return {};
    return QString::fromUtf8(xprop.readAllStandardOutput());
}

// In the 900×600 settings window once the live-captions pane listed the
// models: the pane's always-on-top switch, below the word on installing an
// English model when there is none.
constexpr QPoint kAlwaysOnTopSwitch{843, 586};
constexpr QPoint kAlwaysOnTopSwitchWithModels{843, 562};
// Every desktop: openbox keeps no sticky state but the desktop number of all.
const QString kEveryDesktop = QStringLiteral("_NET_WM_DESKTOP(CARDINAL) = 4294967295");

} // namespace

TEST(LiveCaptionsProgram, WithoutTheStreamingModelThePrerequisiteWindowOpens)
{
    CORVANE_REQUIRE_PULSE(pulse);
    const auto microphone = pulse->addMicrophone(QStringLiteral("caption_mic"));
    ASSERT_TRUE(microphone.has_value());
    ASSERT_TRUE(pulse->setDefaultSource(microphone->sourceName));
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        ScreenProgram program(categories);
        if (dark && !program.preferDarkScheme())
            GTEST_SKIP() << "the session already has a settings portal";
        ASSERT_TRUE(program.start());
        program.press(QStringLiteral("ctrl+shift+l"));
        const QString window = program.waitForWindow(prereqTitle);
        ASSERT_FALSE(window.isEmpty()) << program.log().toStdString();
        EXPECT_TRUE(TestDisplay::visibleWindowsOf(program.processId(), captionsTitle).isEmpty());
        const QRect frame = TestDisplay::geometry(window);
        EXPECT_GE(frame.width(), 480);
        EXPECT_GE(frame.height(), 360);
        EXPECT_TRUE(program.log().contains(QStringLiteral("needsStreamingModel"))) << program.log().toStdString();
        program.screenshot(QStringLiteral("live-captions-prereq-program-%1").arg(dark ? "dark" : "light"), window);
    }
}

TEST(LiveCaptionsProgram, WithTheModelTheCaptionsPanelListensAndItsStopButtonClosesIt)
{
    CORVANE_REQUIRE_PULSE(pulse);
    const auto microphone = pulse->addMicrophone(QStringLiteral("caption_mic"));
    ASSERT_TRUE(microphone.has_value());
    ASSERT_TRUE(pulse->setDefaultSource(microphone->sourceName));
    StatusNotifierHost host(QDBusConnection::sessionBus(), QDBusConnection::sessionBus());
    const bool tray = host.startWatcher();

    ScreenProgram program(categories);
    ASSERT_TRUE(installStreamingTestModel(program));
    program.configure([](UserDefaults &defaults) {
        defaults.setValue(AppSettings::settingsLastCategory, QStringLiteral("liveCaptions"));
    });
    ASSERT_TRUE(program.start());
    if (tray) {
        ASSERT_TRUE(waitUntil([&] { return !host.registered().isEmpty(); }, 30s));
        host.click(host.registered().constLast(), TrayMenuController::liveCaptions);
    } else {
        program.press(QStringLiteral("ctrl+shift+l"));
    }
    const QString window = program.waitForWindow(captionsTitle);
    ASSERT_FALSE(window.isEmpty()) << program.log().toStdString();
    EXPECT_TRUE(TestDisplay::visibleWindowsOf(program.processId(), prereqTitle).isEmpty());
    const QRect frame = TestDisplay::geometry(window);
    EXPECT_GE(frame.width(), 600);
    EXPECT_GE(frame.height(), 280);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("loadingState → ready"), 60s)) << program.log().toStdString();
    program.screenshot(QStringLiteral("live-captions-program-listening-light"), window);

    // On every desktop and above other windows; the pane's switch takes it
    // out of the floating layer and back while it is open.
    const auto states = [&] { return windowStates(window); };
    EXPECT_TRUE(waitUntil([&] { return states().contains(kEveryDesktop); }, 10s)) << states().toStdString();
    EXPECT_TRUE(waitUntil([&] { return states().contains(QLatin1String("_NET_WM_STATE_ABOVE")); }, 10s))
        << states().toStdString();
    const QString settings = program.openSettings();
    ASSERT_FALSE(settings.isEmpty()) << program.log().toStdString();
    ASSERT_TRUE(program.waitForLog(QStringLiteral("installed English streaming models")));
    const QPoint alwaysOnTop = program.log().contains(QLatin1String("Listed 0 installed English streaming models"))
        ? kAlwaysOnTopSwitch
        : kAlwaysOnTopSwitchWithModels;
    program.click(settings, alwaysOnTop);
    program.screenshot(QStringLiteral("live-captions-program-notOnTop-light"), settings);
    EXPECT_TRUE(waitUntil([&] { return !states().contains(QLatin1String("_NET_WM_STATE_ABOVE")); }, 10s))
        << states().toStdString() << program.log().toStdString();
    EXPECT_TRUE(states().contains(kEveryDesktop)) << "still on every desktop";
    program.click(settings, alwaysOnTop);
    EXPECT_TRUE(waitUntil([&] { return states().contains(QLatin1String("_NET_WM_STATE_ABOVE")); }, 10s))
        << states().toStdString();
    ASSERT_TRUE(program.closeWindow(settings));

    // The stop button (top bar, trailing end) closes the panel.
    program.click(window, {frame.width() - 10 - 14, 22});
    EXPECT_TRUE(
        waitUntil([&] { return TestDisplay::visibleWindowsOf(program.processId(), captionsTitle).isEmpty(); }, 10s));
}

// The tall layout in the real program: the panel opens at the tall size
// with the session's transcript body (empty until something is said), and
// the source chip names the microphone the captions hear, the audio
// server's default source (the virtual microphone, by its description).
TEST(LiveCaptionsProgram, TheTallPanelShowsTheSessionAndTheChipNamesTheMicrophone)
{
    CORVANE_REQUIRE_PULSE(pulse);
    const auto microphone = pulse->addMicrophone(QStringLiteral("caption_mic"));
    ASSERT_TRUE(microphone.has_value());
    ASSERT_TRUE(pulse->setDefaultSource(microphone->sourceName));
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        ScreenProgram program(categories);
        if (dark && !program.preferDarkScheme())
            GTEST_SKIP() << "the session already has a settings portal";
        ASSERT_TRUE(installStreamingTestModel(program));
        program.configure([](UserDefaults &defaults) {
            defaults.setValue(LiveCaptionsWindowSettings::layout, QStringLiteral("tall"));
        });
        ASSERT_TRUE(program.start());
        program.press(QStringLiteral("ctrl+shift+l"));
        const QString window = program.waitForWindow(captionsTitle);
        ASSERT_FALSE(window.isEmpty()) << program.log().toStdString();
        ASSERT_TRUE(program.waitForLog(QStringLiteral("loadingState → ready"), 60s)) << program.log().toStdString();
        EXPECT_EQ(TestDisplay::geometry(window).size(), QSize(520, 760)) << "the tall panel's size";
        EXPECT_TRUE(program.waitForLog(QStringLiteral("The captions hear the input device 'caption_mic'")))
            << program.log().toStdString();
        program.screenshot(QStringLiteral("live-captions-program-tall-%1").arg(dark ? "dark" : "light"), window);
        ASSERT_TRUE(program.closeWindow(window));
    }
}

// Speech in the real program: espeak-ng speaks into the virtual microphone
// while the panel listens, and the streaming engine decodes it. The test
// model decodes every window of speech as one word over and over, which the
// live transcriber drops as a decoding loop (it never reaches the panel), so
// no caption line appears: the panel keeps its listening body. What a user
// does around it works in the running program: the panel opens as the
// compact strip the stored layout asks for, its expand button gives the full
// panel at its size, Ctrl+F opens the search bar, a search over the session
// finds nothing, Escape closes the bar.
TEST(LiveCaptionsProgram, SpeechIsDecodedAndTheCompactStripSearchAndEscapeWork)
{
    CORVANE_REQUIRE_PULSE(pulse);
    if (!speechToolsAvailable(true))
        GTEST_SKIP() << "espeak-ng is not installed";
    const auto microphone = pulse->addMicrophone(QStringLiteral("caption_mic"));
    ASSERT_TRUE(microphone.has_value());
    ASSERT_TRUE(pulse->setDefaultSource(microphone->sourceName));
    TempDir dir;
    const QString speech = dir.filePath(QStringLiteral("speech.wav"));
    ASSERT_TRUE(speakToWav(QStringLiteral("Good morning everyone. The budget meeting starts at noon."), speech,
                           QStringLiteral("en"), 16000));
    const QRegularExpression decoded(
        QStringLiteral("Decoded the window: (\\d+) segments kept, (\\d+) dropped as decoding loops"));

    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        const QString scheme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        ScreenProgram program(categories + QStringList{QStringLiteral("com.norrik.Corvane.SpeechStreamTranscriber")});
        if (dark && !program.preferDarkScheme())
            GTEST_SKIP() << "the session already has a settings portal";
        ASSERT_TRUE(installStreamingTestModel(program));
        program.configure([](UserDefaults &defaults) {
            defaults.setValue(LiveCaptionsWindowSettings::layout, QStringLiteral("compact"));
        });
        ASSERT_TRUE(program.start());
        program.press(QStringLiteral("ctrl+shift+l"));
        const QString window = program.waitForWindow(captionsTitle);
        ASSERT_FALSE(window.isEmpty()) << program.log().toStdString();
        ASSERT_TRUE(program.waitForLog(QStringLiteral("loadingState → ready"), 60s));
        EXPECT_EQ(TestDisplay::geometry(window).size(), QSize(920, 88)) << "the compact strip's size";

        // Speech while the strip listens: every decoded window is dropped.
        ASSERT_TRUE(
            waitUntil([&] { return pulse->isRecordedFrom(microphone->sourceName, QStringLiteral("Corvane")); }, 60s))
            << "the captions never opened the microphone";
        ASSERT_TRUE(pulse->playAndWait(speech, microphone->feedSinkName));
        ASSERT_TRUE(program.waitForLog(QStringLiteral("Decoded the window:"), 60s));
        for (auto it = decoded.globalMatch(program.log()); it.hasNext();) {
            const auto match = it.next();
            EXPECT_EQ(match.captured(1), QStringLiteral("0")) << "the test model's loop reached the captions";
            EXPECT_EQ(match.captured(2), QStringLiteral("1"));
        }
        EXPECT_FALSE(program.log().contains(QStringLiteral("segmentEmitted"))) << program.log().toStdString();
        program.screenshot(QStringLiteral("live-captions-program-compact-") + scheme, window);

        // Expand (the strip's second button from the right) gives the panel,
        // grown around the strip's centre.
        const QPoint stripCentre = TestDisplay::geometry(window).center();
        program.click(window, {-50, 44});
        EXPECT_TRUE(waitUntil([&] { return TestDisplay::geometry(window).size() == QSize(1040, 420); }, 10s))
            << "the panel's size: " << TestDisplay::geometry(window).width() << "x"
            << TestDisplay::geometry(window).height();
        EXPECT_TRUE(waitUntil(
            [&] { return (TestDisplay::geometry(window).center() - stripCentre).manhattanLength() <= 2; }, 10s))
            << "the panel's centre moved from " << stripCentre.x() << "," << stripCentre.y() << " to "
            << TestDisplay::geometry(window).center().x() << "," << TestDisplay::geometry(window).center().y();
        program.screenshot(QStringLiteral("live-captions-program-expanded-") + scheme, window);

        // Ctrl+F searches the session; nothing was captioned, so nothing is found.
        program.press(QStringLiteral("ctrl+f"), window);
        program.type(QStringLiteral("budget"), window);
        program.screenshot(QStringLiteral("live-captions-program-search-") + scheme, window);
        program.press(QStringLiteral("Escape"), window);
        program.screenshot(QStringLiteral("live-captions-program-searchClosed-") + scheme, window);
        ASSERT_TRUE(program.closeWindow(window));
        EXPECT_TRUE(program.waitForLog(QStringLiteral("streaming cancelled"))) << "closing ends the session";
    }
}

// Recovery in the real program: a captions session is killed (SIGKILL)
// while it listens, with a checkpoint in the recovery folder as such a
// session leaves one behind (the test model's loop never confirms a caption
// itself, so the test writes what the session would have written); the next
// start saves those captions into the library as a captions transcript and
// drops the checkpoint.
TEST(LiveCaptionsProgram, CaptionsOfASessionKilledMidwayAreInTheLibraryAfterTheNextStart)
{
    CORVANE_REQUIRE_PULSE(pulse);
    const auto microphone = pulse->addMicrophone(QStringLiteral("caption_mic"));
    ASSERT_TRUE(microphone.has_value());
    ASSERT_TRUE(pulse->setDefaultSource(microphone->sourceName));
    ScreenProgram program(categories + QStringList{QStringLiteral("com.norrik.Corvane.LiveCaptions")});
    ASSERT_TRUE(installStreamingTestModel(program));
    ASSERT_TRUE(program.start());
    program.press(QStringLiteral("ctrl+shift+l"));
    const QString window = program.waitForWindow(captionsTitle);
    ASSERT_FALSE(window.isEmpty()) << program.log().toStdString();
    ASSERT_TRUE(program.waitForLog(QStringLiteral("loadingState → ready"), 60s));
    ASSERT_TRUE(
        waitUntil([&] { return pulse->isRecordedFrom(microphone->sourceName, QStringLiteral("Corvane")); }, 60s));

    const QDateTime startedAt = QDateTime::currentDateTimeUtc().addSecs(-30);
    LiveCaptionCheckpointStore checkpoints(program.dataFolder() + QStringLiteral("/live-captions-recovery"));
    const LiveCaptionCheckpoint left{
        QUuid::createUuid(), startedAt,
        {{0, 2.5, QStringLiteral("The budget meeting")}, {2.5, 4, QStringLiteral("starts at noon.")}}};
    checkpoints.write(left);
    program.kill();
    EXPECT_TRUE(QFile::exists(checkpoints.pathFor(left.sessionID)));
    EXPECT_FALSE(program.log().contains(QStringLiteral("The captions window closed"))) << "a kill saves nothing";

    ASSERT_TRUE(program.start());
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Recovered the captions of an unfinished session (2 segments).")));
    EXPECT_FALSE(QFile::exists(checkpoints.pathFor(left.sessionID))) << "recovered, so the checkpoint goes";
    program.kill();

    ModelContainer library(ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
                           ModelConfiguration::file(program.dataFolder() + QStringLiteral("/Corvane.sqlite")));
    const auto recordings = library.mainContext().fetch<Recording>();
    ASSERT_EQ(recordings.size(), 1u);
    EXPECT_TRUE(recordings.front()->title().startsWith(QStringLiteral("Live Captions — ")))
        << recordings.front()->title().toStdString();
    EXPECT_EQ(recordings.front()->durationSeconds(), 4);
    const auto transcripts = library.mainContext().fetch<Transcript>();
    ASSERT_EQ(transcripts.size(), 1u);
    EXPECT_EQ(transcripts.front()->createdAt().toSecsSinceEpoch(), startedAt.toSecsSinceEpoch());
    QStringList texts;
    for (const auto &segment : library.mainContext().fetch<Segment>())
        texts << segment->text();
    texts.sort();
    EXPECT_EQ(texts, (QStringList{QStringLiteral("The budget meeting"), QStringLiteral("starts at noon.")}));
}
