// One take through every real part: espeak-ng speech played into a
// PulseAudio virtual microphone, the microphone recorder, the on-device
// engine with the trained test model, the
// pipeline's store, the X11 paste into another process's text field, and
// the dictation history that lists the take.
// The trained test model writes the words it hears, so what arrives in the
// field is checked word by word against what was said.

#include "Corvane/Dictation/FrontmostTarget.h"
#include "Corvane/Dictation/HotkeyServiceCoordinator.h"
#include "Corvane/Screens/Dictation/DictationsViewModel.h"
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
#include "support/TrainedSpeechModel.h"
#include "support/WordErrorRate.h"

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
    if (!speechToolsAvailable(true))
        GTEST_SKIP() << "espeak-ng and sox are needed";
    CORVANE_REQUIRE_PULSE(pulse);
    const auto microphone = pulse->addMicrophone(QStringLiteral("dictation-mic"));
    ASSERT_TRUE(microphone);
    auto context = std::make_shared<PulseContext>();
    ASSERT_TRUE(context->connectToServer()) << context->errorString().toStdString();

    PipelineHarness h;
    h.defaults->setValue(RecordingSettings::inputDevice, microphone->sourceName);
    // A sentence the model never trained on, as one take says it. (One
    // sentence: the test model reads a window of several sentences poorly.)
    // Ten words that the model reads right through the microphone wherever
    // the take's lead-in puts them; one word misheard (10 %) still passes.
    // (Some sentences it reads right from a file are misread through the
    // microphone when the speech starts a tenth of a second later or
    // earlier in the take.)
    const QList<HeldOutUtterance> heldOut = heldOutUtterances();
    ASSERT_GE(heldOut.size(), 240);
    const QList<HeldOutUtterance> said{heldOut[62]};
    const QString reference = said[0].text;
    const QString speech = h.dir.filePath(QStringLiteral("speech.wav"));
    // A second of quiet after it, as a speaker stops before letting go of
    // the key: what is still on its way to the recorder when playback ends
    // is that quiet, not the last word.
    ASSERT_TRUE(speakUtterancesToWav(said, speech, 0.4, {1.0}));
    const QString models = h.dir.filePath(QStringLiteral("Models"));
    const QString folder = makeTrainedSpeechModelFolder(models);
    ASSERT_FALSE(folder.isEmpty());
    auto engine =
        std::make_shared<LocalWhisperTranscriptionEngine>(QUrl::fromLocalFile(folder), QStringLiteral("tiny.en"));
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
    EXPECT_TRUE(spinUntil([&] { return !target.text().trimmed().isEmpty(); }, 10s)) << "nothing was pasted";
    const QString delivered = target.text();
    const WordErrorRate wer = WordErrorRate::of(reference, delivered);
    std::printf("dictation %s: %s\n", qPrintable(wer.summary()), qPrintable(WordErrorRate::alignment(reference, delivered)));
    EXPECT_LE(wer.rate(), 0.10) << WordErrorRate::alignment(reference, delivered).toStdString();
    runTask(coordinator.stop());

    // The dictation history lists the take, its preview the words heard.
    DictationsViewModel history({h.context(), *h.defaults});
    ASSERT_TRUE(spinUntil([&] { return history.dictations()->count() == 1; }, 10s))
        << history.dictations()->count() << " dictations listed";
    const QString preview = history.dictations()->value(0, "preview").toString();
    EXPECT_LE(WordErrorRate::of(reference, preview).rate(), 0.10)
        << WordErrorRate::alignment(reference, preview).toStdString();
}
