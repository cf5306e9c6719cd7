// Plays real files into a private PulseAudio null sink while its monitor is
// recorded, so the tests hear what a user would.
#include "Platform/Audio/PulseContext.h"
#include "Platform/Media/AudioDecoder.h"
#include "Recording/Playback/MixedPlaybackEngine.h"
#include "Recording/Playback/PlaybackController.h"

#include "PlaybackTestSupport.h"
#include "support/PulseFixture.h"
#include "support/SpeechFixture.h"
#include "support/WavWriter.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <cmath>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

// Re-encodes a WAV file as 44.1 kHz AAC, replacing any file already at m4a. A failed ffmpeg run is
// recorded as a test failure but the path is still returned, so the caller carries on with it.
QString encodeM4a(const QString &wav, const QString &m4a)
{
    EXPECT_TRUE(
        runTool(QStringLiteral("ffmpeg"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-i"), wav,
                 QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-ar"), QStringLiteral("44100"), m4a}));
    return m4a;
}

// Leaves both name.wav and name.m4a in dir, so two tones in one test need different names or the
// second replaces the first.
QString toneM4a(QTemporaryDir &dir, const QString &name, double seconds, double frequency)
{
    const QString wav = dir.filePath(name + QStringLiteral(".wav"));
    EXPECT_TRUE(writeWav(wav, sineTone(seconds, 44100, frequency, 0.4), 44100));
    return encodeM4a(wav, dir.filePath(name + QStringLiteral(".m4a")));
}

// Records what the sink plays from construction until finish(). Create it before playback starts,
// and call finish() before reading path.
struct MonitorRecording
{
    QProcess process;
    QString path;

    MonitorRecording(const QString &file)
        : path(file)
    {
        // PulseAudio exposes the output of a sink as a source with ".monitor" added to the sink's
        // name, so this listens to the sink called "out".
        process.start(QStringLiteral("parecord"),
                      {QStringLiteral("--device=out.monitor"), QStringLiteral("--file-format=wav"), path});
        // Waits for the process to start, not for its first sample. The tests therefore judge the
        // recording by its loudness and not by its length.
        process.waitForStarted();
    }
    void finish()
    {
        // A polite end lets parecord complete the WAV file, and the wait of up to 5 s keeps rmsOf
        // from reading a file still being written.
        process.terminate();
        process.waitForFinished(5000);
    }
};

} // namespace

// Checks one spoken file at both speeds for a single end report, the right running time, ticks
// that move forward and sound in the monitor.
TEST(PlaybackOnRealAudio, AFilePlaysToTheEndAtNormalAndDoubleSpeed)
{
    CORVANE_REQUIRE_PULSE(pulse);
    const auto context = std::make_shared<PulseContext>();
    QTemporaryDir dir;
    const QString speech = dir.filePath(QStringLiteral("speech.wav"));
    ASSERT_TRUE(speakToWav(QStringLiteral("Playback goes to the very end of this sentence, once."), speech));
    const QString file = encodeM4a(speech, dir.filePath(QStringLiteral("speech.m4a")));

    for (double rate : {1.0, 2.0}) {
        SCOPED_TRACE(rate);
        MonitorRecording monitor(dir.filePath(QStringLiteral("heard-%1.wav").arg(rate)));
        auto controller = PlaybackController::forAudioURL(QUrl::fromLocalFile(file),
                                                          PlaybackController::audioServerEngines(context));
        int ends = 0;
        std::vector<double> ticks;
        controller->onTick = [&](double f) { ticks.push_back(f); };
        controller->onPlaybackEnded = [&] { ++ends; };

        ASSERT_TRUE(controller->play(0, rate));
        const double duration = controller->duration();
        // The timing check below scales with the duration, so a file of almost no length would
        // prove nothing.
        ASSERT_GT(duration, 1.0);
        // waitUntil also returns normally on a timeout, so it is the count of ends below that
        // shows whether the end was reached.
        const double elapsed = waitUntil([&] { return ends > 0; }, 20000);
        waitUntil([] { return false; }, 300); // an extra end report would arrive here
        monitor.finish();

        EXPECT_EQ(ends, 1);
        // A 4 s sentence at double speed should take 2 s, give or take 0.25 + 0.2 = 0.45 s.
        // Playing it at normal speed would miss that by far.
        EXPECT_NEAR(elapsed, duration / rate, 0.25 + 0.1 * duration / rate);
        ASSERT_FALSE(ticks.empty());
        // Repeated positions pass, a step backwards does not. The last tick has to be past 0.8,
        // not exactly at 1.
        EXPECT_TRUE(std::is_sorted(ticks.begin(), ticks.end()));
        EXPECT_GT(ticks.back(), 0.8);
        EXPECT_GT(rmsOf(monitor.path), 0.01) << "nothing reached the speakers";
    }
}

TEST(PlaybackOnRealAudio, AMissingFileMakesTheControllerUnavailable)
{
    CORVANE_REQUIRE_PULSE(pulse);
    const auto context = std::make_shared<PulseContext>();
    auto controller = PlaybackController::forAudioURL(QUrl::fromLocalFile(QStringLiteral("/nonexistent/a.m4a")),
                                                      PlaybackController::audioServerEngines(context));
    // Creating the controller does not notice the missing file. The failed play() is what turns
    // availability off.
    EXPECT_TRUE(controller->isAvailable());
    EXPECT_FALSE(controller->play(0, 1));
    EXPECT_FALSE(controller->isAvailable());
}

TEST(PlaybackOnRealAudio, MixedTracksPlayTogetherFromTimeZero)
{
    CORVANE_REQUIRE_PULSE(pulse);
    const auto context = std::make_shared<PulseContext>();
    QTemporaryDir dir;
    // The tracks differ in length on purpose: the mix must last as long as the longer one, 2.0 s
    // and not 1.5 s.
    const QString mic = toneM4a(dir, QStringLiteral("mic"), 2.0, 440);
    const QString system = toneM4a(dir, QStringLiteral("system"), 1.5, 660);

    MonitorRecording monitor(dir.filePath(QStringLiteral("heard.wav")));
    MixedPlaybackEngine engine(QUrl::fromLocalFile(mic), QUrl::fromLocalFile(system), context);
    ASSERT_TRUE(engine.play(0.25, 1.0));
    // Before the tracks are open the engine already counts as playing, at the
    // position asked for.
    EXPECT_TRUE(engine.isPlaying());
    EXPECT_DOUBLE_EQ(engine.progress(), 0.25);
    // No event loop has run since play(), so this seek meets an engine still assembling. It must
    // replace the 0.25 asked for first, which the check for at least 0.45 shows.
    engine.seek(0.5);
    waitUntil([&] { return !engine.isAssembling(); }, 10000);
    EXPECT_NEAR(engine.duration(), 2.0, 0.1);
    EXPECT_GE(engine.progress(), 0.45);
    waitUntil([&] { return !engine.isPlaying(); }, 10000);
    monitor.finish();
    // A failed build also ends isPlaying(), so this tells a finished playback from one that could
    // not load.
    EXPECT_FALSE(engine.loadFailed());
    EXPECT_GT(rmsOf(monitor.path), 0.01);
}

TEST(PlaybackOnRealAudio, AMixedRecordingPlaysAgainOnceItsTracksAreBack)
{
    CORVANE_REQUIRE_PULSE(pulse);
    const auto context = std::make_shared<PulseContext>();
    QTemporaryDir dir;
    const QString mic = toneM4a(dir, QStringLiteral("mic"), 1.0, 440);
    const QString system = toneM4a(dir, QStringLiteral("system"), 1.0, 660);
    const QString aside = system + QStringLiteral(".aside");
    // With the microphone track still in place, one missing track must be enough to make play()
    // fail.
    ASSERT_TRUE(QFile::rename(system, aside));

    PlaybackController controller(PlaybackSource::mixed(QUrl::fromLocalFile(mic), QUrl::fromLocalFile(system)),
                                  PlaybackController::audioServerEngines(context));
    EXPECT_FALSE(controller.play(0, 1));
    EXPECT_FALSE(controller.isAvailable());

    ASSERT_TRUE(QFile::rename(aside, system));
    int ends = 0;
    controller.onPlaybackEnded = [&] { ++ends; };
    // The same controller is used again without any reset: being unavailable must not stop a later
    // play() from trying the files once more.
    EXPECT_TRUE(controller.play(0, 1));
    EXPECT_TRUE(controller.isPlaying()) << "a mixed engine that retried must really play";
    waitUntil([&] { return ends > 0; }, 10000);
    EXPECT_EQ(ends, 1);
    EXPECT_NEAR(controller.duration(), 1.0, 0.1);
}

TEST(PlaybackOnRealAudio, ATrackWithoutSoundFailsTheMixedBuild)
{
    CORVANE_REQUIRE_PULSE(pulse);
    const auto context = std::make_shared<PulseContext>();
    QTemporaryDir dir;
    const QString mic = toneM4a(dir, QStringLiteral("mic"), 1.0, 440);
    const QString video = dir.filePath(QStringLiteral("silent.mp4"));
    // Makes one second of black video with no audio stream. The file exists and is valid media, so
    // the failure has to come from the lack of sound.
    ASSERT_TRUE(runTool(QStringLiteral("ffmpeg"),
                        {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                         QStringLiteral("-i"), QStringLiteral("color=c=black:s=64x64:d=1"), QStringLiteral("-c:v"),
                         QStringLiteral("mpeg4"), video}));
    MixedPlaybackEngine engine(QUrl::fromLocalFile(mic), QUrl::fromLocalFile(video), context);
    // play() accepts the request while the build is still under way. The failure shows once
    // assembling has ended.
    EXPECT_TRUE(engine.play(0, 1));
    waitUntil([&] { return !engine.isAssembling(); }, 10000);
    EXPECT_TRUE(engine.loadFailed());
    EXPECT_FALSE(engine.isPlaying());
}
