// What the pipeline adds to the engines it drives.
//
//   build/bench/Pipeline/bench_pipeline [--benchmark_filter=Import]
//
// BM_EngineAlone / BM_ImportEntry: a ten-minute speech file transcribed by
// the on-device engine alone, and imported through the watched-file entry
// (engine, store, reports), with the same generated tiny-size model (fixed
// decoder work), threads and workers. The ratio of the two is the
// pipeline's overhead.
//
// BM_MeetingDownmixDiarizeStore: a ten-minute two-track meeting (two
// espeak-ng voices taking turns, one per track) through the mixed entry with
// a scripted engine that returns one segment per turn, so the time is the
// downmix, the diarization and the store. Counters: s_per_audio_min,
// peak_rss_MB.
#include "Diarization/LocalSpeakerDiarizationEngine.h"
#include "PipelineHarness.h"
#include "Platform/Speech/SpeechPipelineConfig.h"
#include "Recording/MixedRecordingMetadata.h"
#include "Transcription/OnDevice/LocalWhisperTranscriptionEngine.h"
#include "TwoVoiceRecording.h"
#include "support/RunTask.h"
#include "support/WhisperTestModel.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sys/resource.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

// Sets the meeting's length, the durations in its metadata and the divisor of s_per_audio_min. The
// speech file's length is set apart from it, by the 600 seconds passed to sox.
constexpr int kMinutes = 10;
// Turns seconds into sample positions and back; ten minutes are 9 600 000 samples per track.
constexpr int kRate = 16000;

// The files all three benches read. The directory owns them, so they last as long as this object.
// ok is set in the last step, so a failure on the way leaves it false and the benches skip.
struct Inputs
{
    QTemporaryDir dir;
    QString modelFolder;
    QString speech;      // ten minutes of one voice
    QString micTrack;    // the meeting: the low voice's turns, silence elsewhere
    QString systemTrack; // the high voice's turns
    std::vector<std::pair<double, double>> turns;
    bool ok = false;
};

// False if the program can't be started, takes longer than ten minutes or exits with a code other
// than 0.
bool run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(600000) && process.exitCode() == 0;
}

Inputs &inputs()
{
    // Built on the first call and shared by the benches for the rest of the process, so generating
    // speech and model is paid once and stays outside their timed loops.
    static Inputs in = [] {
        Inputs i;
        i.modelFolder = i.dir.filePath(QStringLiteral("tiny.en"));
        WhisperTestModelOptions tiny;
        tiny.textLayers = 4;
        tiny.state = 384;
        tiny.heads = 6;
        tiny.textContext = 448;
        tiny.constantDecoder = true;
        tiny.constantNoSpeech = false; // every window gives a segment: the store has work to do
        if (!writeWhisperTestModel(QDir(i.modelFolder).filePath(QStringLiteral("ggml-tiny.en.bin")), tiny))
            return i;
        const QString sentence = i.dir.filePath(QStringLiteral("sentence.wav"));
        i.speech = i.dir.filePath(QStringLiteral("ten-minutes.wav"));
        // One spoken sentence is repeated 80 times after its first playing and cut at 600 s. It
        // has to last at least 600 / 81, about 7.4 s, to fill the ten minutes.
        if (!run(QStringLiteral("espeak-ng"),
                 {QStringLiteral("-w"), sentence,
                  QStringLiteral("Good morning everyone, thanks for joining the weekly planning meeting. Today we go "
                                 "over the budget, the hiring plan and the launch date of the new product.")})
            || !run(QStringLiteral("sox"),
                    {sentence, QStringLiteral("-r"), QStringLiteral("16000"), QStringLiteral("-c"), QStringLiteral("1"),
                     i.speech, QStringLiteral("repeat"), QStringLiteral("80"), QStringLiteral("trim"),
                     QStringLiteral("0"), QStringLiteral("600")}))
            return i;

        SpokenConversation meeting;
        if (!speakConversation(i.dir.path(), {kLowMaleVoice, kHighFemaleVoice}, variedTurns(150), meeting))
            return i;
        const std::size_t total = std::size_t(kRate) * 60 * kMinutes;
        // Pads a short conversation with silence or cuts a long one, so that the copies below stay
        // within all three buffers, which then have equal length.
        meeting.samples.resize(total, 0.0f);
        std::vector<float> mic(total, 0.0f), system(total, 0.0f);
        // Splits the one conversation into two tracks. Turn t runs from its join time to the next
        // one, the last turn to the end: a join at 12.5 s becomes sample 200 000.
        for (std::size_t t = 0; t < meeting.joinSeconds.size(); ++t) {
            const auto from = std::size_t(meeting.joinSeconds[t] * kRate);
            // Join times are taken to ascend, so the first turn beyond ten minutes ends the loop.
            if (from >= total)
                break;
            const auto to = t + 1 < meeting.joinSeconds.size()
                ? std::min(total, std::size_t(meeting.joinSeconds[t + 1] * kRate))
                : total;
            // Voice 0 is the first voice handed to speakConversation, the low one; it goes to the
            // microphone track.
            auto &track = meeting.voiceOfTurn[t] == 0 ? mic : system;
            // Copied to the same offset it came from, so both tracks keep the meeting's clock and
            // one is silent while the other speaks.
            std::copy(meeting.samples.begin() + qsizetype(from), meeting.samples.begin() + qsizetype(to),
                      track.begin() + qsizetype(from));
            // Computed back from the clamped sample positions, so the scripted segments cover
            // exactly the samples that were copied.
            i.turns.emplace_back(double(from) / kRate, double(to) / kRate);
        }
        i.micTrack = i.dir.filePath(QStringLiteral("mic.wav"));
        i.systemTrack = i.dir.filePath(QStringLiteral("system.wav"));
        i.ok = writeSamplesAsWav(i.micTrack, mic) && writeSamplesAsWav(i.systemTrack, system);
        return i;
    }();
    return in;
}

