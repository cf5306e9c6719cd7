#include "Platform/Speech/FileSpeechAudioSource.h"
#include "Platform/Speech/SpeechError.h"
#include "Platform/Speech/SpeechStreamTranscriber.h"
#include "Platform/Speech/SpeechVoiceActivity.h"
#include "Platform/Speech/ScriptedAudioSource.h"
#include "support/RunTask.h"
#include "support/SpeechFixture.h"
#include "support/WhisperTestModel.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

#include <cmath>
#include <mutex>
#include <numbers>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

std::vector<float> tone(double seconds, double amplitude)
{
    std::vector<float> samples(std::size_t(seconds * 16000));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = float(amplitude * std::sin(2 * std::numbers::pi * 440.0 * double(i) / 16000.0));
    return samples;
}

class SpeechStreamTranscriberTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    std::shared_ptr<SpeechPipeline> pipeline;
    std::mutex reportsMutex;
    QList<SpeechStreamState> reports;

    void SetUp() override
    {
        auto config = SpeechPipelineConfig::forModelFolder(makeWhisperTestModelFolder(dir.path()));
        config.threadCount = 1;
        pipeline = SpeechPipeline::loadBlocking(config);
    }

    std::unique_ptr<SpeechStreamTranscriber> make(std::shared_ptr<SpeechAudioSource> source)
    {
        SpeechDecodingOptions options;
        return std::make_unique<SpeechStreamTranscriber>(
            pipeline, std::move(source), options, SpeechStreamSettings{},
            [this](const SpeechStreamState &, const SpeechStreamState &state) {
                std::lock_guard lock(reportsMutex);
                reports.append(state);
            });
    }

    QList<SpeechStreamState> reported()
    {
        std::lock_guard lock(reportsMutex);
        return reports;
    }
};

} // namespace

TEST(SpeechVoiceActivityTest, LoudFramesCountAsVoiceAndQuietOnesDoNot)
{
    struct Case
    {
        const char *name;
        std::vector<float> samples;
        bool voice;
    };
    const std::vector<Case> cases = {
        {"digital silence", std::vector<float>(16000, 0.0f), false},
        {"room noise at -70 dBFS", tone(1.0, std::pow(10.0, -70.0 / 20.0) * std::sqrt(2.0)), false},
        {"speech level at -20 dBFS", tone(1.0, std::pow(10.0, -20.0 / 20.0) * std::sqrt(2.0)), true},
        {"nothing", {}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SpeechVoiceActivity::containsVoice(c.samples, 0.3), c.voice);
    }
    // -20 dBFS sits at two thirds of the scale from -60 to 0.
    const auto energies = SpeechVoiceActivity::relativeEnergy(tone(0.2, std::pow(10.0, -20.0 / 20.0) * std::sqrt(2.0)));
    ASSERT_EQ(energies.size(), 2u);
    EXPECT_NEAR(energies[0], 2.0 / 3.0, 0.01);
}

