#include "CaptureHarness.h"
#include "EventShapes.h"
#include "Recording/MicrophoneRecorderError.h"
#include "Recording/SystemAudioRecorderError.h"
#include "Recording/CaptureFileWriter.h"
#include "support/TempDir.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>

#include <atomic>
#include <cmath>
#include <csignal>
#include <map>

#include <unistd.h>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;
namespace E = Corvane::RecorderEvent;

namespace {

// Reads every level published so far.
std::vector<float> drainLevels(const AsyncChannel<float> &levels)
{
    std::vector<float> out;
    while (auto value = levels.tryReceive())
        out.push_back(*value);
    return out;
}

// Where a recorded tone begins, past the silence of the stream connecting:
// the first 10 ms that is not quiet (the file's end when there is none).
double recordedToneOnset(const std::vector<float> &samples)
{
    const double seconds = double(samples.size()) / 44100.0;
    double onset = 0;
    while (onset < seconds && rmsBetween(samples, onset, onset + 0.01) < 0.02)
        onset += 0.01;
    return onset;
}

// The first 50 ms from `from` until `to` no louder than `floor`; nothing
// when every moment is louder.
std::optional<double> firstHole(const std::vector<float> &samples, double from, double to, double floor)
{
    for (double t = from; t + 0.05 < to; t += 0.05) {
        if (rmsBetween(samples, t, t + 0.05) <= floor)
            return t;
    }
    return std::nullopt;
}

// A finished capture: AAC, 44.1 kHz mono, as long as the recorder says.
void expectCaptureFile(const QString &path, std::optional<double> recordedDuration)
{
    const auto info = probeAudio(path);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->codec, QStringLiteral("aac"));
    EXPECT_EQ(info->sampleRate, 44100);
    EXPECT_EQ(info->channels, 1);
    ASSERT_TRUE(recordedDuration);
    EXPECT_NEAR(info->durationSeconds, *recordedDuration, 0.1);
}

} // namespace

TEST_F(CaptureTest, RealRecordersFollowTheSharedEventShapes)
{
    checkEventShapes(QStringLiteral("MicrophoneRecorder"), AudioCaptureSource::microphone, true,
                     [this] { return makeMicrophone(); });
    checkEventShapes(QStringLiteral("SystemAudioRecorder"), AudioCaptureSource::systemAudio, true,
                     [this] { return makeSystemAudio(); });
    checkEventShapes(QStringLiteral("MixedAudioRecorder"), AudioCaptureSource::both, true,
                     [this] { return std::make_shared<MixedAudioRecorder>(makeMicrophone(), makeSystemAudio()); });
}

TEST_F(CaptureTest, MicrophoneRecordsSpeechFromTheChosenSourceWithoutChangingTheDefault)
{
    // Two microphones; the default is the desk one, the user chose the headset.
    ASSERT_TRUE(pulse->addMicrophone(QStringLiteral("desk")));
    ASSERT_TRUE(pulse->setDefaultSource(QStringLiteral("desk")));
    defaults->setValue(RecordingSettings::inputDevice, microphone.sourceName);
    const auto [phrase, phraseSeconds] = speech(
        QStringLiteral("the quarterly numbers look good and the team is growing"), QStringLiteral("mic"));
    ASSERT_GT(phraseSeconds, 1.0);

    auto recorder = makeMicrophone();
    const auto states = recorder->state();
    const auto levels = recorder->levels();
    runTask(recorder->start(AudioCaptureSource::microphone));
    ASSERT_TRUE(recordUntil(*recorder, 1.0));
    EXPECT_EQ(pulse->pactl({QStringLiteral("get-default-source")}).value_or(QString()).trimmed(),
              QStringLiteral("desk"));
    // Where the phrase lies on the file's time line (the player may start late).
    const double phraseFrom = recorder->recordedSeconds();
    playInto(phrase, microphone.feedSinkName);
    const double phraseTo = recorder->recordedSeconds();
    ASSERT_TRUE(recordUntil(*recorder, phraseTo + 1.0));
    const QUrl url = runTask(recorder->stop());

    EXPECT_EQ(pulse->pactl({QStringLiteral("get-default-source")}).value_or(QString()).trimmed(),
              QStringLiteral("desk"))
        << "a capture never changes the system's default input";
    EXPECT_EQ(shapeOf(drainStates(states)),
              (QStringList{QStringLiteral("starting"), QStringLiteral("recording"), QStringLiteral("stopping"),
                           QStringLiteral("finished")}));

    const QFileInfo file(url.toLocalFile());
    EXPECT_EQ(file.absolutePath(), QFileInfo(AppPaths::recordingsDir()).absoluteFilePath());
    EXPECT_TRUE(file.fileName().endsWith(QStringLiteral(".m4a")));
    EXPECT_EQ(file.fileName(), file.fileName().toUpper().replace(QStringLiteral(".M4A"), QStringLiteral(".m4a")));
    expectCaptureFile(file.filePath(), recorder->lastRecordedDuration());

    // Silence before the phrase, speech where it was played.
    const auto samples = decodeAudio(file.filePath());
    ASSERT_TRUE(samples);
    EXPECT_LT(rmsBetween(*samples, 0.1, phraseFrom - 0.1), 0.003);
    EXPECT_GT(rmsBetween(*samples, phraseFrom, phraseTo), 0.02);

    // Levels: silence at the floor region, speech well above it.
    const auto published = drainLevels(levels);
    ASSERT_GT(published.size(), 5u);
    EXPECT_LE(published.size(), MicrophoneRecorder::kMaxBufferedLevels) << "an unread level stream keeps the newest";
    EXPECT_LT(*std::min_element(published.begin(), published.end()), -60.0f);
}

