// One take through every real part: espeak-ng speech played into a
// PulseAudio virtual microphone, the microphone recorder, the on-device
// engine (a test model whose decoder answers "hello" for speech), the
// pipeline's store, and the X11 paste into a Qt window's text field.

#include "Corvane/Dictation/FrontmostTarget.h"
#include "Corvane/Dictation/HotkeyServiceCoordinator.h"
#include "Corvane/Pipeline/PipelineHarness.h"
#include "Integrations/Hotkeys/FakeEscapeKeyMonitor.h"
#include "Integrations/Hotkeys/FakeHotkeyService.h"
#include "Integrations/Hotkeys/LiveDictationStatus.h"
#include "Integrations/TextDelivery/RealPasteService.h"
#include "Platform/AppPaths.h"
#include "Platform/Audio/PulseContext.h"
#include "Platform/Input/X11Display.h"
#include "Platform/Input/X11WindowFocus.h"
#include "Recording/MicrophoneRecorder.h"
#include "Recording/RecordingSettings.h"
#include "Transcription/OnDevice/LocalWhisperTranscriptionEngine.h"
#include "support/PulseFixture.h"
#include "support/RunTask.h"
#include "support/SpeechFixture.h"
#include "support/TextTargetWindow.h"
#include "support/WhisperTestModel.h"

#include <QDeadlineTimer>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

bool spinUntil(const std::function<bool()> &done, std::chrono::milliseconds timeout)
{
    return waitUntil(done, timeout);
}

} // namespace

TEST(DictationWithSpeech, ASpokenTakeIsTranscribedStoredAndTypedIntoTheTarget)
{
    if (!X11Display::isDisplayAvailable())
        GTEST_SKIP() << "no desktop session on the display";
    if (!speechToolsAvailable())
        GTEST_SKIP() << "espeak-ng is not installed";
    CORVANE_REQUIRE_PULSE(pulse);
    const auto microphone = pulse->addMicrophone(QStringLiteral("dictation-mic"));
    ASSERT_TRUE(microphone);
    auto context = std::make_shared<PulseContext>();
    ASSERT_TRUE(context->connectToServer()) << context->errorString().toStdString();

    PipelineHarness h;
    h.defaults->setValue(RecordingSettings::inputDevice, microphone->sourceName);
    const QString speech = h.dir.filePath(QStringLiteral("speech.wav"));
    ASSERT_TRUE(speakToWav(QStringLiteral("Please write this sentence into the editor."), speech));
    const QString models = h.dir.filePath(QStringLiteral("Models"));
    const QString folder = makeMultilingualWhisperTestModelFolder(models);
    auto engine = std::make_shared<LocalWhisperTranscriptionEngine>(QUrl::fromLocalFile(folder),
                                                                    QStringLiteral("openai_whisper-tiny"));
    auto paste = std::make_shared<RealPasteService>([] { return qint64(5); });
    auto hotkey = std::make_shared<FakeHotkeyService>();
    LiveDictationStatus status;
    std::vector<DictationState::Kind> states;
    QObject::connect(&status, &LiveDictationStatus::currentStateChanged,
                     [&] { states.push_back(status.currentState().kind); });

    HotkeyServiceCoordinator coordinator({
        hotkey,
        std::make_shared<FakeEscapeKeyMonitor>(),
        std::make_shared<MicrophoneRecorder>(*h.defaults, context),
        status,
        *h.defaults,
        [&]() -> std::unique_ptr<DictationTranscriptionRunner> {
            auto services = h.services(engine);
            services.pasteService = paste;
            return std::make_unique<RecordingPipeline>(std::move(services));
        },
        [engine](QString) -> QCoro::Task<DictationEngineChoice> {
            co_return DictationEngineChoice{engine, QStringLiteral("local-whisper")};
        },
        {},
        [] { return false; },
        &FrontmostTarget::capture,
    });
    int takes = 0;
    QObject::connect(&coordinator, &HotkeyServiceCoordinator::takeEnded, [&] { ++takes; });

    TextTargetWindow target(QStringLiteral("speech target"));
    ASSERT_TRUE(X11WindowFocus::activate(target.window(), 3s));
    runTask(coordinator.start());
    hotkey->emit(HotkeyEvent::pressed(KeystrokeChord::defaultHotkey(), QDateTime::currentDateTimeUtc()));
    ASSERT_TRUE(spinUntil([&] { return status.currentState().kind == DictationState::Kind::recording; }, 5s));
    spinUntil([] { return false; }, 500ms); // the capture is running
    ASSERT_TRUE(pulse->playAndWait(speech, microphone->feedSinkName));
    hotkey->emit(HotkeyEvent::released(KeystrokeChord::defaultHotkey(), QDateTime::currentDateTimeUtc()));
    ASSERT_TRUE(spinUntil([&] { return takes == 1; }, 120s));

    ASSERT_EQ(status.currentState().kind, DictationState::Kind::completed)
        << (status.currentState().error ? status.currentState().error->reason.toStdString() : std::string());
    EXPECT_EQ(states,
              (std::vector<DictationState::Kind>{DictationState::Kind::recording, DictationState::Kind::transcribing,
                                                 DictationState::Kind::pasting, DictationState::Kind::completed}));
    EXPECT_EQ(h.storedCount<Transcript>(), 1);
    const QString delivered = target.waitForText(QStringLiteral("hello"), 10s).trimmed();
    EXPECT_TRUE(delivered.contains(QLatin1String("hello"), Qt::CaseInsensitive)) << delivered.toStdString();
    runTask(coordinator.stop());
}
