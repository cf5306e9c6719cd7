// File transcription through the on-device engine (audio decoding and
// resampling, model load, recognition, events) against whisper.cpp's own
// command-line transcriber on the same model, file and thread count.
//
//   bench_transcription [--benchmark_filter=...]
//
// The model has the real "tiny" dimensions with random weights (no weights
// can be downloaded here); both sides run the same decoding work on it.

#include "Platform/Speech/SpeechPipeline.h"
#include "Transcription/OnDevice/LocalWhisperTranscriptionEngine.h"
#include "support/WhisperTestModel.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

using namespace Corvane;

namespace {

constexpr int kThreads = 4;

struct Inputs {
    QTemporaryDir dir;
    QString modelFolder;
    QString modelFile;
    QString audio;  // 60 s, 16 kHz mono WAV
    bool ok = false;
};

bool run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(600000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(program), process.readAllStandardError().constData());
        return false;
    }
    return true;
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
        const QString speech = i.dir.filePath(QStringLiteral("speech.wav"));
        i.audio = i.dir.filePath(QStringLiteral("minute.wav"));
        i.ok = Testing::writeWhisperTestModel(i.modelFile, tiny)
            && run(QStringLiteral("espeak-ng"),
                   {QStringLiteral("-w"), speech,
                    QStringLiteral("Good morning everyone, thanks for joining the weekly planning meeting. Today we go "
                                   "over the budget, the hiring plan and the launch date of the new product.")})
            // Speech repeated and cut to exactly one minute.
            && run(QStringLiteral("sox"), {speech, QStringLiteral("-r"), QStringLiteral("16000"), QStringLiteral("-c"),
                                           QStringLiteral("1"), QStringLiteral("-b"), QStringLiteral("16"), i.audio,
                                           QStringLiteral("repeat"), QStringLiteral("10"), QStringLiteral("trim"),
                                           QStringLiteral("0"), QStringLiteral("60")});
        return i;
    }();
    return in;
}

void BM_OnDeviceEngine(benchmark::State &state)
{
    auto &in = inputs();
    if (!in.ok) {
        state.SkipWithError("inputs could not be made");
        return;
    }
    for (auto _ : state) {
        // A new engine each time: the model is loaded in every run, as the
        // command-line tool does.
        SpeechPipelineConfig config = SpeechPipelineConfig::forModelFolder(in.modelFolder);
        config.threadCount = kThreads;
        LocalWhisperTranscriptionEngine engine(QUrl::fromLocalFile(in.modelFolder), QStringLiteral("tiny.en"),
                                               std::nullopt, config);
        auto stream = engine.transcribe(QUrl::fromLocalFile(in.audio), QStringLiteral("en"));
        while (!stream.isFinished())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        benchmark::DoNotOptimize(stream.bufferedCount());
    }
}

void BM_WhisperCli(benchmark::State &state)
{
    auto &in = inputs();
    if (!in.ok) {
        state.SkipWithError("inputs could not be made");
        return;
    }
    // The engine's decoding settings: greedy with five candidates on
    // fallback, no beam search, same thresholds (the tool's defaults).
    const QStringList arguments = {QStringLiteral("-m"), in.modelFile, QStringLiteral("-f"), in.audio,
                                   QStringLiteral("-t"), QString::number(kThreads), QStringLiteral("-l"),
                                   QStringLiteral("en"), QStringLiteral("-bs"), QStringLiteral("1"),
                                   QStringLiteral("-bo"), QStringLiteral("5"), QStringLiteral("-np")};
    for (auto _ : state) {
        if (!run(QStringLiteral(CORVANE_BENCH_WHISPER_CLI), arguments)) {
            state.SkipWithError("whisper-cli failed");
            return;
        }
    }
}

BENCHMARK(BM_OnDeviceEngine)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_WhisperCli)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

} // namespace
