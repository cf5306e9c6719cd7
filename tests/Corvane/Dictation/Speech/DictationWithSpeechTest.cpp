// One take through every real part: a piper voice played into a PulseAudio
// virtual microphone, the microphone recorder, the on-device engine with
// the real tiny model, the pipeline's store, the X11 paste into another
// process's text field, and the dictation history that lists the take.
// What arrives in the field is checked by word error rate against what was
// said, beside the batch engine's reading of the same file.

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
#include "Platform/Speech/SpeechFileTranscriber.h"
#include "Platform/Speech/SpeechPipeline.h"
#include "Transcription/OnDevice/LocalWhisperTranscriptionEngine.h"
#include "support/PulseFixture.h"
#include "support/RunTask.h"
#include "support/SpeechFixture.h"
#include "support/TextTargetWindow.h"
#include "support/HeldOutSpeech.h"
#include "support/SpeechResultText.h"
#include "support/SpeechTestModel.h"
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

// What the batch engine writes for the file itself: the take is the same
// speech through the audio server, so it may differ by a word or two from
// this, not by a sentence.
WordErrorRate batchReadingOf(const QString &reference, const QString &file)
{
    SpeechPipelineConfig config;
    config.modelFile = speechTestModelFile();
    if (config.modelFile.isEmpty())
        return WordErrorRate::of(reference, {});
    const auto pipeline = SpeechPipeline::loadBlocking(config);
    return WordErrorRate::of(reference, speechResultText(SpeechFileTranscriber::transcribe(
                                            *pipeline, file, LocalWhisperTranscriptionEngine::decodingOptions(
                                                                 QStringLiteral("en"), {}))));
}

} // namespace

TEST(DictationWithSpeech, ASpokenTakeIsTranscribedStoredAndTypedIntoTheTarget)
{
    if (!X11Display::isDisplayAvailable())
        GTEST_SKIP() << "no desktop session on the display";
    if (!speechToolsAvailable(true))
        GTEST_SKIP() << "sox is needed";
    CORVANE_REQUIRE_PULSE(pulse);
    const auto microphone = pulse->addMicrophone(QStringLiteral("dictation-mic"));
    ASSERT_TRUE(microphone);
    auto context = std::make_shared<PulseContext>();
    ASSERT_TRUE(context->connectToServer()) << context->errorString().toStdString();

    PipelineHarness h;
    h.defaults->setValue(RecordingSettings::inputDevice, microphone->sourceName);
    // A held-out sentence, as one take says it.
    const HeldOutUtterance sentence = heldOutSpeech().value(62);
    ASSERT_FALSE(sentence.text.isEmpty());
    const QList<HeldOutUtterance> said{sentence};
    const QString reference = sentence.text;
    const QString speech = h.dir.filePath(QStringLiteral("speech.wav"));
    // A second of quiet after it, as a speaker stops before letting go of
    // the key: what is still on its way to the recorder when playback ends
    // is that quiet, not the last word.
    ASSERT_TRUE(speakUtterancesToWav(said, speech, 0.4, {1.0}));
    const WordErrorRate batch = batchReadingOf(reference, speech);
    const double limit = batch.rate() + 2.0 / std::max(1, batch.referenceWords) + 0.02;
    const QString models = h.dir.filePath(QStringLiteral("Models"));
    const QString folder = makeSpeechTestModelFolder(models);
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
    std::printf("dictation %s, batch %s: %s\n", qPrintable(wer.summary()), qPrintable(batch.summary()),
                qPrintable(WordErrorRate::alignment(reference, delivered)));
    EXPECT_LE(wer.rate(), limit) << WordErrorRate::alignment(reference, delivered).toStdString();
    runTask(coordinator.stop());

    // The dictation history lists the take, its preview the words heard.
    DictationsViewModel history({h.context(), *h.defaults});
    ASSERT_TRUE(spinUntil([&] { return history.dictations()->count() == 1; }, 10s))
        << history.dictations()->count() << " dictations listed";
    const QString preview = history.dictations()->value(0, "preview").toString();
    EXPECT_LE(WordErrorRate::of(reference, preview).rate(), limit)
        << WordErrorRate::alignment(reference, preview).toStdString();
}
