// The player on a private PulseAudio server with a null sink: the sink takes
// samples at the real-time pace, so what the player reports follows what a
// listener would hear.
#include "Platform/Audio/PulseContext.h"
#include "Platform/Media/MediaError.h"
#include "Platform/Playback/AudioFilePlayer.h"
#include "support/PulseFixture.h"
#include "support/TempDir.h"
#include "support/WavWriter.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

QString toneFile(const TempDir &dir, double seconds)
{
    const QString path = dir.filePath(QStringLiteral("tone.wav"));
    EXPECT_TRUE(writeWav(path, sineTone(seconds, 44100, 440.0, 0.3), 44100));
    return path;
}

// Counts the player's end notices.
struct Ends
{
    explicit Ends(AudioFilePlayer &player)
    {
        QObject::connect(&player, &AudioFilePlayer::finished, [this] { ++count; });
    }
    // Runs the event loop until the end is reached or `ms` pass.
    bool wait(int ms)
    {
        const QDeadlineTimer deadline(ms);
        while (count == 0 && !deadline.hasExpired()) {
            QEventLoop loop;
            QTimer::singleShot(20, &loop, &QEventLoop::quit);
            loop.exec();
        }
        return count > 0;
    }
    int count = 0;
};

// Runs the event loop for `ms` milliseconds.
void spin(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

TEST(AudioFilePlayer, PlaysToTheEndAndSaysSoOnce)
{
    CORVANE_REQUIRE_PULSE(pulse);
    TempDir dir;
    AudioFilePlayer player({toneFile(dir, 0.6)}, std::make_shared<PulseContext>());
    EXPECT_NEAR(player.duration(), 0.6, 0.01);
    EXPECT_FALSE(player.isPlaying());
    Ends finished(player);

    ASSERT_TRUE(player.play()) << player.errorString().toStdString();
    EXPECT_TRUE(player.isPlaying());
    ASSERT_TRUE(finished.wait(10000));
    spin(300);
    EXPECT_EQ(finished.count, 1);
    EXPECT_FALSE(player.isPlaying());
    EXPECT_NEAR(player.currentTime(), 0.6, 0.05);
}

// Paused for longer than the file lasts, it does not end; resumed, it does.
TEST(AudioFilePlayer, PauseHoldsPlaybackAndPlayResumesIt)
{
    CORVANE_REQUIRE_PULSE(pulse);
    TempDir dir;
    AudioFilePlayer player({toneFile(dir, 1.0)}, std::make_shared<PulseContext>());
    Ends finished(player);
    ASSERT_TRUE(player.play()) << player.errorString().toStdString();
    spin(200);
    player.pause();
    EXPECT_FALSE(player.isPlaying());
    spin(1500);
    EXPECT_EQ(finished.count, 0);

    ASSERT_TRUE(player.play());
    EXPECT_TRUE(player.isPlaying());
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_EQ(finished.count, 1);
    player.stop();
    EXPECT_FALSE(player.isPlaying());
}

TEST(AudioFilePlayer, SeekingMovesThePositionEvenWhilePaused)
{
    CORVANE_REQUIRE_PULSE(pulse);
    TempDir dir;
    AudioFilePlayer player({toneFile(dir, 2.0)}, std::make_shared<PulseContext>());
    player.setCurrentTime(1.5);
    EXPECT_NEAR(player.currentTime(), 1.5, 0.01);
    player.setRate(2.0);
    EXPECT_DOUBLE_EQ(player.rate(), 2.0);
    Ends finished(player);
    ASSERT_TRUE(player.play()) << player.errorString().toStdString();
    // Half a second of recording at double speed: well inside the timeout.
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_NEAR(player.currentTime(), 2.0, 0.05);
}

TEST(AudioFilePlayer, AFileThatIsNotAudioIsRefusedWhenOpened)
{
    TempDir dir;
    const QString broken = dir.writeFile(QStringLiteral("broken.wav"), QByteArray("RIFF but nothing else"));
    EXPECT_THROW(AudioFilePlayer player({broken}, std::make_shared<PulseContext>()), MediaError);
}

} // namespace
