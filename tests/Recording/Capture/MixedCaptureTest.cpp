#include "CaptureHarness.h"
#include "Recording/CaptureFileWriter.h"
#include "Recording/FakeAudioRecorder.h"
#include "Recording/MicrophoneRecorderError.h"
#include "Recording/MixedAudioRecorderError.h"
#include "Recording/MixedRecordingMetadata.h"
#include "Recording/SystemAudioRecorderError.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <atomic>
#include <thread>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

// A child that, once it has begun a start or a resume, keeps the caller's
// thread a while longer before it returns: as a slow disk does while the
// microphone opens its file and encoder, or a busy machine at any moment.
// A meeting calls its other child only after that.
class SlowToReturn final : public AudioRecorder, public RecorderProgress
{
public:
    SlowToReturn(std::shared_ptr<AudioRecorder> inner, std::chrono::milliseconds hold)
        : m_inner(std::move(inner))
        , m_hold(hold)
    {
    }

    QCoro::Task<void> start(AudioCaptureSource source) override { return held(m_inner->start(source)); }
    QCoro::Task<void> startAt(AudioCaptureSource source, QElapsedTimer moment) override
    {
        return held(m_inner->startAt(source, moment));
    }
    QCoro::Task<void> resume() override { return held(m_inner->resume()); }
    QCoro::Task<void> resumeAt(QElapsedTimer moment) override { return held(m_inner->resumeAt(moment)); }
    QCoro::Task<void> pause() override { return m_inner->pause(); }
    QCoro::Task<void> pauseAt(QElapsedTimer moment) override { return m_inner->pauseAt(moment); }
    QCoro::Task<QUrl> stop() override { return m_inner->stop(); }
    AsyncChannel<RecorderState> state() override { return m_inner->state(); }

    std::optional<double> capturedSeconds() const override { return progressOf(m_inner)->capturedSeconds(); }
    std::optional<QUrl> currentFileURL() const override { return progressOf(m_inner)->currentFileURL(); }
    bool isBusy() const override { return progressOf(m_inner)->isBusy(); }

private:
    QCoro::Task<void> held(QCoro::Task<void> begun)
    {
        std::this_thread::sleep_for(m_hold);
        return begun;
    }

    std::shared_ptr<AudioRecorder> m_inner;
    std::chrono::milliseconds m_hold;
};

struct MeetingCapture
{
    std::shared_ptr<MicrophoneRecorder> microphone;
    std::shared_ptr<SystemAudioRecorder> systemAudio;
    std::shared_ptr<MixedAudioRecorder> mixed;
};

} // namespace

class MixedCaptureTest : public CaptureTest
{
protected:
    MeetingCapture makeMeeting(std::chrono::milliseconds routeDebounce = 1s)
    {
        defaults->setValue(RecordingSettings::inputDevice, microphone.sourceName);
        MeetingCapture meeting{makeMicrophone(), makeSystemAudio(routeDebounce), nullptr};
        meeting.mixed = std::make_shared<MixedAudioRecorder>(meeting.microphone, meeting.systemAudio);
        return meeting;
    }

    // The call's far side humming quietly for `seconds`, as a live call does,
    // so the output is never idle; and the sink "both-sides", which feeds the
    // microphone and the output alike, so that one player is heard on both
    // tracks at once. The humming player, or null (with a test failure).
    std::unique_ptr<QProcess> humAndFeedBothSides(double seconds)
    {
        const QString hum = makeTone(dir.filePath(QStringLiteral("hum.wav")), seconds, 200, 0.005);
        EXPECT_FALSE(hum.isEmpty());
        if (hum.isEmpty())
            return nullptr;
        auto humming = pulse->play(hum, PulseFixture::defaultSink());
        const bool loaded = pulse->loadModule(
            QStringLiteral("module-combine-sink"),
            {QStringLiteral("sink_name=both-sides"),
             QStringLiteral("slaves=") + microphone.feedSinkName + QLatin1Char(',') + PulseFixture::defaultSink()})
                                .has_value();
        EXPECT_TRUE(loaded);
        if (!loaded)
            return nullptr;
        spinFor(300ms);
        return humming;
    }
};