TEST(SpeechStreamTranscriberRepetitionTest, DecodingLoopsAreRecognised)
{
    QString loop;
    for (int i = 0; i < 40; ++i)
        loop += QStringLiteral(" thank you");
    struct Case
    {
        QString text;
        bool repetitive;
    };
    const std::vector<Case> cases = {
        {QStringLiteral(" Hello there."), false},
        {QStringLiteral(" We reviewed the quarterly numbers and agreed to ship the new onboarding flow next week."),
         false},
        {loop, true},
        {QString(), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SpeechStreamTranscriber::isRepetitive(c.text, 60, 2.4), c.repetitive) << c.text.toStdString();
}

TEST_F(SpeechStreamTranscriberTest, TranscribesPacedSpeechAndConfirmedSegmentsOnlyGrow)
{
    const QString wav = dir.filePath(QStringLiteral("speech.wav"));
    ASSERT_TRUE(speakToWav(QStringLiteral("Good morning everyone. Let us review the agenda for the meeting today. "
                                          "First the budget, then the hiring plan, and finally the product launch."),
                           wav));
    auto source = std::make_shared<FileSpeechAudioSource>(wav, 2.0);
    auto transcriber = make(source);
    auto run = transcriber->start();
    ASSERT_TRUE(transcriber->isRunning());

    // The file ends on its own; the last pass covers its tail.
    ASSERT_TRUE(waitUntil([&] { return !source->isRunning() && !reported().isEmpty(); }, 60s));
    spinFor(500ms);
    runTask(transcriber->stop(), 30s);
    runTask(std::move(run), 30s);
    EXPECT_FALSE(source->isRunning());

    const auto states = reported();
    ASSERT_FALSE(states.isEmpty());
    for (int i = 1; i < states.size(); ++i) {
        ASSERT_GE(states[i].confirmed.size(), states[i - 1].confirmed.size()) << i;
        EXPECT_EQ(states[i].confirmed.mid(0, states[i - 1].confirmed.size()), states[i - 1].confirmed) << i;
    }
    for (int i = 1; i < states.size(); ++i)
        EXPECT_NE(states[i], states[i - 1]) << "only changes are reported";
    // Times are on the stream's time line, not the window's.
    const auto &last = states.back();
    for (int i = 1; i < last.confirmed.size(); ++i)
        EXPECT_GE(last.confirmed[i].startSeconds, last.confirmed[i - 1].startSeconds);
    EXPECT_EQ(transcriber->state(), last);
}

TEST_F(SpeechStreamTranscriberTest, SilenceIsNeverDecoded)
{
    auto source = std::make_shared<ScriptedAudioSource>();
    auto transcriber = make(source);
    auto run = transcriber->start();
    for (int i = 0; i < 5; ++i)
        source->deliver(std::vector<float>(16000, 0.0f));
    spinFor(500ms);
    EXPECT_TRUE(reported().isEmpty());
    runTask(transcriber->stop(), 10s);
    runTask(std::move(run), 10s);
    EXPECT_FALSE(source->running);
}

TEST_F(SpeechStreamTranscriberTest, CancellingEndsTheRunAndClosesTheSource)
{
    auto source = std::make_shared<ScriptedAudioSource>();
    auto transcriber = make(source);
    CancellationSource cancel;
    auto run = transcriber->start(cancel.token());
    source->deliver(tone(2.0, 0.3));
    cancel.cancel();
    try {
        runTask(std::move(run), 30s);
        FAIL() << "a cancelled run throws";
    } catch (const SpeechError &error) {
        EXPECT_TRUE(error.isCancellation());
    }
    EXPECT_FALSE(source->running);
}

TEST_F(SpeechStreamTranscriberTest, CaptureFailuresEndTheRunWithTheirReason)
{
    struct Case
    {
        const char *name;
        QString openError;
        QString failureLater;
    };
    const std::vector<Case> cases = {
        {"cannot open", QStringLiteral("no such device"), {}},
        {"device lost", {}, QStringLiteral("the device was unplugged")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto source = std::make_shared<ScriptedAudioSource>();
        source->openError = c.openError;
        auto transcriber = make(source);
        auto run = transcriber->start();
        if (!c.failureLater.isEmpty()) {
            source->deliver(tone(0.5, 0.3));
            source->fail(c.failureLater);
        }
        try {
            runTask(std::move(run), 30s);
            FAIL() << "a failed capture throws";
        } catch (const SpeechError &error) {
            EXPECT_EQ(error.code(), SpeechError::Code::CaptureFailed);
            EXPECT_EQ(error.message(), c.openError.isEmpty() ? c.failureLater : c.openError);
        }
        EXPECT_FALSE(source->running);
        EXPECT_FALSE(transcriber->isRunning());
    }
}

TEST(FileSpeechAudioSourceTest, AnUnreadableFileCannotBeStarted)
{
    QTemporaryDir dir;
    FileSpeechAudioSource source(dir.filePath(QStringLiteral("missing.wav")), 0);
    try {
        source.start([](std::span<const float>) {}, [](const QString &) {});
        FAIL() << "a missing file cannot be played";
    } catch (const SpeechError &error) {
        EXPECT_EQ(error.code(), SpeechError::Code::CaptureFailed);
        EXPECT_TRUE(error.message().contains(QStringLiteral("does not exist"))) << error.message().toStdString();
    }
    EXPECT_FALSE(source.isRunning());
}
