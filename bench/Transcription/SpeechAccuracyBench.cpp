// The words, not the time: word error rates of the trained test model
// (tests/fixtures/speech-model) through the project's own engines, on
// espeak-ng speech of sentences the model never trained on, in voices it
// trained on and in one it never heard.
//
//   build/bench/Transcription/bench_speech_accuracy [--benchmark_filter=...]
//
// - HeldOut_BatchEngine: 60 sentences, each in a trained voice and in the
//   unheard one (120 files), through the batch engine's default decoding and
//   its default chunked worker split. HeldOut_WhisperCli: whisper.cpp's own
//   command-line transcriber on the same files and model (built with
//   bench/Transcription/build-whisper-cli.sh), for comparison.
// - TenMinutes_Chunked / TenMinutes_OnePass: ten minutes of held-out
//   sentences with pauses, cut at pauses onto parallel workers (the default)
//   and decoded window after window in one pass; chunk boundaries must not
//   cut or repeat words.
// - Streaming_RealTime: the live engine (rolling windows, the settings live
//   transcription runs with) on two minutes of that speech played at real
//   time. On a machine with no cores to spare its passes fall behind real
//   time and the rate rises with the load: note `uptime` beside the figure.
// Counters: wer_pct (and per voice group), ref_words; the time is secondary.

#include "Platform/Speech/FileSpeechAudioSource.h"
#include "Platform/Speech/SpeechFileTranscriber.h"
#include "Platform/Speech/SpeechPipeline.h"
#include "Platform/Speech/SpeechStreamTranscriber.h"
#include "Transcription/OnDevice/LocalWhisperStreamingEngine.h"
#include "Transcription/OnDevice/LocalWhisperTranscriptionEngine.h"
#include "support/RunTask.h"
#include "support/TrainedSpeechModel.h"
#include "support/WordErrorRate.h"

#include <benchmark/benchmark.h>

#include <QCoroTimer>

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>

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
    QString twoMinutes;
    QString twoMinutesText;
    bool ok = false;
};

Inputs &inputs()
{
    static Inputs in = [] {
        Inputs i;
        const QList<HeldOutUtterance> all = heldOutUtterances();
        if (all.size() < 240)
            return i;
        // Sentences 0-59, each in its trained voice (rows 0-59) and in the unheard one (rows 120-179).
        for (int row = 0; row < 60; ++row)
            for (const int r : {row, row + 120}) {
                const QString path = i.dir.filePath(QStringLiteral("heldout-%1.wav").arg(r));
                if (!speakToWav(all[r].text, path, all[r].voice, 16000))
                    return i;
                i.files.append(all[r]);
                i.paths.append(path);
            }
        // Ten minutes: every held-out row, pauses of 1, 2 and 3 s in turn, until 600 s.
        QList<HeldOutUtterance> recording;
        QStringList said;
        double seconds = 0;
        for (int round = 0; seconds < 600; ++round)
            for (const HeldOutUtterance &u : all) {
                recording.append(u);
                said.append(u.text);
                seconds += 0.35 * double(u.text.split(QLatin1Char(' ')).size()) + 2.0;
                if (seconds >= 600)
                    break;
            }
        i.tenMinutes = i.dir.filePath(QStringLiteral("ten-minutes.wav"));
        i.tenMinutesText = said.join(QLatin1Char(' '));
        const qsizetype firstTwoMinutes = recording.size() / 5;
        i.twoMinutes = i.dir.filePath(QStringLiteral("two-minutes.wav"));
        i.twoMinutesText = said.mid(0, firstTwoMinutes).join(QLatin1Char(' '));
        i.ok = speakUtterancesToWav(recording, i.tenMinutes, 2.0)
            && speakUtterancesToWav(recording.mid(0, firstTwoMinutes), i.twoMinutes, 2.0);
        return i;
    }();
    return in;
}

QString textOf(const QList<SpeechResult> &results)
{
    QStringList parts;
    for (const auto &result : results)
        for (const auto &segment : result.segments)
            parts << segment.text;
    return parts.join(QLatin1Char(' '));
}