namespace {

// Where a tone starts at or after `from` seconds (the first 10 ms window above
// -30 dBFS); -1 when none does.
double toneOnset(const std::vector<float> &samples, double from = 0)
{
    for (double t = from; t + 0.01 < double(samples.size()) / 44100.0; t += 0.01) {
        if (rmsBetween(samples, t, t + 0.01) > 0.03)
            return t;
    }
    return -1.0;
}

} // namespace

TEST_F(MixedCaptureTest, EachSideLandsOnItsOwnTrackAndTheSidecarDescribesBoth)
{
    const auto [local, localSeconds] = speech(
        QStringLiteral("this is the local speaker talking about the quarterly plan"), QStringLiteral("local"));
    const auto [remote, remoteSeconds] = speech(
        QStringLiteral("and this is the remote side answering every single question"), QStringLiteral("remote"));
    ASSERT_GT(localSeconds, 1.0);
    ASSERT_GT(remoteSeconds, 1.0);
    MeetingCapture meeting = makeMeeting();
    const auto states = meeting.mixed->state();

    runTask(meeting.mixed->start(AudioCaptureSource::both), 20s);
    // Where each phrase lies on each track's time line (a player may start
    // late): what the two recorders had recorded around its playing.
    struct Span
    {
        double microphone, systemAudio;
    };
    const auto now = [&] {
        return Span{meeting.microphone->recordedSeconds(), meeting.systemAudio->recordedSeconds()};
    };
    ASSERT_TRUE(recordUntil(*meeting.microphone, 0.7));
    const Span localFrom = now();
    playInto(local, microphone.feedSinkName);
    const Span localTo = now();
    ASSERT_TRUE(recordUntil(*meeting.microphone, localTo.microphone + 0.5));
    const Span remoteFrom = now();
    playInto(remote, PulseFixture::defaultSink());
    const Span remoteTo = now();
    ASSERT_TRUE(recordUntil(*meeting.microphone, remoteTo.microphone + 0.5));
    ASSERT_TRUE(recordUntil(*meeting.systemAudio, remoteTo.systemAudio + 0.5));
    const QUrl url = runTask(meeting.mixed->stop(), 20s);

    EXPECT_EQ(describeAll(drainStates(states)).mid(0, 3),
              (QStringList{QStringLiteral("starting"), QStringLiteral("recording"), QStringLiteral("stopping")}));

    // The sidecar: next to the tracks, named by its id, in the sorted layout.
    const QFileInfo sidecarFile(url.toLocalFile());
    EXPECT_EQ(sidecarFile.absolutePath(), QFileInfo(AppPaths::recordingsDir()).absoluteFilePath());
    QFile raw(sidecarFile.filePath());
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(raw.readAll());
    const QRegularExpression layout(QStringLiteral(
        R"(^\{\n  "id" : "[0-9A-F-]{36}",\n  "sources" : \[\n    \{\n      "audioSource" : "microphone",\n)"
        R"(      "durationSeconds" : [0-9.e+-]+,\n      "fileName" : "[0-9A-F-]{36}\.m4a",\n      "startSeconds" : 0\n)"
        R"(    \},\n    \{\n      "audioSource" : "systemAudio",\n      "durationSeconds" : [0-9.e+-]+,\n)"
        R"(      "fileName" : "[0-9A-F-]{36}\.m4a",\n      "startSeconds" : 0\n    \}\n  \],\n)"
        R"(  "startedAt" : "\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ"\n\}$)"));
    EXPECT_TRUE(layout.match(text).hasMatch()) << text.toStdString();

    const std::optional meta = MixedRecordingMetadata::readNamed(sidecarFile.fileName());
    EXPECT_EQ(meta->fileName(), sidecarFile.fileName());
    ASSERT_TRUE(meta->hasBothSides());
    EXPECT_EQ(meta->sources[0].audioSource, AudioSource::microphone);
    EXPECT_EQ(meta->sources[1].audioSource, AudioSource::systemAudio);
    EXPECT_LE(qAbs(meta->startedAt.secsTo(QDateTime::currentDateTimeUtc())), 60);

    struct Track
    {
        AudioSource side;
        double loudFrom, loudTo;   // where this side's phrase is
        double quietFrom, quietTo; // where only the other side spoke
        double recorded;           // what the recorder had when the meeting stopped
    };
    const Track tracks[] = {
        {AudioSource::microphone, localFrom.microphone, localTo.microphone, remoteFrom.microphone, remoteTo.microphone,
         *meeting.microphone->lastRecordedDuration()},
        {AudioSource::systemAudio, remoteFrom.systemAudio, remoteTo.systemAudio, localFrom.systemAudio,
         localTo.systemAudio, *meeting.systemAudio->lastRecordedDuration()},
    };
    for (const Track &t : tracks) {
        SCOPED_TRACE(rawValue(t.side).toStdString());
        const auto path = meta->trackPath(t.side);
        ASSERT_TRUE(path);
        const auto info = probeAudio(*path);
        ASSERT_TRUE(info);
        EXPECT_EQ(info->codec, QStringLiteral("aac"));
        EXPECT_EQ(info->sampleRate, 44100);
        EXPECT_EQ(info->channels, 1);
        // Both tracks span the capture's wall-clock time; each file holds
        // what its recorder recorded.
        EXPECT_EQ(meta->track(t.side)->durationSeconds, meta->sources[0].durationSeconds);
        EXPECT_EQ(meta->track(t.side)->startSeconds, 0.0);
        EXPECT_NEAR(info->durationSeconds, t.recorded, 0.1);
        EXPECT_GE(meta->track(t.side)->durationSeconds, info->durationSeconds - 0.6);
        const auto samples = decodeAudio(*path);
        ASSERT_TRUE(samples);
        EXPECT_GT(rmsBetween(*samples, t.loudFrom, t.loudTo), 0.02);
        EXPECT_LT(rmsBetween(*samples, t.quietFrom, t.quietTo), 0.003);
    }
}

