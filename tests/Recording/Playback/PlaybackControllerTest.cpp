/*
 * Drives the real playback controller against a scripted engine, so that no audio or sound server
 * is needed. The harness hands the controller a factory, keeps a pointer to the engine it makes
 * and counts the tick and end callbacks. Tests change the engine's fields to act as the audio,
 * then run the event loop so that the controller's timer can notice. The last test checks the fake
 * controller itself, which records calls and fires its callbacks on demand.
 */
#include "support/FakePlaybackController.h"
#include "Recording/Playback/PlaybackController.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>

using namespace Corvane;

namespace {

// A scripted engine: plays for as long as the test says.
struct ScriptedEngine : AudioPlaybackEngine
{
    double durationValue = 10;
    double progressValue = 0;
    bool playing = false;
    bool failed = false;
    // Both the answer of play() and the playing state after it, so a refusing engine never looks
    // as if it were playing.
    bool playAnswer = true;
    // Hold what the controller passed on, after any clamping, in call order.
    std::vector<double> seeks, rates;
    std::vector<std::pair<double, double>> plays;
    int stops = 0;

    double duration() const override { return durationValue; }
    double progress() const override { return progressValue; }
    bool isPlaying() const override { return playing; }
    bool loadFailed() const override { return failed; }
    bool play(double f, double r) override
    {
        plays.emplace_back(f, r);
        playing = playAnswer;
        return playAnswer;
    }
    void pause() override { playing = false; }
    void seek(double f) override { seeks.push_back(f); }
    void setRate(double r) override { rates.push_back(r); }
    void stop() override
    {
        ++stops;
        playing = false;
    }
};

// Waits while running the event loop of this thread; a plain sleep would keep the controller's
// timer from firing.
void spin(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

struct Harness
{
    // Not owned: the controller holds the engine. After controller.stop() the pointer must not be
    // used until the next play() has set it again.
    ScriptedEngine *engine = nullptr;
    bool enginesFailToLoad = false;
    // The factory runs at a play(), not here, so enginesFailToLoad can still be set after
    // construction. It captures this, as do the callbacks, so a Harness must stay where it was
    // built.
    PlaybackController controller{PlaybackSource::file(QUrl::fromLocalFile(QStringLiteral("/tmp/x.m4a"))),
                                  [this](const PlaybackSource &) -> std::unique_ptr<AudioPlaybackEngine> {
                                      auto e = std::make_unique<ScriptedEngine>();
                                      if (enginesFailToLoad) {
                                          e->playAnswer = false;
                                          e->failed = true;
                                      }
                                      engine = e.get();
                                      return e;
                                  }};
    int ticks = 0, ends = 0;

    Harness()
    {
        controller.onTick = [this](double) { ++ticks; };
        controller.onPlaybackEnded = [this] { ++ends; };
    }
};

} // namespace

TEST(PlaybackController, WithoutSourceIsUnavailableForGood)
{
    auto controller = PlaybackController::forAudioURL(std::nullopt, [](const PlaybackSource &) {
        // Turns any call of the factory into a failure, so the refused plays below also prove that
        // no engine is asked for.
        ADD_FAILURE() << "no engine without a source";
        return std::unique_ptr<AudioPlaybackEngine>();
    });
    EXPECT_FALSE(controller->isAvailable());
    EXPECT_EQ(controller->duration(), 0.0);
    EXPECT_FALSE(controller->isPlaying());
    EXPECT_FALSE(controller->play(0, 1));
    EXPECT_FALSE(controller->play(0, 1));
    EXPECT_FALSE(controller->isAvailable());
}

TEST(PlaybackController, ClampsPositionsButPassesRatesOn)
{
    Harness h;
    h.controller.seek(0.5); // before the first play: no engine, no effect
    h.controller.setRate(2);
    EXPECT_TRUE(h.controller.play(1.5, 1.0));
    ASSERT_NE(h.engine, nullptr);
    EXPECT_TRUE(h.engine->seeks.empty());
    // The start 1.5 is cut to 1.0. The rate is the one given to play(), not the 2 set earlier,
    // which had no engine to go to.
    EXPECT_EQ(h.engine->plays.front(), std::make_pair(1.0, 1.0));
    h.controller.seek(1.7);
    h.controller.seek(-0.2);
    h.controller.setRate(4.0);
    // 1.7 becomes 1.0 and -0.2 becomes 0.0, while the rate 4.0 below arrives unchanged.
    EXPECT_EQ(h.engine->seeks, (std::vector<double>{1.0, 0.0}));
    EXPECT_EQ(h.engine->rates, (std::vector<double>{4.0}));
    EXPECT_EQ(h.controller.duration(), 10.0);
}

TEST(PlaybackController, TicksWhilePlayingAndReportsTheEndOnce)
{
    Harness h;
    ASSERT_TRUE(h.controller.play(0, 1));
    ASSERT_TRUE(h.controller.play(0.1, 1)); // a second play leaves one ticker
    // A second ticker would about double the count, which the upper limit of 4 is there to catch;
    // the lower limit leaves room for late timers.
    spin(350);
    EXPECT_GE(h.ticks, 2);
    EXPECT_LE(h.ticks, 4);
    // The engine has no callback for this, so the controller can only find out by asking
    // isPlaying() on a later tick.
    h.engine->playing = false; // the audio reached its end
    spin(250);
    EXPECT_EQ(h.ends, 1);
    const int ticksAtEnd = h.ticks;
    spin(250);
    EXPECT_EQ(h.ticks, ticksAtEnd);
    EXPECT_EQ(h.ends, 1);

    // Playing again restarts the ticks on the same engine.
    ScriptedEngine *first = h.engine;
    ASSERT_TRUE(h.controller.play(0, 1));
    spin(250);
    EXPECT_EQ(h.engine, first);
    EXPECT_GT(h.ticks, ticksAtEnd);
}

TEST(PlaybackController, PauseAndStopEndTheTicksWithoutAnEndReport)
{
    Harness h;
    ASSERT_TRUE(h.controller.play(0, 1));
    // The loop has not run since play(), so no tick can have fired yet and the count below must be
    // exactly 0.
    h.controller.pause();
    spin(250);
    EXPECT_EQ(h.ticks, 0);
    EXPECT_EQ(h.ends, 0);

    ASSERT_TRUE(h.controller.play(0, 1));
    h.controller.stop();
    EXPECT_EQ(h.controller.duration(), 0.0);
    EXPECT_FALSE(h.controller.isPlaying());
    spin(250);
    EXPECT_EQ(h.ends, 0);
    // The next play makes a new engine.
    ASSERT_TRUE(h.controller.play(0, 1));
    // Only a new engine can have a count of 0 here; comparing pointers would prove less, as freed
    // memory may be used again.
    EXPECT_EQ(h.engine->stops, 0);
}

TEST(PlaybackController, AnEngineThatCannotLoadMakesItUnavailable)
{
    Harness h;
    // Has to be set before the first play(), which is when the factory reads it.
    h.enginesFailToLoad = true;
    EXPECT_FALSE(h.controller.play(0, 1));
    EXPECT_FALSE(h.controller.isAvailable());
}

TEST(FakePlaybackController, RecordsCallsAndAnswersAsScripted)
{
    FakePlaybackController fake(true, 42.0);
    double ticked = -1;
    int ended = 0;
    fake.onTick = [&](double f) { ticked = f; };
    fake.onPlaybackEnded = [&] { ++ended; };
    EXPECT_TRUE(fake.play(0.25, 1.5));
    EXPECT_TRUE(fake.isPlaying());
    EXPECT_EQ(fake.playArguments, (std::vector<std::pair<double, double>>{{0.25, 1.5}}));
    fake.pause();
    EXPECT_FALSE(fake.isPlaying());
    EXPECT_EQ(fake.pauseCallCount, 1);
    fake.seek(1.7);
    fake.setRate(9);
    // The fake keeps 1.7 as given, where the real controller would pass on 1.0, so users of the
    // fake see the raw argument.
    EXPECT_EQ(fake.seekFractions, std::vector<double>{1.7});
    EXPECT_EQ(fake.setRateValues, std::vector<double>{9});
    fake.simulateTick(0.3);
    EXPECT_EQ(ticked, 0.3);
    fake.simulatePlaybackEnded();
    EXPECT_EQ(ended, 1);

    // The third argument makes play() refuse, and a refused play must not leave the fake playing.
    FakePlaybackController refusing(true, 1.0, false);
    EXPECT_FALSE(refusing.play(0, 1));
    EXPECT_FALSE(refusing.isPlaying());
}