TEST_F(CaptureTest, PausedTimeIsLeftOutOfTheFileAndTheMarkerClock)
{
    const QString tone = makeTone(dir.filePath(QStringLiteral("tone.wav")), 20.0);
    ASSERT_FALSE(tone.isEmpty());
    defaults->setValue(RecordingSettings::inputDevice, microphone.sourceName);
    auto player = pulse->play(tone, microphone.feedSinkName);
    auto recorder = makeMicrophone();
    const auto states = recorder->state();
    QElapsedTimer wall;
    wall.start();
    runTask(recorder->start(AudioCaptureSource::microphone));
    ASSERT_TRUE(recordUntil(*recorder, 1.0));
    runTask(recorder->pause());
    const double pausedAt = recorder->recordedSeconds();
    spinFor(1500ms); // paused while the tone goes on: none of it may be recorded
    EXPECT_NEAR(recorder->recordedSeconds(), pausedAt, 0.1);
    runTask(recorder->resume());
    ASSERT_TRUE(recordUntil(*recorder, pausedAt + 1.0));
    const double markedAt = recorder->recordedSeconds();
    runTask(recorder->dropMarker(QStringLiteral("after the pause")));
    const QUrl url = runTask(recorder->stop());
    const double wallSeconds = double(wall.elapsed()) / 1000.0;
    player->kill();
    player->waitForFinished();

    const auto info = probeAudio(url.toLocalFile());
    ASSERT_TRUE(info);
    ASSERT_TRUE(recorder->lastRecordedDuration());
    EXPECT_NEAR(info->durationSeconds, *recorder->lastRecordedDuration(), 0.1);
    EXPECT_LT(info->durationSeconds, wallSeconds - 1.4) << "the paused second and a half is not in the file";
    double markerAt = -1;
    for (const auto &state : drainStates(states)) {
        if (const auto *marker = std::get_if<E::MarkerDropped>(&state))
            markerAt = marker->atSeconds;
    }
    EXPECT_NEAR(markerAt, markedAt, 0.1) << "the marker sits where the file was, paused time left out";
}