TEST_F(MixedCaptureTest, ARouteChangePausesBothTracksAndTheMeetingSaysRecordingAgain)
{
    ASSERT_TRUE(pulse->addNullSink(QStringLiteral("speakers")));
    const QString tone = makeTone(dir.filePath(QStringLiteral("tone.wav")), 20.0);
    ASSERT_FALSE(tone.isEmpty());
    auto player = pulse->play(tone, microphone.feedSinkName);
    MeetingCapture meeting = makeMeeting();
    const auto mixedStates = meeting.mixed->state();
    // A screen watching the system-audio recorder directly sees every event too.
    const auto systemStates = meeting.systemAudio->state();

    runTask(meeting.mixed->start(AudioCaptureSource::both), 20s);
    spinFor(1000ms);
    ASSERT_TRUE(pulse->setDefaultSink(QStringLiteral("speakers")));
    ASSERT_TRUE(waitUntil(
        [&] {
            return mixedStates.bufferedCount() >= 4; // starting, recording, interrupted, recording
        },
        6s));
    spinFor(1000ms);
    const QUrl url = runTask(meeting.mixed->stop(), 20s);
    player->kill();
    player->waitForFinished();

    EXPECT_EQ(
        describeAll(drainStates(mixedStates)),
        (QStringList{QStringLiteral("starting"), QStringLiteral("recording"),
                     QStringLiteral("interrupted(routeChange)"), QStringLiteral("recording"),
                     QStringLiteral("stopping"), QStringLiteral("finished(") + url.toString() + QStringLiteral(")")}));
    const QStringList systemShape = describeAll(drainStates(systemStates));
    EXPECT_TRUE(systemShape.contains(QStringLiteral("interrupted(routeChange)")))
        << systemShape.join(u' ').toStdString();

    // Both tracks keep one time line: the sidecar gives both the capture's
    // wall-clock span, the time paused for the route change included.
    const std::optional meta = MixedRecordingMetadata::read(url.toLocalFile());
    const double mic = meta->track(AudioSource::microphone)->durationSeconds;
    const double sys = meta->track(AudioSource::systemAudio)->durationSeconds;
    EXPECT_EQ(mic, sys);
    EXPECT_GE(mic, 2.0) << "a second before the change and a second after the resume, at least";
}

