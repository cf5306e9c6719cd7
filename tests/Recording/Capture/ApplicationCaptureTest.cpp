#include "CaptureHarness.h"
#include "Recording/ApplicationAudioTap.h"
#include "Recording/AudioStreamMixer.h"

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

// How many playback streams of `applicationId` the server has now.
int playbackStreamsOf(PulseContext &context, const QString &applicationId)
{
    int count = 0;
    for (const auto &input : context.sinkInputs().value_or(std::vector<PulseSinkInput>{}))
        count += ApplicationAudioTap::belongsTo(input, applicationId) ? 1 : 0;
    return count;
}

// A tone's amplitude averaged over quarter seconds: a capture joins
// stream bursts with small gaps, which a single long filter would smear.
double meanToneAmplitude(const std::vector<float> &samples, double frequency, double from, double to)
{
    double sum = 0;
    int windows = 0;
    for (double t = from; t + 0.25 <= to; t += 0.25, ++windows)
        sum += toneAmplitude(samples, frequency, t, t + 0.25);
    return windows ? sum / windows : 0;
}

struct Tone
{
    int frequency;
    const char *applicationId;
};

} // namespace

TEST(AudioStreamMixer, SumsAlignedStreamsAndLetsNoSampleGo)
{
    std::vector<float> out;
    AudioStreamMixer mixer([&](const float *samples, size_t count) { out.insert(out.end(), samples, samples + count); },
                           /*maxLag=*/4);
    mixer.addStream(1);
    mixer.addStream(2);
    const float a[] = {0.25f, 0.25f, 0.25f};
    const float b[] = {0.5f, 0.5f};
    mixer.push(1, a, 3);
    EXPECT_TRUE(out.empty()) << "waits for the other stream";
    mixer.push(2, b, 2);
    EXPECT_EQ(out, (std::vector<float>{0.75f, 0.75f}));
    // A silent stream does not hold the other back for more than the lag.
    const float loud[] = {0.9f, 0.9f, 0.9f, 0.9f, 0.9f};
    mixer.push(1, loud, 5);
    EXPECT_EQ(out.size(), 4u) << "six queued, four may wait";
    mixer.push(99, loud, 5); // never added: dropped
    // A stream that ends gives out what it still holds; sums are clipped.
    const float over[] = {0.9f};
    mixer.push(2, over, 1);
    mixer.removeStream(1);
    ASSERT_EQ(out.size(), 8u);
    EXPECT_FLOAT_EQ(out[4], 1.0f);
    EXPECT_FLOAT_EQ(out[7], 0.9f);
    mixer.removeStream(2);
    mixer.removeStream(2);
    EXPECT_EQ(out.size(), 8u);
}

// One application's capture hears that application's playback, every stream
// of it, also those that start after the capture, and nothing else played on
// the same output.
TEST_F(CaptureTest, AnApplicationCaptureHearsThatApplicationOnly)
{
    const std::vector<Tone> tones = {
        {600, "org.example.Radio"},  // playing before the capture starts
        {1500, "org.example.Chime"}, // another application on the same output
        {900, "org.example.Radio"},  // a second stream of the chosen one, started later
    };
    std::vector<QString> files;
    for (const Tone &tone : tones) {
        files.push_back(makeTone(dir.filePath(QStringLiteral("%1.wav").arg(tone.frequency)), 20.0, tone.frequency));
        ASSERT_FALSE(files.back().isEmpty());
    }
    std::vector<std::unique_ptr<QProcess>> players;
    players.push_back(pulse->play(files[0], PulseFixture::defaultSink(), QString::fromUtf8(tones[0].applicationId)));
    players.push_back(pulse->play(files[1], PulseFixture::defaultSink(), QString::fromUtf8(tones[1].applicationId)));
    ASSERT_TRUE(waitUntil(
        [&] {
            return playbackStreamsOf(*context, QStringLiteral("org.example.Radio")) == 1
                && playbackStreamsOf(*context, QStringLiteral("org.example.Chime")) == 1;
        },
        10s));

    auto recorder = makeSystemAudio();
    recorder->setApplication(QStringLiteral("org.example.Radio"));
    runTask(recorder->start(AudioCaptureSource::systemAudio));
    ASSERT_TRUE(recordUntil(*recorder, 1.5));
    players.push_back(pulse->play(files[2], PulseFixture::defaultSink(), QString::fromUtf8(tones[2].applicationId)));
    ASSERT_TRUE(waitUntil([&] { return playbackStreamsOf(*context, QStringLiteral("org.example.Radio")) == 2; }, 10s));
    const double secondFrom = recorder->recordedSeconds();
    ASSERT_TRUE(recordUntil(*recorder, secondFrom + 2.0));
    const QUrl url = runTask(recorder->stop());
    for (auto &player : players) {
        player->kill();
        player->waitForFinished();
    }

    const auto samples = decodeAudio(url.toLocalFile());
    ASSERT_TRUE(samples);
    const double end = double(samples->size()) / 44100.0;
    EXPECT_GT(meanToneAmplitude(*samples, 600, 1.0, end - 0.3), 0.05) << "the chosen application";
    EXPECT_GT(meanToneAmplitude(*samples, 900, secondFrom + 0.7, end - 0.3), 0.05) << "its stream that started later";
    EXPECT_LT(meanToneAmplitude(*samples, 1500, 0.0, end), 0.005) << "another application on the same output";

}

TEST_F(CaptureTest, AnApplicationThatPlaysNothingRecordsSilenceOnTheWallClock)
{
    const QString other = makeTone(dir.filePath(QStringLiteral("other.wav")), 20.0, 1500);
    ASSERT_FALSE(other.isEmpty());
    auto player = pulse->play(other, PulseFixture::defaultSink(), QStringLiteral("org.example.Chime"));
    auto recorder = makeSystemAudio();
    recorder->setApplication(QStringLiteral("org.example.Quiet"));
    runTask(recorder->start(AudioCaptureSource::systemAudio));
    // Paused and resumed: the scope holds across a resume.
    runTask(recorder->pause());
    runTask(recorder->resume());
    spinFor(1500ms);
    const QUrl url = runTask(recorder->stop());
    player->kill();
    player->waitForFinished();
    const auto samples = decodeAudio(url.toLocalFile());
    ASSERT_TRUE(samples);
    EXPECT_GT(samples->size(), size_t(44100)) << "the time spent is in the file";
    EXPECT_LT(rmsBetween(*samples, 0.0, double(samples->size()) / 44100.0), 0.003);
}
