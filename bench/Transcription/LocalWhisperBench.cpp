// File transcription through the on-device engine (audio decoding and
// resampling, model load, recognition, events) against whisper.cpp's own
// command-line transcriber built the way that project builds by default
// (bench/Transcription/build-whisper-cli.sh), on the same model, file and
// thread count.
//
//   bench/Transcription/build-whisper-cli.sh        # once
//   build/bench/Transcription/bench_transcription [--benchmark_filter=...]
//
// The program is found at build/whisper-cli-reference/bin/whisper-cli, or
// wherever CORVANE_WHISPER_CLI points.
//
// The same race on the real tiny.en model, with the word error rate of both
// sides: bench_speech_accuracy's TenMinutes_DefaultSplit_vs_WhisperCli and
// TenMinutes_OnePass_vs_WhisperCli.
//
// Here the model has the real "tiny" dimensions with random weights and a
// decoder whose logits are constant, so every
// 30-second window decodes the same four tokens on both sides: the tool
// cannot turn its blank suppression off, and a random decoder would make the
// two sides decode different amounts of text. Each run reports its pass
// counts beside the time: encoder passes for both sides, and the tool's own
// decoder pass counts; equal windows with equal tokens mean equal work.
//
// Two files: five minutes of continuous speech (the engine in one plain
// pass, window after window, as the tool works, and as it runs by default,
// cut into chunks on parallel workers), and ten minutes of speech with
// pauses (the engine cutting at pauses and decoding chunks on parallel
// workers). Splits are given as workers × threads; 0 × 0 is the default
// split for the cores present (SpeechWorkSplit), which the counters show.
// Run the program under `taskset -c 0,1` to see the split of a two-core
// machine (the tool then gets the same two cores).
//
// BM_DefaultSplit_vs_WhisperCli_TenMinutesWithPauses holds itself to eight
// cores, then to two, of however many the machine has, and there takes
// turns between the engine's default split for those cores and the tool at
// its fastest thread count on them (and at the split's thread budget), and
// prints the ratios pair by pair (median, min–max, n) with the load: the
// figures to quote on a shared machine.

#include "Platform/Speech/SpeechPipeline.h"
#include "Platform/Speech/SpeechWorkSplit.h"
#include "Transcription/OnDevice/LocalWhisperTranscriptionEngine.h"
#include "support/RunTask.h"
#include "support/WhisperTestModel.h"

#include "CpuRestriction.h"
#include "PairedRuns.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <optional>

using namespace Corvane;

namespace {

// The tool's own default thread count: 4, or fewer on a smaller machine.
int anchorThreads()
{
    return std::min(4, QThread::idealThreadCount());
}

struct Inputs
{
    QTemporaryDir dir;
    QString modelFolder;
    QString modelFile;
    QString continuous; // 5 min of speech, 16 kHz mono WAV
    QString withPauses; // 10 min: about 9 s of speech, then 5 s of silence, over and over
    bool ok = false;
};

struct ToolRun
{
    bool ok = false;
    QString errors;
};

ToolRun run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    ToolRun result;
    // waitForFinished blocks in the kernel: no spinning while the tool works.
    result.ok = process.waitForFinished(1800000) && process.exitStatus() == QProcess::NormalExit
        && process.exitCode() == 0;
    result.errors = QString::fromLocal8Bit(process.readAllStandardError());
    if (!result.ok)
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(program), qPrintable(result.errors));
    return result;
}