// The writer's thread takes samples a batch at a time: the first block
// still reaches it at once, and whatever is gathered when the file is
// finished (less than a batch) is in the file, so tiny blocks make the
// same file as one long one.
TEST(CaptureFileWriter, SamplesInTinyBlocksReachTheFileWholeTheFirstAtOnce)
{
    TempDir dir;
    CaptureFileWriter writer(QStringLiteral("test-writer"));
    std::atomic<bool> first{false};
    writer.setOnFirstSamples([&] { first = true; });
    AacFileWriter::Options options;
    options.bitRate = 128000;
    const QString path = dir.filePath(QStringLiteral("tiny.m4a"));
    ASSERT_TRUE(writer.open(path, options)) << writer.errorString().toStdString();
    constexpr int kRate = 44100;
    constexpr std::size_t kBlock = kRate / 50; // 20 ms
    std::vector<float> block(kBlock);
    std::size_t written = 0;
    const auto appendBlock = [&] {
        for (std::size_t i = 0; i < kBlock; ++i)
            block[i] = 0.5f * float(std::sin(2.0 * M_PI * 440.0 * double(written + i) / kRate));
        writer.append(block.data(), block.size());
        written += kBlock;
    };
    appendBlock();
    EXPECT_TRUE(waitUntil([&] { return first.load(); })) << "the first block is handed over at once";
    // Three seconds and a bit: the last 140 ms are less than a batch.
    while (written < std::size_t(3 * kRate) + 8 * kBlock)
        appendBlock();
    EXPECT_EQ(writer.samplesAccepted(), int64_t(written));
    ASSERT_TRUE(runTask(writer.finalize())) << writer.errorString().toStdString();

    const auto samples = decodeAudio(path);
    ASSERT_TRUE(samples);
    const double seconds = double(written) / kRate;
    EXPECT_NEAR(double(samples->size()) / kRate, seconds, 0.05) << "every block is in the file, the last too";
    const auto hole = firstHole(*samples, 0.05, seconds - 0.03, 0.25);
    ASSERT_FALSE(hole) << "a hole at " << hole.value_or(0) << " s";
}

// Levels nobody can see are not measured, and the audio comes in longer
// blocks meanwhile: the file goes on whole, the first level once they are
// watched again is the tone (not a silence made up while a long block was
// still on its way), and the next capture starts watched.
TEST_F(CaptureTest, LevelsNobodyWatchesAreNotMeasuredAndTheFileGoesOnWhole)
{
    const QString tone = makeTone(dir.filePath(QStringLiteral("tone.wav")), 30.0);
    ASSERT_FALSE(tone.isEmpty());
    defaults->setValue(RecordingSettings::inputDevice, microphone.sourceName);
    auto player = pulse->play(tone, microphone.feedSinkName);
    auto recorder = makeMicrophone();
    const auto levels = recorder->levels();
    QElapsedTimer wall;
    wall.start();
    runTask(recorder->start(AudioCaptureSource::microphone));
    ASSERT_TRUE(recordUntil(*recorder, 1.0));

    recorder->setLevelsWatched(false);
    drainLevels(levels); // what was measured before
    const double unwatchedAt = recorder->recordedSeconds();
    ASSERT_TRUE(recordUntil(*recorder, unwatchedAt + 1.5));
    EXPECT_TRUE(drainLevels(levels).empty()) << "no level is measured while nobody watches";

    recorder->setLevelsWatched(true);
    const double watchedAt = recorder->recordedSeconds();
    ASSERT_TRUE(recordUntil(*recorder, watchedAt + 1.0));
    const auto watched = drainLevels(levels);
    ASSERT_FALSE(watched.empty()) << "levels come again once they are watched";
    EXPECT_GT(watched.front(), -40.0f) << "the first level watched again is the tone's";
    const QUrl url = runTask(recorder->stop());
    const double wallSeconds = double(wall.elapsed()) / 1000.0;
    expectCaptureFile(url.toLocalFile(), recorder->lastRecordedDuration());

    const auto samples = decodeAudio(url.toLocalFile());
    ASSERT_TRUE(samples);
    const double seconds = double(samples->size()) / 44100.0;
    EXPECT_LE(seconds, wallSeconds + 0.1);
    const double onset = recordedToneOnset(*samples);
    ASSERT_LT(onset, unwatchedAt) << "the tone is recorded";
    const double level = rmsBetween(*samples, onset + 0.05, unwatchedAt);
    // Through the unwatched stretch and after it, every moment holds the
    // tone (what was on its way at the stop is not kept).
    const auto hole = firstHole(*samples, onset + 0.05, seconds - 0.4, level / 2);
    ASSERT_FALSE(hole) << "a hole at " << hole.value_or(0) << " s of " << seconds << " s";

    // Left unwatched at its stop, the recorder still meters the next capture.
    recorder->setLevelsWatched(false);
    drainLevels(levels);
    runTask(recorder->start(AudioCaptureSource::microphone));
    ASSERT_TRUE(recordUntil(*recorder, 1.0));
    EXPECT_FALSE(drainLevels(levels).empty()) << "every capture starts watched";
    runTask(recorder->stop());
    player->kill();
    player->waitForFinished();
}