// Both transcription benches get their engine here, with the same model, threads and workers; a
// setting changed for only one of them would spoil the ratio.
std::shared_ptr<LocalWhisperTranscriptionEngine> makeEngine(const Inputs &in)
{
    auto config = SpeechPipelineConfig::forModelFolder(in.modelFolder);
    config.threadCount = 4;
    config.workerCount = 1;
    return std::make_shared<LocalWhisperTranscriptionEngine>(QUrl::fromLocalFile(in.modelFolder),
                                                             QStringLiteral("tiny.en"), std::nullopt, config);
}

// Linux gives ru_maxrss in KiB, hence the division. The value is the peak of the whole process, so
// a bench that runs after another also reports the earlier one's peak; filter to a single bench
// for a figure of its own.
void reportMemory(benchmark::State &state)
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MB"] = double(usage.ru_maxrss) / 1024.0;
}

void BM_EngineAlone(benchmark::State &state)
{
    auto &in = inputs();
    if (!in.ok) {
        state.SkipWithError("inputs could not be made (espeak-ng or sox missing?)");
        return;
    }
    for (auto _ : state) {
        // The engine is made inside the timed loop, as in BM_ImportEntry, so its construction
        // counts on both sides of the ratio.
        auto engine = makeEngine(in);
        auto stream = engine->transcribe(QUrl::fromLocalFile(in.speech), QStringLiteral("en"));
        // The stream is handed over as a parameter, not captured: a coroutine keeps its parameters
        // in its own frame, while captures stay in the lambda object, a temporary here.
        const bool completed = runTask(
            [](TranscriptionEventStream s) -> QCoro::Task<bool> {
                bool done = false;
                // Reads on after the Completed event until the stream ends, so the time covers the
                // engine's whole run.
                while (auto event = co_await s.next())
                    done = done || event->kind() == TranscriptionEvent::Kind::Completed;
                co_return done;
            }(std::move(stream)),
            std::chrono::minutes(30));
        if (!completed)
            state.SkipWithError("the engine did not complete");
    }
    reportMemory(state);
}
BENCHMARK(BM_EngineAlone)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void BM_ImportEntry(benchmark::State &state)
{
    auto &in = inputs();
    if (!in.ok) {
        state.SkipWithError("inputs could not be made (espeak-ng or sox missing?)");
        return;
    }
    for (auto _ : state) {
        // A new harness for each iteration, so that an import doesn't meet the state of the one
        // before.
        PipelineHarness h;
        auto pipeline = h.pipeline(makeEngine(in));
        runTask(pipeline->importWatchedFile(QUrl::fromLocalFile(in.speech), std::nullopt, std::nullopt),
                std::chrono::minutes(30));
        // The outcome is read from the pipeline's status, and its description becomes the bench's
        // error text.
        if (pipeline->status().kind != PipelineStatus::Kind::completed)
            state.SkipWithError(qPrintable(describe(pipeline->status())));
    }
    reportMemory(state);
}
BENCHMARK(BM_ImportEntry)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void BM_MeetingDownmixDiarizeStore(benchmark::State &state)
{
    auto &in = inputs();
    if (!in.ok) {
        state.SkipWithError("inputs could not be made (espeak-ng or sox missing?)");
        return;
    }
    // The tracks are listed by bare file name, and the sidecar is written to the folder that holds
    // them. Each is given as 60 * 10 = 600 s long, the length both were filled to.
    const MixedRecordingMetadata metadata{
        QUuid::createUuid(),
        QDateTime::fromSecsSinceEpoch(1765620000, Qt::UTC),
        {{AudioSource::microphone, QStringLiteral("mic.wav"), 0, 60.0 * kMinutes},
         {AudioSource::systemAudio, QStringLiteral("system.wav"), 0, 60.0 * kMinutes}}};
    const QString sidecar = metadata.write(in.dir.path());
    TranscriptionSegmentList segments;
    for (const auto &[from, to] : in.turns)
        segments.append({from, to, QStringLiteral("a turn of the meeting")});
    double seconds = 0;
    for (auto _ : state) {
        PipelineHarness h;
        // The result is scripted in advance from the known turns, so no speech recognition enters
        // the measured time.
        auto engine = std::make_shared<ScriptedTranscriptionEngine>(
            QList<TranscriptionEvent>{TranscriptionEvent::completed(ScriptedTranscriptionEngine::result(segments))});
        auto services = h.services(engine);
        // The real diarization engine has to be put in before the services are moved into the
        // pipeline on the next line.
        services.diarizationEngine = std::make_shared<LocalSpeakerDiarizationEngine>();
        RecordingPipeline pipeline(std::move(services));
        // Started after the harness and pipeline are set up, so s_per_audio_min covers the
        // transcribeMixed run alone, while the bench's own time includes the setup.
        QElapsedTimer timer;
        timer.start();
        const auto transcript = runTask(
            pipeline.transcribeMixed({QUrl::fromLocalFile(sidecar), QStringLiteral("Bench"), nullptr, {}, {}, {}}),
            std::chrono::minutes(30));
        seconds = double(timer.nsecsElapsed()) / 1e9;
        if (!transcript)
            state.SkipWithError(qPrintable(describe(pipeline.status())));
    }
    // Seconds of work per minute of meeting: a run of 30 s would give 30 / 10 = 3.
    state.counters["s_per_audio_min"] = seconds / kMinutes;
    reportMemory(state);
}
BENCHMARK(BM_MeetingDownmixDiarizeStore)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

} // namespace