std::shared_ptr<SpeechPipeline> pipeline(bool chunking)
{
    SpeechPipelineConfig config;
    config.modelFile = trainedSpeechModelFile();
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
    WordErrorRate total, unheard, trained;
    for (auto _ : state) {
        total = unheard = trained = {};
        for (qsizetype f = 0; f < in.paths.size(); ++f) {
            const QString heard = textOf(SpeechFileTranscriber::transcribe(*engine, in.paths[f], options));
            const WordErrorRate wer = WordErrorRate::of(in.files[f].text, heard);
            total += wer;
            (in.files[f].voice.name == kHeldOutVoice ? unheard : trained) += wer;
            if (wer.errors() > 0)
                std::fprintf(stderr, "  [%s] %s\n", qPrintable(in.files[f].voice.name),
                             qPrintable(WordErrorRate::alignment(in.files[f].text, heard)));
        }
    }
    report(state, total, "held-out sentences, batch engine");
    state.counters["wer_unheard_voice_pct"] = 100.0 * unheard.rate();
    state.counters["wer_trained_voices_pct"] = 100.0 * trained.rate();
}

// whisper-cli's transcript without its "[00:00:00.000 --> 00:00:01.200]" stamps,
// one segment a line. It is asked for the stamps because decoding without them
// (-nt) is not what the engine does, and not what the model learned.
QString withoutStamps(const QString &stamped)
{
    QStringList text;
    for (const QString &line : stamped.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const qsizetype close = line.indexOf(QLatin1Char(']'));
        text << (line.startsWith(QLatin1Char('[')) && close > 0 ? line.mid(close + 1) : line);
    }
    return text.join(QLatin1Char(' '));
}

void BM_HeldOut_WhisperCli(benchmark::State &state)
{
    auto &in = inputs();
    if (!in.ok)
        return state.SkipWithError("inputs could not be made");
    const QString configured = qEnvironmentVariable("CORVANE_WHISPER_CLI");
    const QString program = configured.isEmpty() ? QStringLiteral(CORVANE_BENCH_REFERENCE_WHISPER_CLI) : configured;
    if (!QFileInfo(program).isExecutable())
        return state.SkipWithError("whisper-cli is not built: run bench/Transcription/build-whisper-cli.sh");
    WordErrorRate total;
    for (auto _ : state) {
        total = {};
        for (qsizetype f = 0; f < in.paths.size(); ++f) {
            QProcess tool;
            // The engine's decoding: greedy, five candidates on fallback, no carried
            // context, with stamps.
            tool.start(program, {QStringLiteral("-m"), trainedSpeechModelFile(), QStringLiteral("-f"), in.paths[f],
                                 QStringLiteral("-l"), QStringLiteral("en"), QStringLiteral("-bs"), QStringLiteral("1"),
                                 QStringLiteral("-bo"), QStringLiteral("5"), QStringLiteral("-mc"), QStringLiteral("0"),
                                 QStringLiteral("-t"), QStringLiteral("4")});
            if (!tool.waitForFinished(600000) || tool.exitCode() != 0)
                return state.SkipWithError("whisper-cli failed");
            total += WordErrorRate::of(in.files[f].text, withoutStamps(QString::fromUtf8(tool.readAllStandardOutput())));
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
        wer = WordErrorRate::of(in.tenMinutesText, textOf(SpeechFileTranscriber::transcribe(*engine, in.tenMinutes, options)));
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

void BM_Streaming_RealTime(benchmark::State &state)
{
    auto &in = inputs();
    if (!in.ok)
        return state.SkipWithError("inputs could not be made");
    SpeechPipelineConfig config;
    config.modelFile = trainedSpeechModelFile();
    const auto engine = SpeechPipeline::loadBlocking(config);
    WordErrorRate wer;
    for (auto _ : state) {
        auto source = std::make_shared<FileSpeechAudioSource>(in.twoMinutes, 1.0);
        SpeechStreamTranscriber stream(engine, source,
                                       LocalWhisperStreamingEngine::decodingOptions(QStringLiteral("en")),
                                       LocalWhisperStreamingEngine::streamSettings(), {});
        // Plays the file at real time, then gives the last words time to settle before stopping.
        const double seconds = double(QFileInfo(in.twoMinutes).size() - 44) / (2.0 * 16000.0);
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
        wer = WordErrorRate::of(in.twoMinutesText, parts.join(QLatin1Char(' ')));
        std::fprintf(stderr, "  %s\n", qPrintable(WordErrorRate::alignment(in.twoMinutesText, parts.join(QLatin1Char(' ')))));
    }
    report(state, wer, "two minutes, live engine at real time");
}

} // namespace

BENCHMARK(BM_HeldOut_BatchEngine)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_HeldOut_WhisperCli)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_TenMinutes_Chunked)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_TenMinutes_OnePass)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_Streaming_RealTime)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
