// How soon the captions window shows text once someone starts speaking,
// beside the live engine's own latency on the same audio; and how soon the
// live engine confirms a phrase once it has been said, in what lines and
// how well, beside the batch engine on the same speech. Both with the tiny
// Whisper model (tests/support/SpeechTestModel.h; scripts/fetch-test-models.sh
// says where it is).
//
//   eval "$(scripts/fetch-test-models.sh)"
//   bench/support/with-test-services.sh build/bench/Screens/bench_captions_latency
//
// A private PulseAudio server's virtual microphone is heard by two listeners
// at once, both started and capturing before anyone speaks:
//   - the captions window's view model, as the window runs it: its resolver
//     hands it the on-device streaming engine with the tiny model,
//     capturing the microphone;
//   - the anchor: the same engine alone, its events read directly.
// Then a held-out sentence is played into the microphone.
// Both times count from the same instant: the player's start plus the silence
// before the first sound in the file. The view model's time is its first
// caption text (pending or confirmed); the anchor's is the engine's first
// event carrying text. Both decode at once, so the machine's load (and each
// other's passes) weighs on both alike.
//
// BM_CaptionsFirstText: median, min and max of both and of their ratio pair
// by pair (the target: the ratio at most 1.5), n sentences, and the load.
//
// BM_LivePhrases: nine held-out sentences 1.2 s apart played at real time
// into the live engine as the captions run it (its settings, a paced file
// source). Counters: live and batch word error rates on the same file and
// their ratio (the target: at most 1.5), lines and words a line, and the
// time from the end of each sentence to the confirmation of its last line,
// median and max (the target: at most 1.5 s). The words hold whatever the
// load: 1.8 % live beside 1.8 % batch (114 words, 9 lines of 12.8 words)
// with the machine at load 47-51 on 15 cores. The time does not: at that
// load passes took 2-4 s, the engine fell behind and lines came 33 s late;
// at load 27-41 espeak-ng sentences were confirmed 1.3 s after they ended
// on average, 2.0 s at worst (0.9-1.2 s passes).
#include "Corvane/Screens/LiveCaptions/LiveCaptionsWindowViewModel.h"
#include "Platform/Audio/PulseContext.h"
#include "Platform/Speech/PulseSpeechAudioSource.h"
#include "Transcription/OnDevice/LocalWhisperStreamingEngine.h"

#include "support/PulseFixture.h"
#include "support/RunTask.h"
#include "support/TempDir.h"
#include "Platform/Speech/FileSpeechAudioSource.h"
#include "Platform/Speech/SpeechFileTranscriber.h"
#include "Platform/Speech/SpeechStreamTranscriber.h"
#include "Transcription/OnDevice/LocalWhisperTranscriptionEngine.h"
#include "support/HeldOutSpeech.h"
#include "support/SpeechResultText.h"
#include "support/SpeechTestModel.h"
#include "support/WordErrorRate.h"

#include "PairedRuns.h"

#include <QCoroTask>
#include <QCoroTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QUrl>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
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
    const QString modelFolder = makeSpeechTestModelFolder(dir.path() + QStringLiteral("/Models"));
    if (modelFolder.isEmpty())
        return state.SkipWithError("the speech test model is missing: run scripts/fetch-test-models.sh");
    // Sentences, each in a file of its own.
    const QList<HeldOutUtterance> all = heldOutSpeech();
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

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void BM_LivePhrases(benchmark::State &state)
{
    const QString model = speechTestModelFile();
    if (model.isEmpty())
        return state.SkipWithError("the speech test model is missing: run scripts/fetch-test-models.sh");
    TempDir dir;
    const QList<HeldOutUtterance> said = heldOutSpeech().mid(20, 9);
    const QString file = dir.filePath(QStringLiteral("phrases.wav"));
    const auto spans = speakUtterancesToWav(said, file, 0.6, std::vector<double>(std::size_t(said.size()), 1.2));
    if (!spans)
        return state.SkipWithError("the sentences could not be spoken");
    const QString reference = spokenText(said);
    SpeechPipelineConfig config;
    config.modelFile = model;
    const auto pipeline = SpeechPipeline::loadBlocking(config);
    const WordErrorRate batch = WordErrorRate::of(
        reference, speechResultText(SpeechFileTranscriber::transcribe(
                       *pipeline, file, LocalWhisperTranscriptionEngine::decodingOptions(QStringLiteral("en"), {}))));

    struct Confirmed
    {
        double atSeconds; // since the file began to play
        SpeechSegment segment;
    };
    for (auto _ : state) {
        std::vector<Confirmed> confirmed;
        QElapsedTimer clock;
        SpeechStreamTranscriber stream(pipeline, std::make_shared<FileSpeechAudioSource>(file, 1.0),
                                       LocalWhisperStreamingEngine::decodingOptions(QStringLiteral("en")),
                                       LocalWhisperStreamingEngine::streamSettings(),
                                       [&](const SpeechStreamState &old, const SpeechStreamState &now) {
                                           for (qsizetype i = old.confirmed.size(); i < now.confirmed.size(); ++i)
                                               confirmed.push_back({double(clock.elapsed()) / 1000.0, now.confirmed[i]});
                                       });
        const double seconds = double(QFileInfo(file).size() - 44) / (2.0 * 16000.0);
        clock.start();
        runTask(
            [](SpeechStreamTranscriber &s, double playSeconds) -> QCoro::Task<void> {
                auto running = s.start();
                co_await QCoro::sleepFor(std::chrono::milliseconds(qint64((playSeconds + 3.0) * 1000)));
                co_await s.stop();
                co_await std::move(running);
            }(stream, seconds),
            std::chrono::minutes(5));

        QStringList lines;
        for (const Confirmed &c : confirmed)
            lines << c.segment.text.trimmed();
        const QString live = lines.join(QLatin1Char(' '));
        const WordErrorRate wer = WordErrorRate::of(reference, live);
        // A sentence's last line: the last confirmed segment whose middle lies in it.
        std::vector<double> latencies;
        for (const auto &span : *spans) {
            std::optional<double> at;
            for (const Confirmed &c : confirmed) {
                const double middle = (c.segment.startSeconds + c.segment.endSeconds) / 2;
                if (middle >= span.startSeconds - 0.3 && middle <= span.endSeconds + 0.3)
                    at = c.atSeconds;
            }
            if (at)
                latencies.push_back(*at - span.endSeconds);
        }
        state.counters["live_wer_pct"] = 100.0 * wer.rate();
        state.counters["batch_wer_pct"] = 100.0 * batch.rate();
        state.counters["wer_ratio"] = batch.rate() > 0 ? wer.rate() / batch.rate() : 0;
        state.counters["lines"] = double(confirmed.size());
        state.counters["words_a_line"] =
            double(WordErrorRate::normalisedWords(live).size()) / double(std::max<std::size_t>(1, confirmed.size()));
        state.counters["confirm_s_median"] = median(latencies);
        state.counters["confirm_s_max"] = latencies.empty() ? 0 : *std::max_element(latencies.begin(), latencies.end());
        state.counters["sentences_confirmed"] = double(latencies.size());
        std::printf("live %s, batch %s; load %s\n  %s\n", qPrintable(wer.summary()), qPrintable(batch.summary()),
                    qPrintable(Bench::loadAverages()), qPrintable(WordErrorRate::alignment(reference, live)));
    }
}
BENCHMARK(BM_LivePhrases)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

} // namespace
