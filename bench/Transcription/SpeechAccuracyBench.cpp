// The words, not the time: word error rates of the real tiny English model
// (openai/whisper-tiny.en, converted; tests/support/SpeechTestModel.h)
// through the project's own engines, on held-out sentences and readings
// spoken by piper voices.
//
//   eval "$(scripts/fetch-test-models.sh)"
//   build/bench/Transcription/bench_speech_accuracy [--benchmark_filter=...]
//
// - HeldOut_BatchEngine: every held-out sentence in both voices (one file
//   each) through the batch engine's default decoding and its default
//   chunked worker split. HeldOut_WhisperCli: whisper.cpp's own
//   command-line transcriber (built with the tests from the engine's copy of
//   the library) on the same files, model and settings, for comparison.
// - TenMinutes_Chunked / TenMinutes_OnePass: the ten-minute reading, cut at
//   pauses onto parallel workers (the default) and decoded window after
//   window in one pass; chunk boundaries must not cut or repeat words.
// - Streaming_RealTime: the live engine (rolling windows, the settings live
//   transcription runs with) on the three-minute reading played at real
//   time. On a machine with no cores to spare its passes fall behind real
//   time and the rate rises with the load: note `uptime` beside the figure.
// - TenMinutes_DefaultSplit_vs_WhisperCli: the time beside the words. The
//   ten-minute reading through the default split against whisper-cli at its
//   fastest thread count on this machine (found first, one run per count),
//   in turn so that both see the same load; the ratios pair by pair and the
//   word error rate of both. TenMinutes_OnePass_vs_WhisperCli: the same work
//   on both sides, one pass window after window on the tool's default
//   thread count, each window conditioned on the text before it. Both sides load the model every run. Run it off the CPUs
//   kept for other timing (`taskset -c 2-14 ...`): the cores it is given are
//   the cores both sides get.
// Counters: wer_pct (and per voice), ref_words; the time is secondary.

#include "Platform/Speech/FileSpeechAudioSource.h"
#include "Platform/Speech/SpeechFileTranscriber.h"
#include "Platform/Speech/SpeechPipeline.h"
#include "Platform/Speech/SpeechStreamTranscriber.h"
#include "Platform/Speech/SpeechWorkSplit.h"
#include "Transcription/OnDevice/LocalWhisperStreamingEngine.h"
#include "Transcription/OnDevice/LocalWhisperTranscriptionEngine.h"
#include "support/RunTask.h"
#include "support/SpeechResultText.h"
#include "support/SpeechTestModel.h"
#include "support/WhisperCli.h"
#include "support/WordErrorRate.h"

#include "BenchOptions.h"
#include "PairedRuns.h"

#include <benchmark/benchmark.h>

#include <QCoroTimer>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

struct Inputs
{
    QTemporaryDir dir;
    QList<HeldOutUtterance> files; // one WAV each, paths in `paths`
    QStringList paths;
    QString tenMinutes;
    QString tenMinutesText;
    QString threeMinutes;
    QString threeMinutesText;
    bool ok = false;
};

Inputs &inputs()
{
    static Inputs in = [] {
        Inputs i;
        const QList<HeldOutUtterance> all = heldOutSpeech();
        QList<std::pair<QString, SpokenVoice>> texts;
        for (const HeldOutUtterance &u : all)
            texts.append({u.text, u.voice});
        if (all.isEmpty() || !prepareSpeech(texts))
            return i;
        for (qsizetype row = 0; row < all.size(); ++row) {
            const QString path = i.dir.filePath(QStringLiteral("heldout-%1.wav").arg(row));
            if (!speakToWav(all[row].text, path, all[row].voice, SpeechPipeline::sampleRate))
                return i;
            i.files.append(all[row]);
            i.paths.append(path);
        }
        i.tenMinutes = i.dir.filePath(QStringLiteral("ten-minutes.wav"));
        i.tenMinutesText = readingText(Reading::TenMinutes);
        i.threeMinutes = i.dir.filePath(QStringLiteral("three-minutes.wav"));
        i.threeMinutesText = readingText(Reading::ThreeMinutes);
        i.ok = speakUtterancesToWav(readingUtterances(Reading::TenMinutes), i.tenMinutes, kReadingPauseSeconds)
            && speakUtterancesToWav(readingUtterances(Reading::ThreeMinutes), i.threeMinutes, kReadingPauseSeconds);
        return i;
    }();
    return in;
}