Inputs &inputs()
{
    static Inputs in = [] {
        Inputs i;
        i.modelFolder = i.dir.filePath(QStringLiteral("tiny.en"));
        i.modelFile = QDir(i.modelFolder).filePath(QStringLiteral("ggml-tiny.en.bin"));
        Testing::WhisperTestModelOptions tiny;
        tiny.audioLayers = 4;
        tiny.textLayers = 4;
        tiny.state = 384;
        tiny.heads = 6;
        tiny.textContext = 448;
        tiny.constantDecoder = true;
        tiny.constantNoSpeech = true;
        const QString speech = i.dir.filePath(QStringLiteral("speech.wav"));
        const QString paused = i.dir.filePath(QStringLiteral("paused.wav"));
        i.continuous = i.dir.filePath(QStringLiteral("five-minutes.wav"));
        i.withPauses = i.dir.filePath(QStringLiteral("ten-minutes-with-pauses.wav"));
        const auto sox = [](const QStringList &arguments) { return run(QStringLiteral("sox"), arguments).ok; };
        const QStringList mono16k = {QStringLiteral("-r"), QStringLiteral("16000"), QStringLiteral("-c"),
                                     QStringLiteral("1"),  QStringLiteral("-b"),    QStringLiteral("16")};
        i.ok = Testing::writeWhisperTestModel(i.modelFile, tiny)
            && run(QStringLiteral("espeak-ng"),
                   {QStringLiteral("-w"), speech,
                    QStringLiteral("Good morning everyone, thanks for joining the weekly planning meeting. Today we go "
                                   "over the budget, the hiring plan and the launch date of the new product.")})
                   .ok
            // Speech repeated and cut to exactly five minutes.
            && sox(QStringList{speech} + mono16k
                   + QStringList{i.continuous, QStringLiteral("repeat"), QStringLiteral("40"), QStringLiteral("trim"),
                                 QStringLiteral("0"), QStringLiteral("300")})
            // The sentence followed by five seconds of silence, repeated and
            // cut to ten minutes.
            && sox(QStringList{speech} + mono16k
                   + QStringList{paused, QStringLiteral("pad"), QStringLiteral("0"), QStringLiteral("5")})
            && sox(QStringList{paused, i.withPauses, QStringLiteral("repeat"), QStringLiteral("60"),
                               QStringLiteral("trim"), QStringLiteral("0"), QStringLiteral("600")});
        return i;
    }();
    return in;
}

QString whisperCli()
{
    const QString configured = qEnvironmentVariable("CORVANE_WHISPER_CLI");
    return configured.isEmpty() ? QStringLiteral(CORVANE_BENCH_REFERENCE_WHISPER_CLI) : configured;
}

// One engine run on `audio` (a new engine and model load, as the tool loads
// the model every run): false when it did not complete.
bool transcribeOnce(const QString &audio, int threads, int workers, bool chunking)
{
    SpeechPipelineConfig config = SpeechPipelineConfig::forModelFolder(inputs().modelFolder);
    config.threadCount = threads;
    config.workerCount = workers;
    config.voiceActivityChunking = chunking;
    LocalWhisperTranscriptionEngine engine(QUrl::fromLocalFile(inputs().modelFolder), QStringLiteral("tiny.en"),
                                           std::nullopt, config);
    auto stream = engine.transcribe(QUrl::fromLocalFile(audio), QStringLiteral("en"));
    // Waits in the event loop until the stream ends (no polling).
    return Testing::runTask(
        [](TranscriptionEventStream s) -> QCoro::Task<bool> {
            bool done = false;
            while (auto event = co_await s.next())
                done = event->kind() == TranscriptionEvent::Kind::Completed;
            co_return done;
        }(std::move(stream)),
        std::chrono::minutes(30));
}

// The tool's arguments for `audio` at `threads`: the engine's decoding
// settings (see runWhisperCli).
QStringList whisperCliArguments(const QString &audio, int threads)
{
    return {QStringLiteral("-m"),  inputs().modelFile, QStringLiteral("-f"),  audio,
            QStringLiteral("-t"),  QString::number(threads), QStringLiteral("-l"),  QStringLiteral("en"),
            QStringLiteral("-bs"), QStringLiteral("1"), QStringLiteral("-bo"), QStringLiteral("5")};
}

// Seconds of one run, or nothing when it failed.
template<typename Work>
std::optional<double> secondsOf(Work &&work)
{
    QElapsedTimer clock;
    clock.start();
    if (!work())
        return std::nullopt;
    return double(clock.nsecsElapsed()) / 1e9;
}