TEST_F(MixedCaptureTest, TheSidecarSpanCoversTheTimeTheTracksTookToConnect)
{
    MeetingCapture meeting = makeMeeting();
    // The sound server answers late (a busy machine): the streams connect a
    // second after the meeting was asked to start. The tracks hold that
    // second as silence, and the span both tracks are given must too.
    std::atomic<bool> held{false};
    std::thread server([&] {
        PulseContext::Lock lock(context->mainloop());
        held = true;
        std::this_thread::sleep_for(1s);
    });
    while (!held)
        std::this_thread::yield();
    runTask(meeting.mixed->start(AudioCaptureSource::both), 20s);
    server.join();
    ASSERT_TRUE(recordUntil(*meeting.microphone, 1.5));
    const QUrl url = runTask(meeting.mixed->stop(), 20s);

    const std::optional meta = MixedRecordingMetadata::read(url.toLocalFile());
    ASSERT_TRUE(meta);
    for (const AudioSource side : {AudioSource::microphone, AudioSource::systemAudio}) {
        SCOPED_TRACE(rawValue(side).toStdString());
        const auto info = probeAudio(*meta->trackPath(side));
        ASSERT_TRUE(info);
        // Without the connecting second a track would hold only the half
        // second recorded after it.
        EXPECT_GE(info->durationSeconds, 1.0) << "the connecting second is in the track";
        // (The files run on to the children's stops, a moment after the span ends.)
        EXPECT_GE(meta->track(side)->durationSeconds, info->durationSeconds - 0.3);
    }
}

TEST_F(MixedCaptureTest, ALostSystemSideIsForwardedWhileTheMicrophoneGoesOn)
{
    // The system side fails mid-meeting (simulated; the real recorder's
    // stream failure yields the same event).
    defaults->setValue(RecordingSettings::inputDevice, microphone.sourceName);
    auto microphoneRecorder = makeMicrophone();
    auto systemAudio = std::make_shared<FakeSystemAudioRecorder>(0ms);
    MixedAudioRecorder mixed(microphoneRecorder, systemAudio);
    const auto states = mixed.state();
    runTask(mixed.start(AudioCaptureSource::both), 20s);
    ASSERT_TRUE(recordUntil(*microphoneRecorder, 0.5));
    systemAudio->simulateInterruption(InterruptionReason::systemError(QStringLiteral("device removed")));
    const double interruptedAt = microphoneRecorder->recordedSeconds();
    // The microphone was not paused by it: it records on.
    EXPECT_TRUE(recordUntil(*microphoneRecorder, interruptedAt + 1.0));
    const QUrl url = runTask(mixed.stop(), 20s);

    EXPECT_EQ(describeAll(drainStates(states)),
              (QStringList{QStringLiteral("starting"), QStringLiteral("recording"),
                           QStringLiteral("interrupted(systemError(\"device removed\"))"), QStringLiteral("stopping"),
                           QStringLiteral("finished(") + url.toString() + QStringLiteral(")")}));
    // Its track covers the whole meeting.
    const std::optional meta = MixedRecordingMetadata::read(url.toLocalFile());
    const auto info = probeAudio(*meta->trackPath(AudioSource::microphone));
    ASSERT_TRUE(info);
    EXPECT_GE(info->durationSeconds, interruptedAt + 0.9);
    EXPECT_GE(meta->track(AudioSource::microphone)->durationSeconds, info->durationSeconds - 0.6);
}