std::shared_ptr<SpeechPipeline> pipeline(bool chunking)
{
    SpeechPipelineConfig config;
    config.modelFile = speechTestModelFile();
    config.voiceActivityChunking = chunking;
    return SpeechPipeline::loadBlocking(config);
}

void report(benchmark::State &state, const WordErrorRate &wer, const char *what)
{
    state.counters["wer_pct"] = 100.0 * wer.rate();
    state.counters["ref_words"] = wer.referenceWords;
    std::fprintf(stderr, "%s: %s\n", what, qPrintable(wer.summary()));
}

void BM_HeldOut_BatchEngine(benchmark::State &state)
{
    auto &in = inputs();
    if (!in.ok)
        return state.SkipWithError("inputs could not be made");
    const auto engine = pipeline(true);
    const SpeechDecodingOptions options = LocalWhisperTranscriptionEngine::decodingOptions(QStringLiteral("en"), {});
    WordErrorRate total;
    std::map<QString, WordErrorRate> byVoice;
    for (auto _ : state) {
        total = {};
        byVoice.clear();
        for (qsizetype f = 0; f < in.paths.size(); ++f) {
            const QString heard = speechResultText(SpeechFileTranscriber::transcribe(*engine, in.paths[f], options));
            const WordErrorRate wer = WordErrorRate::of(in.files[f].text, heard);
            total += wer;
            byVoice[in.files[f].voice.name] += wer;
            if (wer.errors() > 0)
                std::fprintf(stderr, "  [%s] %s\n", qPrintable(in.files[f].voice.name),
                             qPrintable(WordErrorRate::alignment(in.files[f].text, heard)));
        }
    }
    report(state, total, "held-out sentences, batch engine");
    for (const auto &[voice, wer] : byVoice)
        state.counters["wer_" + voice.toStdString() + "_pct"] = 100.0 * wer.rate();
}

void BM_HeldOut_WhisperCli(benchmark::State &state)
{
    auto &in = inputs();
    if (!in.ok)
        return state.SkipWithError("inputs could not be made");
    const SpeechDecodingOptions options = LocalWhisperTranscriptionEngine::decodingOptions(QStringLiteral("en"), {});
    const auto engine = pipeline(true);
    WordErrorRate total;
    for (auto _ : state) {
        total = {};
        for (qsizetype f = 0; f < in.paths.size(); ++f) {
            const std::optional<QString> heard = whisperCliTranscript(engine->modelPath(), in.paths[f], options,
                                                                      engine->workSplit().threadsPerWorker);
            if (!heard)
                return state.SkipWithError("whisper-cli failed");
            total += WordErrorRate::of(in.files[f].text, *heard);
        }
    }
    report(state, total, "held-out sentences, whisper-cli");
}

void tenMinutes(benchmark::State &state, bool chunking)
{
    auto &in = inputs();
    if (!in.ok)
        return state.SkipWithError("inputs could not be made");
    const auto engine = pipeline(chunking);
    const SpeechDecodingOptions options = LocalWhisperTranscriptionEngine::decodingOptions(QStringLiteral("en"), {});
    WordErrorRate wer;
    for (auto _ : state)
        wer = WordErrorRate::of(in.tenMinutesText,
                                speechResultText(SpeechFileTranscriber::transcribe(*engine, in.tenMinutes, options)));
    report(state, wer, chunking ? "ten minutes, chunked" : "ten minutes, one pass");
    state.counters["workers"] = chunking ? engine->workerCount() : 1;
}

void BM_TenMinutes_Chunked(benchmark::State &state)
{
    tenMinutes(state, true);
}

void BM_TenMinutes_OnePass(benchmark::State &state)
{
    tenMinutes(state, false);
}