// The engine on `audio`, with a new engine (and model load) every run, as
// the command-line tool loads the model every run.
void runEngine(benchmark::State &state, const QString &audio, int threads, int workers, bool chunking)
{
    auto &in = inputs();
    if (!in.ok) {
        state.SkipWithError("inputs could not be made");
        return;
    }
    std::int64_t passes = 0;
    std::int64_t steps = 0;
    for (auto _ : state) {
        const std::int64_t before = SpeechPipeline::encoderPassCount();
        const std::int64_t stepsBefore = SpeechPipeline::decoderStepCount();
        SpeechPipelineConfig config = SpeechPipelineConfig::forModelFolder(in.modelFolder);
        config.threadCount = threads;
        config.workerCount = workers;
        config.voiceActivityChunking = chunking;
        LocalWhisperTranscriptionEngine engine(QUrl::fromLocalFile(in.modelFolder), QStringLiteral("tiny.en"),
                                               std::nullopt, config);
        auto stream = engine.transcribe(QUrl::fromLocalFile(audio), QStringLiteral("en"));
        // Waits in the event loop until the stream ends (no polling).
        const bool completed = Testing::runTask(
            [](TranscriptionEventStream s) -> QCoro::Task<bool> {
                bool done = false;
                while (auto event = co_await s.next())
                    done = event->kind() == TranscriptionEvent::Kind::Completed;
                co_return done;
            }(std::move(stream)),
            std::chrono::minutes(30));
        if (!completed) {
            state.SkipWithError("the engine did not complete");
            return;
        }
        passes = SpeechPipeline::encoderPassCount() - before;
        steps = SpeechPipeline::decoderStepCount() - stepsBefore;
    }
    const SpeechWorkSplit split = workers > 0 && threads > 0 ? SpeechWorkSplit{workers, threads}
                                                             : SpeechWorkSplit::forCores(QThread::idealThreadCount());
    state.counters["encode_passes"] = double(passes);
    state.counters["sample_steps"] = double(steps);
    state.counters["threads"] = chunking ? split.threadsPerWorker : threads;
    state.counters["workers"] = chunking ? split.workers : 1;
}

// whisper-cli on `audio` with the engine's decoding settings: greedy with
// five candidates on fallback, no beam search, the same thresholds (the
// tool's defaults), no text carried from one window to the next (the engine
// decodes every window without context).
void runWhisperCli(benchmark::State &state, const QString &audio)
{
    auto &in = inputs();
    if (!in.ok) {
        state.SkipWithError("inputs could not be made");
        return;
    }
    const QString program = whisperCli();
    if (!QFileInfo(program).isExecutable()) {
        state.SkipWithError("whisper-cli is not built: run bench/Transcription/build-whisper-cli.sh");
        return;
    }
    const QStringList arguments = {QStringLiteral("-m"),  in.modelFile,
                                   QStringLiteral("-f"),  audio,
                                   QStringLiteral("-t"),  QString::number(anchorThreads()),
                                   QStringLiteral("-l"),  QStringLiteral("en"),
                                   QStringLiteral("-bs"), QStringLiteral("1"),
                                   QStringLiteral("-bo"), QStringLiteral("5")};
    QString timings;
    for (auto _ : state) {
        const ToolRun result = run(program, arguments);
        if (!result.ok) {
            state.SkipWithError("whisper-cli failed");
            return;
        }
        timings = result.errors;
    }
    // The tool's closing report: "encode time = ... ms / N runs" and so on;
    // its sample runs are the engine's decoder steps.
    for (const auto &[pass, counter] : {std::pair{"encode", "encode_passes"}, std::pair{"sample", "sample_steps"},
                                        std::pair{"decode", "decode_passes"}, std::pair{"batchd", "batch_passes"},
                                        std::pair{"prompt", "prompt_passes"}}) {
        const QRegularExpression line(QStringLiteral("%1 time =.*/\\s*(\\d+) runs").arg(QLatin1String(pass)));
        const auto match = line.match(timings);
        if (match.hasMatch())
            state.counters[counter] = match.captured(1).toDouble();
    }
    state.counters["threads"] = anchorThreads();
}

void BM_Engine_FiveMinutes_OnePass(benchmark::State &state)
{
    runEngine(state, inputs().continuous, anchorThreads(), 1, false);
}

// Arguments: workers, threads per worker.
void BM_Engine_FiveMinutes_Chunked(benchmark::State &state)
{
    runEngine(state, inputs().continuous, int(state.range(1)), int(state.range(0)), true);
}

void BM_WhisperCli_FiveMinutes(benchmark::State &state)
{
    runWhisperCli(state, inputs().continuous);
}

// Arguments: workers, threads per worker.
void BM_Engine_TenMinutesWithPauses_Chunked(benchmark::State &state)
{
    runEngine(state, inputs().withPauses, int(state.range(1)), int(state.range(0)), true);
}

void BM_WhisperCli_TenMinutesWithPauses(benchmark::State &state)
{
    runWhisperCli(state, inputs().withPauses);
}