TEST_F(CaptureTest, AudioDeliveredLateByABusyMachineGoesOnWithoutAHoleOrAnExtraSecond)
{
    const QString tone = makeTone(dir.filePath(QStringLiteral("tone.wav")), 20.0);
    ASSERT_FALSE(tone.isEmpty());
    defaults->setValue(RecordingSettings::inputDevice, microphone.sourceName);
    auto player = pulse->play(tone, microphone.feedSinkName);
    auto recorder = makeMicrophone();
    QElapsedTimer wall;
    wall.start();
    runTask(recorder->start(AudioCaptureSource::microphone));
    ASSERT_TRUE(recordUntil(*recorder, 1.0));
    {
        // The capture thread cannot run meanwhile, as when the machine is
        // too busy to schedule it: the server holds the audio until it can.
        PulseContext::Lock held(context->mainloop());
        QThread::msleep(800);
    }
    const double heldAt = recorder->recordedSeconds();
    ASSERT_TRUE(recordUntil(*recorder, heldAt + 1.5));
    const QUrl url = runTask(recorder->stop());
    const double wallSeconds = double(wall.elapsed()) / 1000.0;
    player->kill();
    player->waitForFinished();

    const auto samples = decodeAudio(url.toLocalFile());
    ASSERT_TRUE(samples);
    const double seconds = double(samples->size()) / 44100.0;
    EXPECT_LE(seconds, wallSeconds + 0.1) << "a late delivery was counted twice: as silence and as the audio itself";
    // The file begins with the silence of the stream connecting.
    const double onset = recordedToneOnset(*samples);
    ASSERT_LT(onset, heldAt) << "the tone is recorded";
    const double level = rmsBetween(*samples, onset + 0.05, heldAt);
    // From then to shortly before the stop (what was on its way then is not
    // kept), every moment holds the tone.
    const auto hole = firstHole(*samples, onset + 0.05, seconds - 0.4, level / 2);
    ASSERT_FALSE(hole) << "a hole at " << hole.value_or(0) << " s of " << seconds << " s";
}

TEST_F(CaptureTest, AMicrophoneUnpluggedMidCaptureKeepsWhatWasRecorded)
{
    const QString tone = makeTone(dir.filePath(QStringLiteral("tone.wav")), 20.0);
    ASSERT_FALSE(tone.isEmpty());
    defaults->setValue(RecordingSettings::inputDevice, microphone.sourceName);
    auto player = pulse->play(tone, microphone.feedSinkName);
    auto recorder = makeMicrophone();
    const auto states = recorder->state();
    runTask(recorder->start(AudioCaptureSource::microphone));
    ASSERT_TRUE(recordUntil(*recorder, 1.5));
    ASSERT_TRUE(pulse->pactl({QStringLiteral("unload-module"), QStringLiteral("module-remap-source")}));
    spinFor(500ms);
    const QUrl url = runTask(recorder->stop());
    player->kill();
    player->waitForFinished();

    const QStringList shape = describeAll(drainStates(states));
    EXPECT_EQ(shape.last(), QStringLiteral("finished(") + url.toString() + QStringLiteral(")"));
    const auto samples = decodeAudio(url.toLocalFile());
    ASSERT_TRUE(samples) << "the file of an interrupted capture still decodes";
    EXPECT_GE(double(samples->size()) / 44100.0, 1.4);
    EXPECT_GT(rmsBetween(*samples, 0.3, 1.3), 0.1) << "the audio before the unplug is kept";
}