// Why the real model cannot be found, or nothing when it can (the helpers
// would only record a test failure, which a bench does not stop on).
std::optional<std::string> realModelMissing()
{
    const char *models = std::getenv("CORVANE_TEST_MODELS");
    if (!models || !*models)
        return "CORVANE_TEST_MODELS is not set: the real tiny.en model is needed; fetch it with "
               "`source scripts/test-models.sh; fetch_test_models` (or eval \"$(scripts/fetch-test-models.sh)\")";
    if (speechTestModelFile().isEmpty())
        return "ggml-tiny.en.bin is missing from CORVANE_TEST_MODELS: run scripts/fetch-test-models.sh";
    return std::nullopt;
}

struct TimedText
{
    double seconds = 0;
    QString text;
};

// The engine with a new pipeline (and model load) every run, as the tool
// loads the model every run.
TimedText timedEngine(const QString &audio, const SpeechPipelineConfig &config)
{
    const SpeechDecodingOptions options = LocalWhisperTranscriptionEngine::decodingOptions(QStringLiteral("en"), {});
    QElapsedTimer clock;
    clock.start();
    const auto engine = SpeechPipeline::loadBlocking(config);
    QString text = speechResultText(SpeechFileTranscriber::transcribe(*engine, audio, options));
    return {double(clock.nsecsElapsed()) / 1e9, std::move(text)};
}

std::optional<TimedText> timedCli(const QString &audio, int threads)
{
    const SpeechDecodingOptions options = LocalWhisperTranscriptionEngine::decodingOptions(QStringLiteral("en"), {});
    QElapsedTimer clock;
    clock.start();
    std::optional<QString> text = whisperCliTranscript(speechTestModelFile(), audio, options, threads);
    if (!text)
        return std::nullopt;
    return TimedText{double(clock.nsecsElapsed()) / 1e9, std::move(*text)};
}

// Both sides on the ten-minute reading in turn, three times (or
// CORVANE_BENCH_PAIRS): the time
// ratios and the word error rates of each side's last run.
void engineBesideCli(benchmark::State &state, const SpeechPipelineConfig &config, int cliThreads,
                     const QString &engineName)
{
    auto &in = inputs();
    const int pairs = Bench::pairsAsked(3);
    Bench::PairedRuns times(engineName, QStringLiteral("whisper-cli -t %1").arg(cliThreads), QStringLiteral("s"));
    WordErrorRate engineWer;
    WordErrorRate cliWer;
    for (auto _ : state) {
        for (int i = 0; i < pairs; ++i) {
            const TimedText engine = timedEngine(in.tenMinutes, config);
            const std::optional<TimedText> cli = timedCli(in.tenMinutes, cliThreads);
            if (!cli)
                return state.SkipWithError("whisper-cli failed");
            times.add(engine.seconds, cli->seconds);
            engineWer = WordErrorRate::of(in.tenMinutesText, engine.text);
            cliWer = WordErrorRate::of(in.tenMinutesText, cli->text);
        }
    }
    std::printf("load averages after: %s\n", qPrintable(Bench::loadAverages()));
    std::fflush(stdout);
    times.report(state);
    std::printf("WER %-20s %s\nWER %-20s %s\n", qPrintable(engineName), qPrintable(engineWer.summary()),
                qPrintable(QStringLiteral("whisper-cli -t %1").arg(cliThreads)), qPrintable(cliWer.summary()));
    std::fflush(stdout);
    state.counters["wer_pct"] = 100.0 * engineWer.rate();
    state.counters["cli_wer_pct"] = 100.0 * cliWer.rate();
    state.counters["cli_threads"] = cliThreads;
}