// The default split against the tool on a given number of cores (the
// process and the tool it starts are held to that many of the least busy
// CPUs, CpuRestriction), in turn (engine, tool at its fastest setting there,
// tool at the split's thread budget when that differs), so that both see the
// same load: the ratios pair by pair with median, min–max and n, and the
// load. The tool's fastest thread count on those cores is found first, one
// run each over its sensible counts (2, 4, 6, 8 and all cores, those there
// are; 1 only on two cores or fewer, where it may win, as a run of it takes
// minutes).
void BM_DefaultSplit_vs_WhisperCli_TenMinutesWithPauses(benchmark::State &state)
{
    auto &in = inputs();
    const QString program = whisperCli();
    if (!in.ok || !QFileInfo(program).isExecutable()) {
        state.SkipWithError(in.ok ? "whisper-cli is not built: run bench/Transcription/build-whisper-cli.sh"
                                  : "inputs could not be made");
        return;
    }
    const int wanted = int(state.range(0));
    const Bench::CpuRestriction restriction(wanted);
    if (!restriction.ok()) {
        state.SkipWithError("this process may not run on that many CPUs");
        return;
    }
    const int cores = QThread::idealThreadCount();
    std::printf("== on %d cores (CPUs %s; the engine sees %d), load averages %s\n", wanted,
                qPrintable(restriction.describe()), cores, qPrintable(Bench::loadAverages()));
    const auto cli = [&](int threads) {
        return secondsOf([&] { return run(program, whisperCliArguments(in.withPauses, threads)).ok; });
    };
    std::vector<int> counts;
    for (int threads : {1, 2, 4, 6, 8, cores}) {
        if (threads <= cores && (threads > 1 || cores <= 2)
            && std::find(counts.begin(), counts.end(), threads) == counts.end())
            counts.push_back(threads);
    }
    int fastest = cores;
    double best = 0;
    for (int threads : counts) {
        const auto seconds = cli(threads);
        std::printf("whisper-cli -t %d: %.2f s\n", threads, seconds.value_or(-1));
        if (seconds && (best == 0 || *seconds < best)) {
            best = *seconds;
            fastest = threads;
        }
    }
    const SpeechWorkSplit split = SpeechWorkSplit::forCores(cores);
    const int budget = split.workers * split.threadsPerWorker;
    std::printf("default split %d workers x %d threads (budget %d); the tool's fastest: -t %d\n", split.workers,
                split.threadsPerWorker, budget, fastest);
    Bench::PairedRuns fastestCli(QStringLiteral("engine"), QStringLiteral("cli -t %1").arg(fastest),
                                 QStringLiteral("s"));
    Bench::PairedRuns sameBudget(QStringLiteral("engine"), QStringLiteral("cli -t %1").arg(budget),
                                 QStringLiteral("s"));
    for (auto _ : state) {
        for (int i = 0; i < int(state.range(1)); ++i) {
            const auto engine = secondsOf([&] { return transcribeOnce(in.withPauses, 0, 0, true); });
            const auto atFastest = cli(fastest);
            const auto atBudget = fastest == budget ? atFastest : cli(budget);
            if (!engine || !atBudget || !atFastest) {
                state.SkipWithError("a run failed");
                return;
            }
            fastestCli.add(*engine, *atFastest);
            sameBudget.add(*engine, *atBudget);
        }
    }
    std::printf("-- on %d cores, against the tool's fastest setting there\n", wanted);
    std::fflush(stdout);
    fastestCli.report(state, "fastest_");
    if (fastest != budget) {
        std::printf("-- on %d cores, at the same thread budget\n", wanted);
        std::fflush(stdout);
        sameBudget.report(state, "budget_");
    }
    state.counters["cores"] = cores;
    state.counters["workers"] = split.workers;
    state.counters["threads"] = split.threadsPerWorker;
    state.counters["cli_fastest_threads"] = fastest;
}

BENCHMARK(BM_Engine_FiveMinutes_OnePass)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_WhisperCli_FiveMinutes)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_Engine_FiveMinutes_Chunked)
    ->ArgNames({"workers", "threads"})
    ->Args({0, 0})
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK(BM_Engine_TenMinutesWithPauses_Chunked)
    ->ArgNames({"workers", "threads"})
    ->Args({0, 0})
    ->Args({1, 8})
    ->Args({2, 4})
    ->Args({4, 2})
    ->Args({8, 1})
    ->Args({1, 2})
    ->Args({2, 1})
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK(BM_WhisperCli_TenMinutesWithPauses)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
// Arguments: cores, pairs. The goal's conditions: eight cores and two.
BENCHMARK(BM_DefaultSplit_vs_WhisperCli_TenMinutesWithPauses)
    ->ArgNames({"cores", "pairs"})
    ->Args({8, 3})
    ->Args({2, 3})
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();

} // namespace