TEST_F(CaptureTest, ARecorderDestroyedMidCaptureFinishesItsFile)
{
    const QString tone = makeTone(dir.filePath(QStringLiteral("tone.wav")), 20.0);
    ASSERT_FALSE(tone.isEmpty());
    auto player = pulse->play(tone, PulseFixture::defaultSink());
    auto speaker = pulse->play(tone, microphone.feedSinkName);
    defaults->setValue(RecordingSettings::inputDevice, microphone.sourceName);
    std::map<QString, double> recorded; // by file name: seconds recorded when the app quit
    {
        // The application quits while both kinds of capture run.
        auto microphoneRecorder = makeMicrophone();
        auto systemAudio = makeSystemAudio();
        runTask(microphoneRecorder->start(AudioCaptureSource::microphone));
        const QStringList microphoneFiles = recordingFiles();
        runTask(systemAudio->start(AudioCaptureSource::systemAudio));
        ASSERT_TRUE(recordUntil(*microphoneRecorder, 1.5));
        ASSERT_TRUE(recordUntil(*systemAudio, 1.5));
        for (const QString &name : recordingFiles())
            recorded[name] = microphoneFiles.contains(name) ? microphoneRecorder->recordedSeconds()
                                                            : systemAudio->recordedSeconds();
    }
    for (auto *process : {player.get(), speaker.get()}) {
        process->kill();
        process->waitForFinished();
    }
    const QStringList files = recordingFiles();
    ASSERT_EQ(files.size(), 2);
    for (const QString &name : files) {
        SCOPED_TRACE(name.toStdString());
        const auto info = probeAudio(QDir(AppPaths::recordingsDir()).filePath(name));
        ASSERT_TRUE(info);
        EXPECT_EQ(info->codec, QStringLiteral("aac"));
        // What was recorded when the app quit is all there, and little more.
        EXPECT_GE(info->durationSeconds, recorded[name] - 0.1);
        EXPECT_LE(info->durationSeconds, recorded[name] + 0.5);
    }
}

TEST_F(CaptureTest, SystemAudioRecordsWhatTheDefaultOutputPlays)
{
    const auto [phrase, phraseSeconds] = speech(QStringLiteral("welcome everyone to the call about the new release"),
                                                QStringLiteral("sys"));
    ASSERT_GT(phraseSeconds, 1.0);
    auto recorder = makeSystemAudio();
    QElapsedTimer outer; // from before the start to after the stop
    outer.start();
    runTask(recorder->start(AudioCaptureSource::systemAudio));
    QElapsedTimer inner; // from after the start to before the stop
    inner.start();
    ASSERT_TRUE(recordUntil(*recorder, 0.8));
    const double phraseFrom = recorder->recordedSeconds();
    playInto(phrase, PulseFixture::defaultSink());
    const double phraseTo = recorder->recordedSeconds();
    ASSERT_TRUE(recordUntil(*recorder, phraseTo + 0.5));
    const double innerSeconds = double(inner.elapsed()) / 1000.0;
    const QUrl url = runTask(recorder->stop());
    const double outerSeconds = double(outer.elapsed()) / 1000.0;

    // The output's monitor delivers nothing until something plays: that time
    // is silence in the file, whose time line is the wall clock's.
    expectCaptureFile(url.toLocalFile(), recorder->lastRecordedDuration());
    const auto info = probeAudio(url.toLocalFile());
    ASSERT_TRUE(info);
    EXPECT_GE(info->durationSeconds, innerSeconds - CaptureFileWriter::kMaxDeliveryLagSeconds);
    EXPECT_LE(info->durationSeconds, outerSeconds + 0.1);
    const auto samples = decodeAudio(url.toLocalFile());
    ASSERT_TRUE(samples);
    EXPECT_LT(rmsBetween(*samples, 0.1, phraseFrom - 0.1), 0.003);
    EXPECT_GT(rmsBetween(*samples, phraseFrom, phraseTo), 0.02);
}

TEST_F(CaptureTest, DefaultOutputChangePausesAndResumesOnTheNewOutputAfterTheDebounce)
{
    ASSERT_TRUE(pulse->addNullSink(QStringLiteral("speakers")));
    auto recorder = makeSystemAudio();
    const auto states = recorder->state();
    runTask(recorder->start(AudioCaptureSource::systemAudio));
    ASSERT_EQ(waitForStates(states, 2).size(), 2u); // starting, recording

    QElapsedTimer sinceChange;
    ASSERT_TRUE(pulse->setDefaultSink(QStringLiteral("speakers")));
    sinceChange.start();
    const auto interrupted = waitForStates(states, 2);
    EXPECT_EQ(describeAll(interrupted),
              (QStringList{QStringLiteral("paused"), QStringLiteral("interrupted(routeChange)")}));
    const auto resumed = waitForStates(states, 1, 5s);
    EXPECT_EQ(describeAll(resumed), QStringList{QStringLiteral("recording")});
    EXPECT_GE(sinceChange.elapsed(), 900) << "resumed before the debounce";

    // The capture now follows the new output.
    const QString tone = makeTone(dir.filePath(QStringLiteral("tone.wav")), 1.0);
    const double toneFrom = recorder->recordedSeconds();
    playInto(tone, QStringLiteral("speakers"));
    const double toneTo = recorder->recordedSeconds();
    ASSERT_TRUE(recordUntil(*recorder, toneTo + 0.3));
    const QUrl url = runTask(recorder->stop());
    const auto samples = decodeAudio(url.toLocalFile());
    ASSERT_TRUE(samples);
    EXPECT_GT(rmsBetween(*samples, toneFrom, toneTo), 0.1);
}