void BM_TenMinutes_DefaultSplit_vs_WhisperCli(benchmark::State &state)
{
    if (const auto missing = realModelMissing())
        return state.SkipWithError(missing->c_str());
    if (!inputs().ok)
        return state.SkipWithError("inputs could not be made");
    const int cores = QThread::idealThreadCount();
    std::printf("== %d cores, load averages %s\n", cores, qPrintable(Bench::loadAverages()));
    std::vector<int> counts;
    for (int threads : {2, 4, 6, 8, 12, cores}) {
        if (threads <= cores && std::find(counts.begin(), counts.end(), threads) == counts.end())
            counts.push_back(threads);
    }
    int fastest = counts.back();
    double best = 0;
    for (int threads : counts) {
        const auto run = timedCli(inputs().tenMinutes, threads);
        if (!run)
            return state.SkipWithError("whisper-cli failed");
        std::printf("whisper-cli -t %d: %.2f s\n", threads, run->seconds);
        if (best == 0 || run->seconds < best) {
            best = run->seconds;
            fastest = threads;
        }
    }
    const SpeechWorkSplit split = SpeechWorkSplit::forCores(cores);
    std::printf("default split %d workers x %d threads; the tool's fastest: -t %d\n", split.workers,
                split.threadsPerWorker, fastest);
    SpeechPipelineConfig config;
    config.modelFile = speechTestModelFile();
    engineBesideCli(state, config, fastest, QStringLiteral("engine, default split"));
    state.counters["workers"] = split.workers;
    state.counters["threads"] = split.threadsPerWorker;
}

void BM_TenMinutes_OnePass_vs_WhisperCli(benchmark::State &state)
{
    if (const auto missing = realModelMissing())
        return state.SkipWithError(missing->c_str());
    if (!inputs().ok)
        return state.SkipWithError("inputs could not be made");
    // The tool's own default thread count.
    const int threads = std::min(4, QThread::idealThreadCount());
    std::printf("== one pass on %d threads, load averages %s\n", threads, qPrintable(Bench::loadAverages()));
    SpeechPipelineConfig config;
    config.modelFile = speechTestModelFile();
    config.voiceActivityChunking = false;
    config.threadCount = threads;
    config.workerCount = 1;
    engineBesideCli(state, config, threads, QStringLiteral("engine, one pass"));
}

void BM_Streaming_RealTime(benchmark::State &state)
{
    auto &in = inputs();
    if (!in.ok)
        return state.SkipWithError("inputs could not be made");
    SpeechPipelineConfig config;
    config.modelFile = speechTestModelFile();
    const auto engine = SpeechPipeline::loadBlocking(config);
    WordErrorRate wer;
    for (auto _ : state) {
        auto source = std::make_shared<FileSpeechAudioSource>(in.threeMinutes, 1.0);
        SpeechStreamTranscriber stream(engine, source,
                                       LocalWhisperStreamingEngine::decodingOptions(QStringLiteral("en")),
                                       LocalWhisperStreamingEngine::streamSettings(), {});
        // Plays the file at real time, then gives the last words time to settle before stopping.
        const double seconds = double(QFileInfo(in.threeMinutes).size() - 44) / (2.0 * 16000.0);
        const bool stopped = runTask(
            [](SpeechStreamTranscriber &s, double playSeconds) -> QCoro::Task<bool> {
                auto running = s.start();
                co_await QCoro::sleepFor(std::chrono::milliseconds(qint64((playSeconds + 8.0) * 1000)));
                co_await s.stop();
                co_await std::move(running);
                co_return true;
            }(stream, seconds),
            std::chrono::minutes(10));
        if (!stopped)
            return state.SkipWithError("the live engine did not stop");
        QStringList parts;
        const SpeechStreamState result = stream.state();
        for (const auto &segment : result.confirmed + result.unconfirmed)
            parts << segment.text;
        wer = WordErrorRate::of(in.threeMinutesText, parts.join(QLatin1Char(' ')));
        std::fprintf(stderr, "  %s\n", qPrintable(WordErrorRate::alignment(in.threeMinutesText, parts.join(QLatin1Char(' ')))));
    }
    report(state, wer, "three minutes, live engine at real time");
}

} // namespace

BENCHMARK(BM_HeldOut_BatchEngine)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_HeldOut_WhisperCli)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_TenMinutes_Chunked)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_TenMinutes_OnePass)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_TenMinutes_DefaultSplit_vs_WhisperCli)
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK(BM_TenMinutes_OnePass_vs_WhisperCli)
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK(BM_Streaming_RealTime)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
