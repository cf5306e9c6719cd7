#pragma once

// A private PulseAudio server with a virtual microphone, the recorders wired
// to it, and helpers that play sound into it and read the recordings back.

#include "support/AudioProbe.h"
#include "Platform/AppPaths.h"
#include "Platform/Audio/PulseContext.h"
#include "Platform/UserDefaults.h"
#include "Recording/RecordingSettings.h"
#include "Recording/MicrophoneRecorder.h"
#include "Recording/MixedAudioRecorder.h"
#include "Recording/SystemAudioRecorder.h"
#include "StateReader.h"
#include "support/PulseFixture.h"
#include "support/RunTask.h"
#include "support/SpeechFixture.h"
#include "support/TempDir.h"

#include <QDir>
#include <QProcess>
#include <gtest/gtest.h>

#include <memory>

namespace Corvane::Testing {

class CaptureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CORVANE_REQUIRE_PULSE(server);
        pulse = std::move(server);
        const auto mic = pulse->addMicrophone(QStringLiteral("headset"));
        ASSERT_TRUE(mic) << "virtual microphone";
        microphone = *mic;
        context = std::make_shared<PulseContext>();
        ASSERT_TRUE(context->connectToServer()) << context->errorString().toStdString();
        defaults = std::make_unique<UserDefaults>(dir.filePath(QStringLiteral("settings.ini")));
        QDir(AppPaths::recordingsDir()).removeRecursively();
    }

    void TearDown() override { QDir(AppPaths::recordingsDir()).removeRecursively(); }

    std::shared_ptr<MicrophoneRecorder> makeMicrophone()
    {
        return std::make_shared<MicrophoneRecorder>(*defaults, context);
    }
    std::shared_ptr<SystemAudioRecorder> makeSystemAudio(
        std::chrono::milliseconds routeDebounce = std::chrono::seconds(1))
    {
        return std::make_shared<SystemAudioRecorder>(
            SystemAudioRecorder::Timing{routeDebounce, std::chrono::seconds(5)}, context);
    }

    static QStringList recordingFiles() { return QDir(AppPaths::recordingsDir()).entryList(QDir::Files, QDir::Name); }

    // A spoken phrase as a WAV file, with its length in seconds.
    std::pair<QString, double> speech(const QString &text, const QString &name,
                                      const QString &voice = QStringLiteral("en"))
    {
        const QString path = dir.filePath(name + QStringLiteral(".wav"));
        if (!speakToWav(text, path, voice))
            return {};
        // Decoded rather than probed: a streamed WAV header may not state its length.
        const auto samples = decodeAudio(path);
        return {path, samples ? double(samples->size()) / 44100.0 : 0.0};
    }

    // Keeps the event loop running until the recorder's file holds at least
    // `seconds` of audio: tests wait for the audio they need, not for time.
    template<typename Recorder>
    static bool recordUntil(const Recorder &recorder, double seconds,
                            std::chrono::milliseconds timeout = std::chrono::seconds(30))
    {
        return waitUntil([&] { return recorder.recordedSeconds() >= seconds; }, timeout);
    }

    // Plays a file into a sink and keeps the event loop running until it ends.
    void playInto(const QString &file, const QString &sink)
    {
        auto player = pulse->play(file, sink);
        ASSERT_TRUE(waitUntil([&] { return player->state() == QProcess::NotRunning; }, std::chrono::seconds(30)));
        ASSERT_EQ(player->exitCode(), 0) << "paplay into " << sink.toStdString();
    }

    TempDir dir;
    std::unique_ptr<PulseFixture> pulse;
    PulseFixture::Microphone microphone;
    std::shared_ptr<PulseContext> context;
    std::unique_ptr<UserDefaults> defaults;
};

} // namespace Corvane::Testing
