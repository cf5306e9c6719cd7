/*
 * Checks the voice detector, the live transcriber and the file source, from raw samples up to
 * whole runs. The first tests hand synthetic tones and silence to static functions; the next
 * fixture runs the transcriber on a test model, fed by a WAV file or by blocks the test delivers.
 * The endpointing tests replace the model with a decoder that reads word numbers from tone pitch,
 * so lost, doubled or reordered words show up as wrong names. A run follows one order: build the
 * transcriber, start it and keep the task, feed audio, stop it, then await the task, where a
 * failure surfaces. Reports reach the tests through a callback that fills a list under a mutex.
 */
#include "Platform/Speech/FileSpeechAudioSource.h"
#include "Platform/Speech/SpeechError.h"
#include "Platform/Speech/SpeechStreamTranscriber.h"
#include "Platform/Speech/SpeechVoiceActivity.h"
#include "Platform/Speech/ScriptedAudioSource.h"
#include "support/LogCapture.h"
#include "support/RunTask.h"
#include "support/SpeechFixture.h"
#include "support/WhisperTestModel.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <functional>
#include <mutex>
#include <numbers>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

// Amplitude is the peak, not the level: a sine's RMS is its peak divided by √2. At 16000 samples a
// second, tone(0.2, a) holds 3200 samples.
std::vector<float> tone(double seconds, double amplitude)
{
    std::vector<float> samples(std::size_t(seconds * 16000));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = float(amplitude * std::sin(2 * std::numbers::pi * 440.0 * double(i) / 16000.0));
    return samples;
}

// Runs the transcriber against a pipeline loaded from the test model folder. The callback built in
// make() captures this fixture, so a transcriber must not outlive it; the tests keep theirs in a
// local variable, which goes first.
class SpeechStreamTranscriberTest : public ::testing::Test
{
protected:
    // Declared before the pipeline so that it is destroyed after it: members go in reverse order,
    // and the model folder lives in here.
    QTemporaryDir dir;
    std::shared_ptr<SpeechPipeline> pipeline;
    // Guards reports between the transcriber's callback and the test body, which reads while a run
    // is still going.
    std::mutex reportsMutex;
    QList<SpeechStreamState> reports;

    void SetUp() override
    {
        auto config = SpeechPipelineConfig::forModelFolder(makeWhisperTestModelFolder(dir.path()));
        config.threadCount = 1;
        pipeline = SpeechPipeline::loadBlocking(config);
    }

    // Keeps just the second state the callback receives, so reports holds the successive new
    // states in the order they came. The tests compare neighbours in that list.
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

    // Returns a copy made under the lock, so a test can loop over it while further reports are
    // being appended.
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
    // The factor √2 turns a wanted RMS level into the peak tone() takes. For -20 dBFS that is 0.1
    // × 1.414 = 0.141 peak, which gives an RMS of 0.1. The empty case fixes that no samples means
    // no voice.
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
    // Two values for 0.2 s mean one per 0.1 s, or 1600 samples. A 440 Hz tone makes 44 whole
    // cycles in that time, so the RMS of a frame is not skewed by a partial cycle. The assertion
    // stops the test before energies[0] could be read from an empty result.
    ASSERT_EQ(energies.size(), 2u);
    EXPECT_NEAR(energies[0], 2.0 / 3.0, 0.01);
}