TEST_F(MixedCaptureTest, StartRollsBackOnlyWhatItStartedAndChildrenRefuseDirectStartsMeanwhile)
{
    MeetingCapture meeting = makeMeeting();

    // Someone records the microphone directly: the meeting cannot start, and
    // that capture goes on untouched.
    runTask(meeting.microphone->start(AudioCaptureSource::microphone), 20s);
    const auto states = meeting.mixed->state();
    try {
        runTask(meeting.mixed->start(AudioCaptureSource::both), 20s);
        ADD_FAILURE() << "the meeting started although its microphone was busy";
    } catch (const MixedAudioRecorderError &error) {
        EXPECT_EQ(error.code(), MixedAudioRecorderErrorCode::childFailure);
        EXPECT_EQ(error.detail(), QStringLiteral("alreadyRunning"));
    }
    EXPECT_EQ(describeAll(drainStates(states)),
              (QStringList{QStringLiteral("starting"),
                           QStringLiteral("failed(\"Mixed start: child failure (alreadyRunning)\")")}));
    // The system-audio child this start did start was stopped again and its
    // track removed; only the direct capture's file is there.
    EXPECT_THROW(runTask(meeting.systemAudio->stop()), SystemAudioRecorderError);
    EXPECT_EQ(recordingFiles().size(), 1);
    spinFor(300ms);
    const QUrl direct = runTask(meeting.microphone->stop(), 20s);
    EXPECT_EQ(recordingFiles(), QStringList{direct.fileName()}) << "the direct capture was not discarded";

    // During a meeting the children refuse direct starts.
    runTask(meeting.mixed->start(AudioCaptureSource::both), 20s);
    EXPECT_THROW(runTask(meeting.microphone->start(AudioCaptureSource::microphone)), MicrophoneRecorderError);
    EXPECT_THROW(runTask(meeting.systemAudio->start(AudioCaptureSource::systemAudio)), SystemAudioRecorderError);
    runTask(meeting.mixed->stop(), 20s);
}

TEST_F(MixedCaptureTest, TheMirrorEndsWithTheMeetingAndStealsNoLaterEvents)
{
    MeetingCapture meeting = makeMeeting();
    runTask(meeting.mixed->start(AudioCaptureSource::both), 20s);
    runTask(meeting.mixed->stop(), 20s);
    // A later direct system-audio capture: its watcher sees all of it.
    const auto systemStates = meeting.systemAudio->state();
    const auto mixedStates = meeting.mixed->state();
    drainStates(mixedStates);
    runTask(meeting.systemAudio->start(AudioCaptureSource::systemAudio), 20s);
    runTask(meeting.systemAudio->pause(), 20s);
    runTask(meeting.systemAudio->resume(), 20s);
    runTask(meeting.systemAudio->stop(), 20s);
    const QStringList shape = describeAll(drainStates(systemStates));
    EXPECT_EQ(shape.mid(shape.size() - 6, 5),
              (QStringList{QStringLiteral("starting"), QStringLiteral("recording"), QStringLiteral("paused"),
                           QStringLiteral("recording"), QStringLiteral("stopping")}));
    EXPECT_TRUE(drainStates(mixedStates).empty()) << "the finished meeting forwards nothing";
}