TEST_F(CaptureTest, AnOutputChangeWhilePausedDoesNotResumeTheCapture)
{
    ASSERT_TRUE(pulse->addNullSink(QStringLiteral("speakers")));
    auto recorder = makeSystemAudio(200ms);
    const auto states = recorder->state();
    QElapsedTimer wall;
    wall.start();
    runTask(recorder->start(AudioCaptureSource::systemAudio));
    ASSERT_TRUE(recordUntil(*recorder, 0.5));
    runTask(recorder->pause());
    ASSERT_TRUE(pulse->setDefaultSink(QStringLiteral("speakers")));
    spinFor(1500ms); // well past the debounce: nothing may resume the capture
    EXPECT_EQ(describeAll(drainStates(states)),
              (QStringList{QStringLiteral("starting"), QStringLiteral("recording"), QStringLiteral("paused")}))
        << "the user's pause holds";

    // Resuming records the new output.
    runTask(recorder->resume());
    const QString tone = makeTone(dir.filePath(QStringLiteral("tone.wav")), 1.0);
    const double toneFrom = recorder->recordedSeconds();
    playInto(tone, QStringLiteral("speakers"));
    const double toneTo = recorder->recordedSeconds();
    ASSERT_TRUE(recordUntil(*recorder, toneTo + 0.3));
    const QUrl url = runTask(recorder->stop());
    const double wallSeconds = double(wall.elapsed()) / 1000.0;
    const auto samples = decodeAudio(url.toLocalFile());
    ASSERT_TRUE(samples);
    const double seconds = double(samples->size()) / 44100.0;
    EXPECT_LT(seconds, wallSeconds - 1.4) << "the paused time is not in the file";
    EXPECT_GT(rmsBetween(*samples, toneFrom, toneTo), 0.1);
}

TEST_F(CaptureTest, ASecondStartWhileTheFirstIsStillStartingIsRefused)
{
    struct Case
    {
        const char *name;
        std::shared_ptr<AudioRecorder> recorder;
        AudioCaptureSource source;
    };
    const Case cases[] = {
        {"microphone", makeMicrophone(), AudioCaptureSource::microphone},
        {"system audio", makeSystemAudio(), AudioCaptureSource::systemAudio},
        {"mixed", std::make_shared<MixedAudioRecorder>(makeMicrophone(), makeSystemAudio()), AudioCaptureSource::both},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto states = c.recorder->state();
        // The first start is still connecting when the second arrives.
        auto first = c.recorder->start(c.source);
        EXPECT_ANY_THROW(runTask(c.recorder->start(c.source)));
        runTask(std::move(first), 20s);
        runTask(c.recorder->stop(), 20s);
        EXPECT_EQ(describeAll(drainStates(states)).mid(0, 3),
                  (QStringList{QStringLiteral("starting"), QStringLiteral("recording"), QStringLiteral("stopping")}))
            << "the refusal leaves the first capture's stream alone";
    }
    // One file per capture (the mixed capture's two tracks and sidecar): nothing leaked.
    EXPECT_EQ(recordingFiles().size(), 5);
}

TEST_F(CaptureTest, AStopWhileTheStartIsStillConnectingStopsWhatItStarted)
{
    // Nothing of this process may still capture once the stop has returned.
    const auto ownCaptures = [this] {
        int count = 0;
        for (const PulseSourceOutput &output : context->sourceOutputs().value_or(std::vector<PulseSourceOutput>{}))
            count += output.processId == QCoreApplication::applicationPid();
        return count;
    };
    struct Case
    {
        const char *name;
        std::shared_ptr<AudioRecorder> recorder;
        AudioCaptureSource source;
    };
    defaults->setValue(RecordingSettings::inputDevice, microphone.sourceName);
    const Case cases[] = {
        {"microphone", makeMicrophone(), AudioCaptureSource::microphone},
        {"system audio", makeSystemAudio(), AudioCaptureSource::systemAudio},
        {"mixed", std::make_shared<MixedAudioRecorder>(makeMicrophone(), makeSystemAudio()), AudioCaptureSource::both},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto states = c.recorder->state();
        auto starting = c.recorder->start(c.source);
        EXPECT_FALSE(starting.isReady()) << "the start connects off the caller's thread";
        std::optional<QUrl> url;
        try {
            url = runTask(c.recorder->stop(), 20s);
        } catch (const std::exception &error) {
            ADD_FAILURE() << "the stop failed: " << errorTextForm(error).toStdString();
        }
        runTask(std::move(starting), 20s);
        ASSERT_TRUE(url);
        EXPECT_TRUE(QFileInfo::exists(url->toLocalFile()));
        EXPECT_EQ(ownCaptures(), 0) << "a capture stayed open after the stop";
        EXPECT_EQ(shapeOf(drainStates(states)),
                  (QStringList{QStringLiteral("starting"), QStringLiteral("recording"), QStringLiteral("stopping"),
                               QStringLiteral("finished")}));
    }
}