TEST(SpeechVoiceActivityTest, PausesAreTheSilencesAfterVoice)
{
    const auto join = [](std::initializer_list<std::vector<float>> parts) {
        std::vector<float> all;
        for (const auto &part : parts)
            all.insert(all.end(), part.begin(), part.end());
        return all;
    };
    const auto silence = [](double seconds) { return std::vector<float>(std::size_t(seconds * 16000), 0.0f); };
    using Pause = SpeechVoiceActivity::Pause;
    struct Case
    {
        const char *name;
        std::vector<float> samples;
        std::vector<Pause> pauses;
    };
    // In the second case the tone ends at 1.0 s and 0.8 s of silence runs to 1.8 s; the next tone
    // ends at 2.3 s and the last silence reaches the end of the samples at 3.3 s, which makes it
    // open. The 0.3 s gap in the third case falls short of the 0.6 s passed to pauses().
    const std::vector<Case> cases = {
        {"silence before the first word is no pause", join({silence(2.0), tone(1.0, 0.3)}), {}},
        {"a pause between words, and one still running",
         join({tone(1.0, 0.3), silence(0.8), tone(0.5, 0.3), silence(1.0)}),
         {{1.0, 1.8, false}, {2.3, 3.3, true}}},
        {"a gap shorter than a pause", join({tone(1.0, 0.3), silence(0.3), tone(1.0, 0.3)}), {}},
        {"nothing", {}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto found = SpeechVoiceActivity::pauses(c.samples, 0.3, 0.6);
        ASSERT_EQ(found.size(), c.pauses.size());
        // The tight tolerance works because the tones and silences change at multiples of 0.1 s,
        // the frame length seen in the energy test, so no edge falls inside a frame.
        for (std::size_t i = 0; i < found.size(); ++i) {
            EXPECT_NEAR(found[i].startSeconds, c.pauses[i].startSeconds, 1e-6) << i;
            EXPECT_NEAR(found[i].endSeconds, c.pauses[i].endSeconds, 1e-6) << i;
            EXPECT_EQ(found[i].open, c.pauses[i].open) << i;
        }
    }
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
    // The loop is " thank you" 40 times, 400 characters of one phrase. The long ordinary sentence
    // is there to show that length alone does not count as repetition, and the empty string must
    // give false as well.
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
    // The returned task has to be kept: it is what ends when the run ends, and it carries the
    // error if the run fails.
    auto run = transcriber->start();
    ASSERT_TRUE(transcriber->isRunning());

    // The file ends on its own; the last pass covers its tail.
    ASSERT_TRUE(waitUntil([&] { return !source->isRunning() && !reported().isEmpty(); }, 60s));
    spinFor(500ms);
    // stop() is awaited first and the run's own task second. An error in the run would be thrown
    // out of the second call and fail the test, so reaching the next line also shows that a
    // stopped run ends normally.
    runTask(transcriber->stop(), 30s);
    runTask(std::move(run), 30s);
    EXPECT_FALSE(source->isRunning());

    const auto states = reported();
    ASSERT_FALSE(states.isEmpty());
    // Confirmed text is append-only: each report must begin with the whole confirmed list of the
    // one before. A list that went from [A, B] to [A, C, D] passes the size check but fails the
    // prefix check.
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
    // The state the transcriber hands out must equal the last one reported, so a listener that
    // follows the callback ends up with the same result as a caller that asks.
    EXPECT_EQ(transcriber->state(), last);
}

TEST_F(SpeechStreamTranscriberTest, SilenceIsNeverDecoded)
{
    auto source = std::make_shared<ScriptedAudioSource>();
    auto transcriber = make(source);
    auto run = transcriber->start();
    // Five seconds of zeros arrive without pacing. Since reports are made on a change of state, an
    // empty list half a second later shows that the silence produced no text.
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
    // The test does not wait for a pass first, so the cancellation may land before or during
    // decoding; the outcome must be the same. stop() is not called here, as cancelling alone has
    // to end the run and close the source.
    cancel.cancel();
    try {
        runTask(std::move(run), 30s);
        // FAIL() records the failure and returns from the test. It does not throw here, so the
        // catch below sees nothing but what the run itself threw.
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
        // Has to be set before start(), because the source is opened by the run. It stays empty in
        // the second case, where the source opens and fails later.
        source->openError = c.openError;
        auto transcriber = make(source);
        // This call stands outside the try block, so a source that cannot be opened must not make
        // start() throw; the error has to come through the task, just like a device lost halfway.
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
            // One of the two texts is filled in for each case, and the error must carry exactly
            // that one: "no such device" for the first, "the device was unplugged" for the second.
            EXPECT_EQ(error.message(), c.openError.isEmpty() ? c.failureLater : c.openError);
        }
        EXPECT_FALSE(source->running);
        EXPECT_FALSE(transcriber->isRunning());
    }
}