TEST_F(MixedCaptureTest, PausingLeavesThePauseOutOfBothTracksSoTheyStayAligned)
{
    const QString tone = makeTone(dir.filePath(QStringLiteral("tone.wav")), 1.0);
    ASSERT_FALSE(tone.isEmpty());
    const auto humming = humAndFeedBothSides(20.0);
    ASSERT_TRUE(humming);
    MeetingCapture meeting = makeMeeting();
    QElapsedTimer wall;
    wall.start();
    runTask(meeting.mixed->start(AudioCaptureSource::both), 20s);
    ASSERT_TRUE(recordUntil(*meeting.microphone, 1.0));
    runTask(meeting.mixed->pause(), 20s);
    spinFor(1500ms);
    runTask(meeting.mixed->resume(), 20s);
    const double resumedAt = meeting.microphone->recordedSeconds();
    EXPECT_LT(resumedAt, double(wall.elapsed()) / 1000.0 - 1.4) << "the paused time counts on the microphone's clock";
    // A tone heard on both sides at once (one player into a sink that feeds
    // the microphone and the output alike) right after the resume: it must
    // sit at the same place in both files.
    auto both = pulse->play(tone, QStringLiteral("both-sides"));
    ASSERT_TRUE(waitUntil([&] { return both->state() == QProcess::NotRunning; }, 10s));
    const double tonesPlayed = meeting.microphone->recordedSeconds();
    ASSERT_TRUE(recordUntil(*meeting.microphone, tonesPlayed + 0.5));
    const QUrl url = runTask(meeting.mixed->stop(), 20s);
    humming->kill();
    humming->waitForFinished();

    const std::optional meta = MixedRecordingMetadata::read(url.toLocalFile());
    const double mic = meta->track(AudioSource::microphone)->durationSeconds;
    const double sys = meta->track(AudioSource::systemAudio)->durationSeconds;
    EXPECT_NEAR(mic, sys, 0.3);
    const auto micSamples = decodeAudio(*meta->trackPath(AudioSource::microphone));
    const auto sysSamples = decodeAudio(*meta->trackPath(AudioSource::systemAudio));
    ASSERT_TRUE(micSamples && sysSamples);
    const double micOnset = toneOnset(*micSamples);
    const double sysOnset = toneOnset(*sysSamples);
    EXPECT_GE(micOnset, resumedAt - 0.1);
    EXPECT_LE(micOnset, tonesPlayed) << "the tone is where the microphone recorded it";
    // Each time line follows the wall clock to within the delivery latency
    // it tolerates (on a calm machine, far closer).
    EXPECT_NEAR(sysOnset, micOnset, CaptureFileWriter::kMaxDeliveryLagSeconds)
        << "the same moment sits at the same place in both tracks";
}

