// A meeting recorded by the real two-track recorder on a private PulseAudio
// server, found again through its sidecar and played back with both tracks.
#include "Platform/AppPaths.h"
#include "Platform/Audio/PulseContext.h"
#include "Platform/Media/AudioDecoder.h"
#include "Platform/UserDefaults.h"
#include "Recording/RecordingSettings.h"
#include "Recording/MicrophoneRecorder.h"
#include "Recording/MixedAudioRecorder.h"
#include "Recording/Playback/MixedPlaybackResolver.h"
#include "Recording/Playback/PlaybackController.h"
#include "Recording/SystemAudioRecorder.h"

#include "PlaybackTestSupport.h"
#include "support/PulseFixture.h"
#include "support/RunTask.h"
#include "support/SpeechFixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <cmath>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

// The test runs as one chain: two virtual inputs feed the recorder, stop() yields a sidecar, the
// resolver turns its name into two track URLs, and the controller plays them while a second
// process records the speakers. An early ASSERT ends the chain, since each step needs the result
// of the one before.
TEST(MixedCapturePlayback, ARecordedMeetingPlaysBothTracksThroughItsSidecar)
{
    CORVANE_REQUIRE_PULSE(pulse);
    QTemporaryDir dir;
    const auto mic = pulse->addMicrophone(QStringLiteral("headset"));
    ASSERT_TRUE(mic);
    auto context = std::make_shared<PulseContext>();
    ASSERT_TRUE(context->connectToServer()) << context->errorString().toStdString();
    UserDefaults defaults(dir.filePath(QStringLiteral("settings.ini")));
    // Picks the virtual headset as input device, so that what is played into mic->feedSinkName
    // below is what the microphone side should hear.
    defaults.setValue(RecordingSettings::inputDevice, mic->sourceName);

    const QString local = dir.filePath(QStringLiteral("local.wav"));
    const QString remote = dir.filePath(QStringLiteral("remote.wav"));
    ASSERT_TRUE(speakToWav(QStringLiteral("hello from this side of the call"), local));
    ASSERT_TRUE(speakToWav(QStringLiteral("and hello from the other side"), remote));

    auto microphone = std::make_shared<MicrophoneRecorder>(defaults, context, 50ms);
    auto systemAudio = std::make_shared<SystemAudioRecorder>(SystemAudioRecorder::Timing{1s, 5s}, context);
    MixedAudioRecorder meeting(microphone, systemAudio);
    runTask(meeting.start(AudioCaptureSource::both), 20s);
    // The condition never holds, so this is a plain 500 ms wait that lets both tracks run before
    // the first speech.
    waitUntil([] { return false; }, 500);
    // Each phrase goes to one side only: the local one into the headset's feed, the remote one to
    // the default sink.
    ASSERT_TRUE(pulse->playAndWait(local, mic->feedSinkName));
    ASSERT_TRUE(pulse->playAndWait(remote, PulseFixture::defaultSink()));
    const QUrl sidecar = runTask(meeting.stop(), 20s);
    ASSERT_TRUE(sidecar.isLocalFile());

    // The transcript screen asks with the stored sidecar name and the default folder.
    const auto tracks = MixedPlaybackResolver::resolve(QFileInfo(sidecar.toLocalFile()).fileName());
    ASSERT_TRUE(tracks);
    EXPECT_EQ(QFileInfo(tracks->micURL.toLocalFile()).absolutePath(),
              QFileInfo(AppPaths::recordingsDir()).absoluteFilePath());
    // Existing files would not be enough, as a silent track also resolves; the level shows that
    // sound arrived on each side.
    EXPECT_GT(rmsOf(tracks->micURL.toLocalFile()), 0.005) << "the microphone track holds the local speech";
    EXPECT_GT(rmsOf(tracks->systemAudioURL.toLocalFile()), 0.005) << "the system track holds the remote speech";

    const QString heard = dir.filePath(QStringLiteral("heard.wav"));
    QProcess monitor;
    // Has to run before play(), or the start of the playback would be lost.
    monitor.start(QStringLiteral("parecord"),
                  {QStringLiteral("--device=out.monitor"), QStringLiteral("--file-format=wav"), heard});
    ASSERT_TRUE(monitor.waitForStarted());

    PlaybackController controller(PlaybackSource::mixed(tracks->micURL, tracks->systemAudioURL),
                                  PlaybackController::audioServerEngines(context));
    int ends = 0;
    controller.onPlaybackEnded = [&] { ++ends; };
    ASSERT_TRUE(controller.play(0, 2.0));
    // On a timeout ends stays 0 and the check for exactly one end below fails.
    waitUntil([&] { return ends > 0; }, 30000);
    monitor.terminate();
    // The process must be gone before rmsOf reads the file it was writing.
    monitor.waitForFinished(5000);

    EXPECT_EQ(ends, 1);
    // A natural end keeps the engine, so the duration can still be asked; after stop() it would be
    // 0.
    EXPECT_GT(controller.duration(), 2.0);
    EXPECT_GT(rmsOf(heard), 0.005) << "nothing reached the speakers";
    QDir(AppPaths::recordingsDir()).removeRecursively();
}