TEST(FileSpeechAudioSourceTest, AnUnreadableFileCannotBeStarted)
{
    QTemporaryDir dir;
    // Constructing the source for a missing file must succeed, since this line is outside the try
    // block. The error belongs to start(), which throws it directly to its caller and leaves the
    // source not running.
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

namespace {

// Scripted speech for the endpointing proofs: each word is a 0.35 s tone
// whose pitch names it ("w0", "w1", … by its place in the script), words of
// a phrase 0.25 s apart. The scripted decoder reads the words back from
// the window's audio, one segment per word, so the proofs see exactly
// which windows were decoded.
constexpr double kWordSeconds = 0.35;
constexpr double kGapSeconds = 0.25;
// Pitches repeat after 20 words, from 300 Hz to 1060 Hz in steps of 40 Hz, so w3 and w23 both
// sound at 420 Hz. The decoder rounds to the nearest step, which leaves it 20 Hz of error either
// way.
constexpr int kPitches = 20;

double pitchOf(int word)
{
    return 300.0 + 40.0 * (word % kPitches);
}

// samples and words grow together, and the length of words is the number of the next word. Later
// speech appended to the same script therefore goes on counting instead of starting again at w0.
struct ScriptedSpeech
{
    std::vector<float> samples;
    QStringList words;

    // The gap goes between words and not before the first or after the last, so a caller must add
    // a pause between two calls or their words run together. say(4) lasts 4 × 0.35 + 3 × 0.25 =
    // 2.15 s.
    void say(int count)
    {
        for (int i = 0; i < count; ++i) {
            if (i > 0)
                pause(kGapSeconds);
            const int word = int(words.size());
            const double pitch = pitchOf(word);
            for (int n = 0; n < int(kWordSeconds * 16000); ++n)
                samples.push_back(float(0.3 * std::sin(2 * std::numbers::pi * pitch * double(n) / 16000.0)));
            words << QStringLiteral("w%1").arg(word);
        }
    }
    // Words without a pause long enough to end a phrase, for about `seconds`.
    void talk(double seconds) { say(int(seconds / (kWordSeconds + kGapSeconds))); }
    void pause(double seconds) { samples.insert(samples.end(), std::size_t(seconds * 16000), 0.0f); }
};

// One segment per stretch of tone in `samples`, named by its pitch; the
// place in the script is recovered from the pitch modulo kPitches, so
// `firstWord` (the number of words before the window) names it fully.
class ScriptedWordDecoder
{
public:
    // Segment times count from the start of the window passed in, not from the start of the
    // stream; putting them on the stream's time line is left to the transcriber.
    QList<SpeechResult> decode(std::span<const float> samples)
    {
        QList<SpeechSegment> segments;
        std::size_t at = 0;
        while (at < samples.size()) {
            while (at < samples.size() && std::abs(samples[at]) < 0.02f)
                ++at;
            if (at >= samples.size())
                break;
            std::size_t end = at, lastLoud = at;
            int crossings = 0;
            // A sine dips below the threshold at each zero crossing, so a stretch ends only after
            // 800 quiet samples, 0.05 s. The 0.25 s between words is 4000 samples, long enough to
            // part them.
            while (end < samples.size() && end - lastLoud < 800) {
                if (std::abs(samples[end]) >= 0.02f)
                    lastLoud = end;
                if (end > at && (samples[end - 1] < 0) != (samples[end] < 0))
                    ++crossings;
                ++end;
            }
            const double seconds = double(lastLoud + 1 - at) / 16000.0;
            // Drops slivers, such as the edge of a word cut by the window. They would otherwise
            // become extra segments and shift the names placesOf() gives.
            if (seconds >= 0.05) {
                // A tone crosses zero twice a cycle. At 420 Hz a 0.35 s word has about 294
                // crossings: 294 / 0.7 = 420, and (420 - 300) / 40 = 3, which becomes "p3".
                const int pitch = int(std::lround((double(crossings) / (2 * seconds) - 300.0) / 40.0));
                // The remainder of a negative number is negative in C++, so kPitches is added and
                // the remainder taken again: -1 becomes 19. placesOf() relies on a value from 0 to
                // 19.
                segments.append({float(double(at) / 16000.0), float(double(lastLoud + 1) / 16000.0),
                                 QStringLiteral("p%1").arg((pitch % kPitches + kPitches) % kPitches)});
            }
            at = lastLoud + 1;
        }
        std::lock_guard lock(mutex);
        windowSeconds.append(double(samples.size()) / 16000.0);
        // The count rises before the result is returned, so a test that sees a new pass cannot
        // assume the transcriber has already taken it in.
        ++passes;
        return {SpeechResult{QStringLiteral("en"), segments}};
    }

    int passCount()
    {
        std::lock_guard lock(mutex);
        return passes;
    }
    double longestWindow()
    {
        std::lock_guard lock(mutex);
        return windowSeconds.isEmpty() ? 0 : *std::max_element(windowSeconds.begin(), windowSeconds.end());
    }

private:
    std::mutex mutex;
    QList<double> windowSeconds;
    int passes = 0;
};

// The words of `segments` as the script names them ("w<place>"): the decoder
// only knows a word's pitch, the script its place; segments in order map
// each pitch to the next place that has it.
QStringList placesOf(const QList<SpeechSegment> &segments)
{
    QStringList words;
    int next = 0;
    for (const auto &segment : segments) {
        const int pitch = segment.text.mid(1).toInt();
        // Ends because the pitch lies from 0 to 19. "p0", "p1", "p3" become w0, w1, w3, so a lost
        // word leaves a gap, while a doubled "p0", "p0" becomes w0, w20 and cannot match the
        // script either.
        while (next % kPitches != pitch)
            ++next;
        words << QStringLiteral("w%1").arg(next++);
    }
    return words;
}

class SpeechStreamEndpointingTest : public ::testing::Test
{
protected:
    std::shared_ptr<ScriptedAudioSource> source = std::make_shared<ScriptedAudioSource>();
    std::shared_ptr<ScriptedWordDecoder> decoder = std::make_shared<ScriptedWordDecoder>();
    std::unique_ptr<SpeechStreamTranscriber> transcriber;
    std::mutex reportsMutex;
    QList<SpeechStreamState> reports;

    // Builds the transcriber but does not begin the run; the test calls transcriber->start() for
    // that. Source and decoder must be in place beforehand. The decoding function holds its own
    // pointer to the decoder, so replacing the member later does not change what an existing
    // transcriber uses.
    void start(SpeechStreamSettings settings)
    {
        transcriber = std::make_unique<SpeechStreamTranscriber>(
            [decoder = decoder](std::span<const float> samples, const SpeechPipeline::CancelCheck &) {
                return decoder->decode(samples);
            },
            source, SpeechDecodingOptions{}, settings,
            [this](const SpeechStreamState &, const SpeechStreamState &state) {
                std::lock_guard lock(reportsMutex);
                reports.append(state);
            });
    }

    // Delivers `samples` in one-second blocks as a microphone would, each
    // block once the pass it starts has finished.
    void play(const std::vector<float> &samples)
    {
        for (std::size_t at = 0; at < samples.size(); at += 16000) {
            const std::vector<float> block(samples.begin() + std::ptrdiff_t(at),
                                           samples.begin() + std::ptrdiff_t(std::min(samples.size(), at + 16000)));
            // Read before delivering, or a quick pass could finish first and the wait below would
            // look for one that never comes.
            const int before = decoder->passCount();
            source->deliver(block);
            // Waits only for full blocks with voice in them. A shorter last block or a silent one
            // need not start a pass, and waiting for it would time out.
            if (block.size() == 16000 && SpeechVoiceActivity::containsVoice(block, 0.3)) {
                ASSERT_TRUE(waitUntil([&] { return decoder->passCount() > before; }, 10s));
            }
            spinFor(20ms);
        }
    }

    QList<SpeechStreamState> reported()
    {
        std::lock_guard lock(reportsMutex);
        return reports;
    }
};

} // namespace

TEST_F(SpeechStreamEndpointingTest, WhenAndWhatTheLiveTranscriberConfirms)
{
    struct Case
    {
        const char *name;
        SpeechStreamSettings settings;
        // Speech before the check, and what must be confirmed then.
        std::function<void(ScriptedSpeech &)> script;
        int confirmedWords; // -1: at least one
        // Speech after the check, up to stop().
        std::function<void(ScriptedSpeech &)> tail;
        double longestWindow; // the longest window any pass may see (0: no bound checked)
        // The speech before the check arrives at once, as audio waits for a
        // pass that fell behind on a busy machine; the microphone goes on
        // with silence.
        bool heldUp = false;
        // The tail arrives at once, and the run is stopped right after.
        bool tailAtStop = false;
    };
    const auto withCountRuleAfter = [](double seconds, double maxWindow = 30.0) {
        SpeechStreamSettings settings;
        settings.countRuleMinWindowSeconds = seconds;
        settings.maxWindowSeconds = maxWindow;
        return settings;
    };
    // The window bounds follow from the script lengths. In the first case the phrase with its
    // pauses takes 0.5 + 2.15 + 1.6 = 4.25 s and the tail 3.15 s, so a window that went on growing
    // over all 7.4 s would break the 4.0 s bound. The case with talk(40.0) speaks 66 words without
    // a phrase-ending pause, so its bound of 13.5 s can be kept only if something is confirmed on
    // the way.
    const std::vector<Case> cases = {
        {"a pause confirms the phrase before it and the next window starts after it", withCountRuleAfter(8),
         [](ScriptedSpeech &s) {
             s.pause(0.5);
             s.say(4);
             s.pause(1.6);
         },
         4, [](ScriptedSpeech &s) { s.say(3); s.pause(1.6); }, 4.0},
        {"no confirmation inside continuous speech while the window is short", withCountRuleAfter(8),
         [](ScriptedSpeech &s) { s.talk(5.0); }, 0, [](ScriptedSpeech &s) { s.pause(1.6); }, 0},
        {"without the wait the count rule cuts continuous speech at once", withCountRuleAfter(0),
         [](ScriptedSpeech &s) { s.talk(5.0); }, -1, [](ScriptedSpeech &s) { s.pause(1.6); }, 0},
        {"continuous speech keeps the window bounded", withCountRuleAfter(8, 12),
         [](ScriptedSpeech &s) { s.talk(40.0); }, -1, [](ScriptedSpeech &s) { s.pause(1.6); }, 12.0 + 1.5},
        {"a pass that fell behind takes what waits in windows of the bound, and loses no word",
         withCountRuleAfter(8, 12),
         [](ScriptedSpeech &s) {
             // Each phrase is 2.75 s of words and 1.6 s of pause, so six make 26.1 s, more than
             // twice the 12 s window. All 30 words must still be confirmed.
             for (int phrase = 0; phrase < 6; ++phrase) {
                 s.say(5);
                 s.pause(1.6);
             }
         },
         30, [](ScriptedSpeech &s) { s.say(2); s.pause(1.6); }, 12.0, true},
        {"a stop while far behind still decodes all that waits", withCountRuleAfter(8, 12),
         [](ScriptedSpeech &s) { s.say(1); s.pause(1.6); }, 1,
         [](ScriptedSpeech &s) { s.talk(30.0); }, 12.0, false, true},
        {"stop flushes the tail no pass has seen", withCountRuleAfter(8),
         [](ScriptedSpeech &s) { s.say(3); s.pause(1.6); }, 3,
         // The last word is in less new audio than a pass waits for.
         [](ScriptedSpeech &s) { s.say(1); }, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh objects for each case, so the pass count and the longest window begin at zero.
        // They are replaced before start(), which hands the current members to the new
        // transcriber.
        source = std::make_shared<ScriptedAudioSource>();
        decoder = std::make_shared<ScriptedWordDecoder>();
        reports.clear();
        start(c.settings);
        auto run = transcriber->start();

        ScriptedSpeech speech;
        c.script(speech);
        if (c.heldUp) {
            source->deliver(speech.samples);
            play(std::vector<float>(3 * 16000, 0.0f));
        } else {
            play(speech.samples);
        }
        const QStringList saidFirst = speech.words;
        // Taken without waiting. The -1 cases use this snapshot to show that something was
        // confirmed while the speech was still going, not by the later pause or stop.
        const QStringList confirmedThen = placesOf(transcriber->state().confirmed);
        if (c.confirmedWords >= 0) {
            if (c.confirmedWords > 0) {
                EXPECT_TRUE(waitUntil([&] { return transcriber->state().confirmed.size() >= c.confirmedWords; }, 10s));
            }
            // Compares for equality, so confirming too much fails as well as too little. With 0
            // expected words mid() gives an empty list, and there is nothing to wait for.
            EXPECT_EQ(placesOf(transcriber->state().confirmed), saidFirst.mid(0, c.confirmedWords));
        } else {
            EXPECT_FALSE(confirmedThen.isEmpty());
        }

        // The tail is added to the same script and then cut out by its offset, so its words keep
        // counting from the first part and the final check can compare the whole script.
        const std::size_t before = speech.samples.size();
        c.tail(speech);
        const std::vector<float> tail(speech.samples.begin() + std::ptrdiff_t(before), speech.samples.end());
        if (c.tailAtStop)
            source->deliver(tail);
        else
            play(tail);
        runTask(transcriber->stop(), 30s);
        runTask(std::move(run), 30s);

        const SpeechStreamState last = transcriber->state();
        EXPECT_TRUE(last.unconfirmed.isEmpty()) << "stop confirms the tail";
        EXPECT_EQ(placesOf(last.confirmed), speech.words) << "every word once, in order";
        for (int i = 1; i < last.confirmed.size(); ++i) {
            // Confirmed segments must not overlap, which would mean audio heard twice across a
            // window edge. The 0.01 s allows for rounding in the float times.
            EXPECT_GE(last.confirmed[i].startSeconds, last.confirmed[i - 1].endSeconds - 0.01) << i;
            EXPECT_GE(last.confirmed[i].endSeconds, last.confirmed[i].startSeconds) << i;
        }
        const auto states = reported();
        for (int i = 1; i < states.size(); ++i) {
            ASSERT_EQ(states[i].confirmed.mid(0, states[i - 1].confirmed.size()), states[i - 1].confirmed) << i;
        }
        if (c.longestWindow > 0) {
            EXPECT_LE(decoder->longestWindow(), c.longestWindow);
        }
    }
}

// Each window of a run is in the debug log with what the pass left waiting:
// one that fell behind decodes the first phrase of what waited and says how
// much it left, the next passes take a phrase each until nothing is left,
// and silence let go without a pass is said too. A driver of the program
// reads these lines to know the engine has heard all that was said, however
// slow its passes.
TEST_F(SpeechStreamEndpointingTest, EachWindowSaysWhatItLeftWaiting)
{
    LogCapture log(LogCapture::Reveal::everything);
    SpeechStreamSettings settings;
    settings.countRuleMinWindowSeconds = 8;
    settings.maxWindowSeconds = 12;
    start(settings);
    auto run = transcriber->start();

    // About 17 s of phrases at once, as audio waits for a pass on a busy
    // machine; then the microphone hears silence.
    ScriptedSpeech speech;
    for (int phrase = 0; phrase < 4; ++phrase) {
        speech.say(5);
        speech.pause(1.6);
    }
    source->deliver(speech.samples);
    // The first window has to be cut while the speech is all that has arrived. Silence delivered
    // sooner could be counted as waiting too, and the sum with said below would not hold.
    ASSERT_TRUE(waitUntil([&] { return decoder->passCount() >= 1; }, 10s));
    play(std::vector<float>(3 * 16000, 0.0f));
    EXPECT_TRUE(waitUntil([&] { return log.contains(QStringLiteral("heard no voice in the window")); }, 10s));
    runTask(transcriber->stop(), 30s);
    runTask(std::move(run), 30s);

    static const QRegularExpression pass(
        QStringLiteral("Stream \\d+: decoded the window ([\\d.]+)–([\\d.]+) s in [\\d.]+ s: .*, ([\\d.]+) s left waiting"));
    QList<double> leftWaiting;
    QList<double> windowEnds;
    const QStringList passes = log.linesContaining(QStringLiteral("decoded the window"));
    for (const QString &line : passes) {
        const QRegularExpressionMatch match = pass.match(line);
        ASSERT_TRUE(match.hasMatch()) << line.toStdString();
        EXPECT_LE(match.captured(2).toDouble() - match.captured(1).toDouble(), 12.05) << line.toStdString();
        windowEnds << match.captured(2).toDouble();
        leftWaiting << match.captured(3).toDouble();
    }
    ASSERT_GE(leftWaiting.size(), 2);
    const double said = double(speech.samples.size()) / 16000.0;
    // said is 4 × 4.35 = 17.4 s. If the first window ended at 4.0 s, its line would have to report
    // 13.4 s left.
    EXPECT_NEAR(leftWaiting.front(), said - windowEnds.front(), 0.1) << "the first pass says what it left";
    EXPECT_GT(leftWaiting.front(), 0.0);
    // The fall is strict, so a pass that took nothing from the backlog, leaving the same figure as
    // before, fails here.
    for (qsizetype i = 1; i < leftWaiting.size(); ++i)
        EXPECT_LT(leftWaiting[i], leftWaiting[i - 1]) << passes[i].toStdString();
    EXPECT_EQ(leftWaiting.back(), 0.0) << "the last took the rest";
    const QStringList silent = log.linesContaining(QStringLiteral("heard no voice in the window"));
    ASSERT_FALSE(silent.isEmpty());
    // One run, one number on all its lines (a program may run several).
    const QString serial = silent.front().section(QLatin1Char(':'), -2, -2).trimmed();
    // serial is the field before the last colon of the silent line, for example "Stream 1". Adding
    // ": " to the search keeps it from matching a line of "Stream 12".
    for (const QString &line : log.linesContaining(QStringLiteral(" the window ")))
        EXPECT_TRUE(line.contains(serial + QStringLiteral(": "))) << serial.toStdString() << " | " << line.toStdString();
    EXPECT_TRUE(silent.front().contains(QRegularExpression(QStringLiteral("window [\\d.]+–[\\d.]+ s$"))))
        << silent.front().toStdString();
}

// Phrases that waited for a busy engine are decoded one a pass, each window
// ending in the pause after its phrase: a model reads one utterance better
// than several run together, and nothing is lost or heard twice.
TEST_F(SpeechStreamEndpointingTest, ABacklogIsDecodedOnePhraseAPass)
{
    LogCapture log(LogCapture::Reveal::everything);
    SpeechStreamSettings settings;
    // The script is 11.0 s long and would fit into one such window, so any split seen here comes
    // from the pauses and not from the window bound.
    settings.maxWindowSeconds = 30;
    start(settings);
    auto run = transcriber->start();

    ScriptedSpeech speech;
    QList<double> phraseEnds;
    for (int phrase = 0; phrase < 3; ++phrase) {
        speech.say(4);
        // Noted after the words and before the pause, which puts the phrase ends at 2.15, 5.5 and
        // 8.85 s.
        phraseEnds << double(speech.samples.size()) / 16000.0;
        speech.pause(1.2);
    }
    speech.say(2);
    source->deliver(speech.samples);
    play(std::vector<float>(3 * 16000, 0.0f));
    runTask(transcriber->stop(), 30s);
    runTask(std::move(run), 30s);

    EXPECT_EQ(placesOf(transcriber->state().confirmed), speech.words) << "every word once, in order";
    static const QRegularExpression pass(
        QStringLiteral("decoded the window ([\\d.]+)–([\\d.]+) s in [\\d.]+ s: (\\d+) segments kept"));
    QList<int> kept;
    QList<double> ends;
    for (const QString &line : log.linesContaining(QStringLiteral("decoded the window"))) {
        const QRegularExpressionMatch match = pass.match(line);
        ASSERT_TRUE(match.hasMatch()) << line.toStdString();
        ends << match.captured(2).toDouble();
        kept << match.captured(3).toInt();
    }
    ASSERT_GE(kept.size(), 4);
    // The first window must end after 2.15 s and before 3.45 s, while the next phrase begins at
    // 3.35 s, so 0.1 s is allowed for. Exactly four kept segments show that no word of a
    // neighbouring phrase came along. The last two words have no pause of their own in the script
    // and are covered by the check on the whole text.
    for (int phrase = 0; phrase < 3; ++phrase) {
        EXPECT_EQ(kept[phrase], 4) << "pass " << phrase;
        EXPECT_GT(ends[phrase], phraseEnds[phrase]) << "the window holds its phrase's pause";
        EXPECT_LT(ends[phrase], phraseEnds[phrase] + 1.3) << "and stops before the next phrase";
    }
}