TEST_F(CaptureTest, AFailedStartReportsItAndLeavesNoFileBehind)
{
    // A server that does not exist: the capture cannot be set up.
    const QByteArray saved = qgetenv("PULSE_SERVER");
    qputenv("PULSE_SERVER",
            dir.filePath(QStringLiteral("no-such-server")).prepend(QStringLiteral("unix:")).toLocal8Bit());
    auto offline = std::make_shared<PulseContext>();
    struct Case
    {
        const char *name;
        std::shared_ptr<AudioRecorder> recorder;
        AudioCaptureSource source;
    };
    const Case cases[] = {
        {"microphone", std::make_shared<MicrophoneRecorder>(*defaults, offline, 50ms), AudioCaptureSource::microphone},
        {"system audio", std::make_shared<SystemAudioRecorder>(offline), AudioCaptureSource::systemAudio},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto states = c.recorder->state();
        bool threw = false;
        try {
            runTask(c.recorder->start(c.source), 20s);
        } catch (const RecorderErrorBase &error) {
            threw = true;
            EXPECT_FALSE(error.textForm().isEmpty());
        }
        EXPECT_TRUE(threw);
        const auto shape = describeAll(drainStates(states));
        ASSERT_EQ(shape.size(), 2);
        EXPECT_EQ(shape[0], QStringLiteral("starting"));
        EXPECT_TRUE(shape[1].startsWith(QStringLiteral("failed("))) << shape[1].toStdString();
        EXPECT_TRUE(recordingFiles().isEmpty()) << recordingFiles().join(u' ').toStdString();
        // The recorder is usable again: the next start fails the same way, not as "already running".
        EXPECT_ANY_THROW(runTask(c.recorder->start(c.source), 20s));
        EXPECT_FALSE(describeAll(drainStates(states)).join(u' ').contains(QStringLiteral("already running")));
    }
    qputenv("PULSE_SERVER", saved);
}

// Run only as the child of the test below, which kills it mid-capture.
TEST(DISABLED_CaptureChild, RecordsUntilKilled)
{
    const QString report = qEnvironmentVariable("CORVANE_CAPTURE_REPORT");
    if (report.isEmpty())
        GTEST_SKIP() << "runs as a child process only";
    SystemAudioRecorder recorder(std::make_shared<PulseContext>());
    runTask(recorder.start(AudioCaptureSource::systemAudio), 20s);
    const QStringList files = QDir(AppPaths::recordingsDir()).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1);
    QFile out(report);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(QDir(AppPaths::recordingsDir()).filePath(files.front()).toUtf8());
    out.close();
    spinFor(60s);
}

