// App audio in the real program: Home's tile opens the source page; the
// page lists an application that plays through the private PulseAudio
// server (a paplay with a desktop entry of its own); it is chosen, the
// microphone switched off and the capture started; espeak-ng speech then
// plays as that application while another application plays a 1500 Hz tone
// on the same output; Stop transcribes the capture into the library, which
// holds the recording with the speech and without the tone. Back while it
// records asks first: Keep Recording goes on recording, Stop and Leave stops
// and returns to Home. Screenshots of the page, the flow and the question,
// light and dark.
#include "Models/Recording.h"
#include "Models/Transcript.h"
#include "Persistence/CorvaneMigrationPlan.h"
#include "Persistence/ModelContainerFactory.h"
#include "Platform/Bookmark.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"

#include "support/AudioProbe.h"
#include "support/PulseFixture.h"
#include "support/SpeechFixture.h"
#include "support/TempDir.h"
#include "support/Screens/AppAudioProgramSteps.h"
#include "support/Screens/HomeProgramSteps.h"
#include "support/Screens/ScreenProgram.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

using namespace AppAudioProgramSteps;

const QStringList kCategories = categories();

void seedModel(ScreenProgram &program)
{
    EXPECT_TRUE(program.installTestSpeechModel());
}

} // namespace

TEST(AppAudioProgram, RecordsOnePlayingApplicationIntoTheLibrary)
{
    if (!speechToolsAvailable())
        GTEST_SKIP() << "espeak-ng is not installed";
    CORVANE_REQUIRE_PULSE(pulse);
    TempDir dir;
    const QString speech = dir.filePath(QStringLiteral("podcast.wav"));
    ASSERT_TRUE(speakToWav(QStringLiteral("Welcome back to the show. Today we talk about the budget for the spring."),
                           speech));
    // The player is running (quietly) before the page lists applications.
    const QString quiet = makeTone(dir.filePath(QStringLiteral("quiet.wav")), 120.0, 440, 0.0);
    const QString chime = makeTone(dir.filePath(QStringLiteral("chime.wav")), 120.0, 1500, 0.5);
    ASSERT_FALSE(quiet.isEmpty());
    ASSERT_FALSE(chime.isEmpty());
    auto idle = pulse->play(quiet, PulseFixture::defaultSink(), QStringLiteral("org.example.Podcast"),
                            QStringLiteral("Podcast"));

    ScreenProgram program(kCategories);
    seedModel(program);
    installDesktopEntry(program);
    ASSERT_TRUE(program.start());
    HomeProgramSteps::waitForTiles(program);
    if (::testing::Test::HasFatalFailure())
        return;
    program.screenshot(QStringLiteral("app-audio-program-home-light"));

    program.click(appAudioTile);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("loadAppAudioApps: fetched")));
    program.screenshot(QStringLiteral("app-audio-program-loaded-light"));
    program.click(firstAppCell);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("App selected: bundleID=org.example.Podcast")))
        << program.log().toStdString();
    program.click(microphoneSwitch);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Microphone toggled: enabled=false")));
    program.screenshot(QStringLiteral("app-audio-program-picker-light"));
    program.click(startButton);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("App Audio recording started")));

    auto other = pulse->play(chime, PulseFixture::defaultSink(), QStringLiteral("org.example.Chime"));
    auto talk = pulse->play(speech, PulseFixture::defaultSink(), QStringLiteral("org.example.Podcast"),
                            QStringLiteral("Podcast"));
    ASSERT_TRUE(talk->waitForFinished(30000));
    program.screenshot(QStringLiteral("app-audio-program-recording-light"));
    // Back while recording asks first; Keep Recording changes nothing.
    program.click(backButton);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("asking before leaving"))) << program.log().toStdString();
    program.screenshot(QStringLiteral("app-audio-program-leave-alert-light"));
    program.click(keepRecordingButton);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Leaving cancelled — still recording")));
    program.click(stopButton);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("App audio transcript saved"), 120s)) << program.log().toStdString();
    for (auto *player : {idle.get(), other.get()}) {
        player->kill();
        player->waitForFinished();
    }

    ModelContainer container(ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
                             ModelConfiguration::file(program.dataFolder() + QStringLiteral("/Corvane.sqlite")));
    ModelContext &stored = container.mainContext();
    const auto transcripts = stored.fetch<Transcript>();
    ASSERT_EQ(transcripts.size(), 1u);
    const auto recordings = stored.fetch<Recording>();
    ASSERT_EQ(recordings.size(), 1u);
    EXPECT_EQ(recordings.front()->title(), QStringLiteral("Podcast Audio"));
    EXPECT_GT(recordings.front()->durationSeconds(), 3.0);

    // The speech is in the file; the other application's chime is not.
    ASSERT_TRUE(recordings.front()->audioFileURL());
    const auto samples = decodeAudio(Bookmark::resolve(*recordings.front()->audioFileURL()).path);
    ASSERT_TRUE(samples);
    const double end = double(samples->size()) / 44100.0;
    double chimeLevel = 0;
    int windows = 0;
    for (double t = 0.5; t + 0.25 <= end - 0.3; t += 0.25, ++windows)
        chimeLevel += toneAmplitude(*samples, 1500, t, t + 0.25);
    ASSERT_GT(windows, 0);
    EXPECT_GT(rmsBetween(*samples, 0.0, end), 0.005) << "the chosen application's speech";
    // Mixed in, the half-scale chime would measure about 0.25; speech alone
    // holds little energy at exactly that frequency.
    EXPECT_LT(chimeLevel / windows, 0.03) << "the other application";
}

// The page and the capture in the dark scheme: all system audio, no
// microphone, started and shown recording.
TEST(AppAudioProgram, ThePageAndTheFlowFollowTheDarkScheme)
{
    CORVANE_REQUIRE_PULSE(pulse);
    ScreenProgram program(kCategories);
    seedModel(program);
    ASSERT_TRUE(program.preferDarkScheme());
    ASSERT_TRUE(program.start());
    HomeProgramSteps::waitForTiles(program);
    if (::testing::Test::HasFatalFailure())
        return;

    program.click(appAudioTile);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("loadAppAudioApps: fetched")));
    program.click(allSystemAudioTile);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("All System Audio selected")));
    program.click(microphoneSwitch);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Microphone toggled: enabled=false")));
    program.screenshot(QStringLiteral("app-audio-program-picker-dark"));
    program.click(startButton);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("App Audio recording started")));
    program.screenshot(QStringLiteral("app-audio-program-recording-dark"));

    program.click(backButton);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("asking before leaving"))) << program.log().toStdString();
    program.screenshot(QStringLiteral("app-audio-program-leave-alert-dark"));
    program.click(keepRecordingButton);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Leaving cancelled — still recording")));
    // Asked again: Stop and Leave stops the capture and goes back to Home.
    program.click(backButton);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("asking before leaving"), 2));
    program.click(stopAndLeaveButton);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Stop and Leave — stopping the capture")));
    ASSERT_TRUE(program.waitForLog(QStringLiteral("App audio recorder stopped"))) << program.log().toStdString();
    EXPECT_FALSE(program.log().contains(QStringLiteral("recorder.stop failed")));
    program.screenshot(QStringLiteral("app-audio-program-left-dark"));
}