TEST_F(MixedCaptureTest, ASideSlowToStartPauseOrResumeLeavesBothTracksOnOneTimeLine)
{
    const QString tone = makeTone(dir.filePath(QStringLiteral("tone.wav")), 1.0);
    ASSERT_FALSE(tone.isEmpty());
    const auto humming = humAndFeedBothSides(30.0);
    ASSERT_TRUE(humming);
    defaults->setValue(RecordingSettings::inputDevice, microphone.sourceName);
    auto microphoneRecorder = makeMicrophone();
    auto systemAudio = makeSystemAudio();
    // The microphone's start and resume each keep the meeting 0.6 s (twice
    // the delivery lag a time line tolerates) before the system side is
    // called.
    MixedAudioRecorder mixed(std::make_shared<SlowToReturn>(microphoneRecorder, 600ms), systemAudio);
    // A monitor may deliver nothing for a moment after it connects (that
    // time is silence in its track): the tone plays once both sides
    // deliver, so that each track holds its beginning.
    const auto playToBothSides = [&] {
        const double from = microphoneRecorder->recordedSeconds();
        ASSERT_TRUE(recordUntil(*microphoneRecorder, from + 0.5));
        ASSERT_TRUE(recordUntil(*systemAudio, from + 0.5));
        auto both = pulse->play(tone, QStringLiteral("both-sides"));
        ASSERT_TRUE(waitUntil([&] { return both->state() == QProcess::NotRunning; }, 10s));
    };

    runTask(mixed.start(AudioCaptureSource::both), 20s);
    playToBothSides();
    ASSERT_TRUE(recordUntil(*microphoneRecorder, microphoneRecorder->recordedSeconds() + 0.3));
    {
        // The sound server is busy as the pause comes: stopping the system
        // side's stream waits for it, the pause itself must not.
        std::atomic<bool> held{false};
        std::thread server([&] {
            PulseContext::Lock lock(context->mainloop());
            held = true;
            std::this_thread::sleep_for(600ms);
        });
        while (!held)
            std::this_thread::yield();
        runTask(mixed.pause(), 20s);
        server.join();
    }
    spinFor(800ms);
    runTask(mixed.resume(), 20s);
    playToBothSides();
    ASSERT_TRUE(recordUntil(*microphoneRecorder, microphoneRecorder->recordedSeconds() + 0.5));
    const QUrl url = runTask(mixed.stop(), 20s);
    humming->kill();
    humming->waitForFinished();

    const std::optional meta = MixedRecordingMetadata::read(url.toLocalFile());
    ASSERT_TRUE(meta);
    const auto micSamples = decodeAudio(*meta->trackPath(AudioSource::microphone));
    const auto sysSamples = decodeAudio(*meta->trackPath(AudioSource::systemAudio));
    ASSERT_TRUE(micSamples && sysSamples);
    const double micFirst = toneOnset(*micSamples);
    const double sysFirst = toneOnset(*sysSamples);
    ASSERT_GE(micFirst, 0);
    ASSERT_GE(sysFirst, 0);
    EXPECT_NEAR(sysFirst, micFirst, CaptureFileWriter::kMaxDeliveryLagSeconds)
        << "the tone played after the start sits at the same place in both tracks";
    // The second tone: past the first one's second of sound.
    const double micSecond = toneOnset(*micSamples, micFirst + 1.2);
    const double sysSecond = toneOnset(*sysSamples, sysFirst + 1.2);
    ASSERT_GE(micSecond, 0);
    ASSERT_GE(sysSecond, 0);
    EXPECT_NEAR(sysSecond, micSecond, CaptureFileWriter::kMaxDeliveryLagSeconds)
        << "the tone played after the pause and resume sits at the same place in both tracks";
}

TEST(MixedAudioRecorder, AFailedSidecarWriteIsReportedAndTheMirrorStillEnds)
{
    TempDir dir;
    auto microphoneRecorder = std::make_shared<FakeAudioRecorder>(0ms);
    auto systemAudio = std::make_shared<FakeSystemAudioRecorder>(0ms);
    MixedAudioRecorder mixed(microphoneRecorder, systemAudio);
    // A file stands where the sidecar's folder should be.
    mixed.setSidecarFolder(dir.writeFile(QStringLiteral("blocker"), "x") + QStringLiteral("/recordings"));
    const auto states = mixed.state();
    runTask(mixed.start(AudioCaptureSource::both));
    try {
        runTask(mixed.stop());
        ADD_FAILURE() << "a meeting without its sidecar was reported as finished";
    } catch (const MixedAudioRecorderError &error) {
        EXPECT_EQ(error.code(), MixedAudioRecorderErrorCode::sidecarWriteFailure);
        EXPECT_TRUE(error.detail().startsWith(QStringLiteral("Failed to create recordings directory: ")))
            << error.detail().toStdString();
    }
    const QStringList shape = describeAll(drainStates(states));
    ASSERT_FALSE(shape.isEmpty());
    EXPECT_TRUE(shape.last().startsWith(QStringLiteral("failed(\"sidecarWriteFailure("))) << shape.last().toStdString();

    // The mirror ended with that stop: a later interruption of the system
    // recorder, used directly, is not forwarded by the finished meeting.
    const auto systemStates = systemAudio->state();
    runTask(systemAudio->start(AudioCaptureSource::systemAudio));
    systemAudio->simulateInterruption(InterruptionReason::routeChange());
    runTask(systemAudio->stop());
    EXPECT_TRUE(describeAll(drainStates(systemStates)).contains(QStringLiteral("interrupted(routeChange)")));
    EXPECT_TRUE(drainStates(states).empty());
}
