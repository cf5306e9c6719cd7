// How soon the captions window shows text once someone starts speaking,
// beside the live engine's own latency on the same audio.
//
//   bench/support/with-test-services.sh build/bench/Screens/bench_captions_latency
//
// A private PulseAudio server's virtual microphone is heard by two listeners
// at once, both started and capturing before anyone speaks:
//   - the captions window's view model, as the window runs it: its resolver
//     hands it the on-device streaming engine with the trained test model
//     (tests/support/TrainedSpeechModel.h), capturing the microphone;
//   - the anchor: the same engine alone, its events read directly.
// Then a held-out sentence in a trained voice is played into the microphone.
// Both times count from the same instant: the player's start plus the silence
// before the first sound in the file. The view model's time is its first
// caption text (pending or confirmed); the anchor's is the engine's first
// event carrying text. Both decode at once, so the machine's load (and each
// other's passes) weighs on both alike.
//
// BM_CaptionsFirstText: median, min and max of both and of their ratio pair
// by pair (the target: the ratio at most 1.5), n sentences, and the load.
// Measured on a machine loaded by other builds (load 22-40 on 15 cores), two
// runs of 7 sentences: ratio median 1.00 (0.95-1.06) and 0.96 (0.72-1.37);
// the window's first text 766 ms (710-869) and 779 ms (755-2091).
#include "Corvane/Screens/LiveCaptions/LiveCaptionsWindowViewModel.h"
#include "Platform/Audio/PulseContext.h"
#include "Platform/Speech/PulseSpeechAudioSource.h"
#include "Transcription/OnDevice/LocalWhisperStreamingEngine.h"

#include "support/PulseFixture.h"
#include "support/RunTask.h"
#include "support/TempDir.h"
#include "support/TrainedSpeechModel.h"

#include "PairedRuns.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QUrl>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

constexpr int kSentences = 7;
constexpr auto kWaitForText = 30s;

bool waitFor(const std::function<bool()> &condition, std::chrono::milliseconds timeout)
{
    return QTest::qWaitFor(condition, int(timeout.count()));
}

// Milliseconds from the file's start to its first sound: the first 10 ms of a
// 16-bit mono WAV (44-byte header) whose peak passes 2 % of full scale.
std::optional<double> onsetMs(const QString &wav, int sampleRate = 16000)
{
    QFile file(wav);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    const auto *samples = reinterpret_cast<const qint16 *>(bytes.constData() + 44);
    const qsizetype count = (bytes.size() - 44) / 2;
    const qsizetype frame = sampleRate / 100;
    for (qsizetype start = 0; start + frame <= count; start += frame) {
        for (qsizetype i = start; i < start + frame; ++i) {
            if (std::abs(int(samples[i])) > 655)
                return double(start) * 1000.0 / double(sampleRate);
        }
    }
    return std::nullopt;
}

bool hasText(const TranscriptionEvent &event)
{
    if (const auto *emitted = event.as<TranscriptionEvent::SegmentEmitted>())
        return !emitted->segment.text.trimmed().isEmpty();
    if (const auto *update = event.as<TranscriptionEvent::UnconfirmedSegmentsUpdated>()) {
        for (const auto &segment : update->segments)
            if (!segment.text.trimmed().isEmpty())
                return true;
    }
    return false;
}

// Reads a run's events to their end; the clock's reading at the first one
// with text goes to `at`.
QCoro::Task<void> readFirstText(TranscriptionEventStream stream, std::shared_ptr<std::optional<qint64>> at,
                                std::shared_ptr<QElapsedTimer> clock)
{
    while (const std::optional<TranscriptionEvent> event = co_await stream.next()) {
        if (!*at && hasText(*event))
            *at = clock->elapsed();
    }
}

std::shared_ptr<LocalWhisperStreamingEngine> makeEngine(const QString &modelFolder, const QString &source,
                                                        const std::shared_ptr<PulseContext> &context)
{
    return std::make_shared<LocalWhisperStreamingEngine>(QUrl::fromLocalFile(modelFolder), QStringLiteral("tiny.en"),
                                                         std::make_shared<PulseSpeechAudioSource>(source, context));
}

void BM_CaptionsFirstText(benchmark::State &state)
{
    QString why;
    auto pulse = PulseFixture::start(&why);
    if (!pulse)
        return state.SkipWithError(("no PulseAudio: " + why).toStdString().c_str());
    const auto microphone = pulse->addMicrophone(QStringLiteral("captions-mic"));
    auto context = std::make_shared<PulseContext>();
    if (!microphone || !context->connectToServer())
        return state.SkipWithError("no virtual microphone");
    TempDir dir;
    const QString modelFolder = makeTrainedSpeechModelFolder(dir.path() + QStringLiteral("/Models"));
    if (modelFolder.isEmpty())
        return state.SkipWithError("the trained model could not be installed");
    // Sentences in trained voices, each in a file of its own.
    const QList<HeldOutUtterance> all = heldOutUtterances();
    QStringList files;
    for (int row = 0; row < kSentences && row < all.size(); ++row) {
        const QString file = dir.filePath(QStringLiteral("sentence-%1.wav").arg(row));
        if (!speakUtterancesToWav({all[row]}, file, 1.0))
            return state.SkipWithError("espeak-ng could not speak");
        files << file;
    }

    Bench::PairedRuns runs(QStringLiteral("captions window"), QStringLiteral("engine alone"), QStringLiteral("ms"));
    for (auto _ : state) {
        for (const QString &file : files) {
            const std::optional<double> onset = onsetMs(file);
            if (!onset)
                return state.SkipWithError("a sentence file holds no sound");
            auto clock = std::make_shared<QElapsedTimer>();
            std::optional<qint64> shownAt;

            auto captionsEngine = makeEngine(modelFolder, microphone->sourceName, context);
            LiveCaptionsWindowViewModel viewModel(
                StreamingEngineSelection::real(captionsEngine, QStringLiteral("tiny.en")),
                [captionsEngine]() -> QCoro::Task<StreamingEngineSelection> {
                    co_return StreamingEngineSelection::real(captionsEngine, QStringLiteral("tiny.en"));
                },
                {});
            QObject::connect(&viewModel, &LiveCaptionsWindowViewModel::sessionChanged, [&] {
                if (!shownAt && clock->isValid() && !viewModel.latestLine().trimmed().isEmpty())
                    shownAt = clock->elapsed();
            });
            auto anchorEngine = makeEngine(modelFolder, microphone->sourceName, context);
            auto anchorAt = std::make_shared<std::optional<qint64>>();
            auto reading = readFirstText(anchorEngine->startStreaming(std::nullopt), anchorAt, clock);
            viewModel.start();
            if (!waitFor([&] { return pulse->recordingStreams(microphone->sourceName, QStringLiteral("Corvane")) == 2; },
                         60s))
                return state.SkipWithError("the two listeners did not open the microphone");

            clock->start();
            auto player = pulse->play(file, microphone->feedSinkName);
            const bool heard = waitFor([&] { return shownAt && *anchorAt; }, kWaitForText);
            if (player)
                player->waitForFinished(30000);
            runTask(viewModel.stopAsync(), 60s);
            runTask(anchorEngine->stop(), 60s);
            runTask(std::move(reading), 60s);
            if (!heard)
                return state.SkipWithError("no caption text within 30 s");
            runs.add(double(*shownAt) - *onset, double(**anchorAt) - *onset);
        }
    }
    runs.report(state);
}
BENCHMARK(BM_CaptionsFirstText)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

} // namespace