TEST_F(CaptureTest, ACaptureKilledMidwayLeavesAFileReadableToWithinASecondOfTheKill)
{
    const QString tone = makeTone(dir.filePath(QStringLiteral("tone.wav")), 30.0);
    ASSERT_FALSE(tone.isEmpty());
    auto player = pulse->play(tone, PulseFixture::defaultSink());

    const QString report = dir.filePath(QStringLiteral("child-report"));
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PULSE_SERVER"), pulse->serverAddress());
    env.insert(QStringLiteral("CORVANE_CAPTURE_REPORT"), report);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(
        QCoreApplication::applicationFilePath(),
        {QStringLiteral("--gtest_filter=DISABLED_CaptureChild.*"), QStringLiteral("--gtest_also_run_disabled_tests")});
    ASSERT_TRUE(child.waitForStarted(5000));
    ASSERT_TRUE(waitUntil([&] { return QFileInfo(report).size() > 0; }, 30s)) << "the child never started recording";
    QElapsedTimer recording;
    recording.start();
    QFile reportFile(report);
    ASSERT_TRUE(reportFile.open(QIODevice::ReadOnly));
    // The child's folders go with it (its temporary folder's guardian):
    // a second name for the file it writes, in this test's folder, keeps it.
    const QString path = dir.filePath(QStringLiteral("killed-capture.m4a"));
    ASSERT_EQ(::link(QFile::encodeName(QString::fromUtf8(reportFile.readAll())).constData(),
                     QFile::encodeName(path).constData()),
              0);

    spinFor(3500ms);
    const double secondsBeforeKill = double(recording.elapsed()) / 1000.0;
    ::kill(pid_t(child.processId()), SIGKILL);
    child.waitForFinished(5000);
    player->kill();
    player->waitForFinished();

    const auto samples = decodeAudio(path);
    ASSERT_TRUE(samples) << "the killed capture's file does not decode";
    const double decodedSeconds = double(samples->size()) / 44100.0;
    EXPECT_GE(decodedSeconds, secondsBeforeKill - 1.0);
    EXPECT_LE(decodedSeconds, secondsBeforeKill + 1.0);
    EXPECT_GT(rmsBetween(*samples, decodedSeconds - 1.0, decodedSeconds), 0.1) << "the last second holds the tone";
}

TEST_F(CaptureTest, AResumeConnectsOffTheCallersThreadAndACallThatComesMeanwhileWins)
{
    // Resuming waits for the server on a worker: the call returns to the
    // event loop at once, and a pause or stop made meanwhile is the last word.
    struct Case
    {
        const char *label;
        bool microphone;
        bool stopMeanwhile; // else pause
        QStringList shapeAfterPause;
    };
    const QString paused = QStringLiteral("paused"), recording = QStringLiteral("recording");
    const QString stopping = QStringLiteral("stopping"), finished = QStringLiteral("finished");
    const Case cases[] = {
        // The microphone lets the resume finish, then pauses again.
        {"microphone, pause", true, false, {recording, paused, stopping, finished}},
        {"microphone, stop", true, true, {stopping, finished}},
        // System audio drops the resume that was overtaken.
        {"system audio, pause", false, false, {paused, stopping, finished}},
        {"system audio, stop", false, true, {stopping, finished}},
    };
    defaults->setValue(RecordingSettings::inputDevice, microphone.sourceName);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        std::shared_ptr<AudioRecorder> recorder;
        if (c.microphone)
            recorder = makeMicrophone();
        else
            recorder = makeSystemAudio();
        const auto source = c.microphone ? AudioCaptureSource::microphone : AudioCaptureSource::systemAudio;
        const auto states = recorder->state();
        runTask(recorder->start(source));
        const auto recordedSeconds = [&] {
            if (c.microphone)
                return std::static_pointer_cast<MicrophoneRecorder>(recorder)->recordedSeconds();
            return std::static_pointer_cast<SystemAudioRecorder>(recorder)->recordedSeconds();
        };
        ASSERT_TRUE(waitUntil([&] { return recordedSeconds() >= 0.3; }, 30s));
        runTask(recorder->pause());
        const double pausedAt = recordedSeconds();
        (void)drainStates(states, 0ms);

        auto resuming = recorder->resume();
        EXPECT_FALSE(resuming.isReady()) << "resume does not wait for the server on the caller's thread";
        if (c.stopMeanwhile) {
            const QUrl url = runTask(recorder->stop());
            runTask(std::move(resuming));
            EXPECT_TRUE(QFileInfo::exists(url.toLocalFile()));
        } else {
            auto pausing = recorder->pause();
            runTask(std::move(resuming));
            runTask(std::move(pausing));
            spinFor(1500ms); // paused again: none of this may be recorded
            runTask(recorder->stop());
        }
        EXPECT_EQ(shapeOf(drainStates(states, 100ms)), c.shapeAfterPause);
        // At most the moment between the resume and the pause that won.
        ASSERT_TRUE(recorder->lastRecordedDuration());
        EXPECT_LT(*recorder->lastRecordedDuration() - pausedAt, 1.0)
            << "something was recorded after the call that won";
    }
    EXPECT_EQ(recordingFiles().size(), 4u);
}
