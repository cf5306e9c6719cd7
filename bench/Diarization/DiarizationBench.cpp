// On-device diarization of a ten-minute recording of two espeak-ng voices
// taking turns: decoding the file to 16 kHz mono and diarizing it, as the
// engine does on its worker thread.
//
//   build/bench/Diarization/bench_diarization [--benchmark_repetitions=3]
//
// Counters: s_per_audio_min (wall seconds per minute of audio), speakers
// (speakers found, 2 expected), peak_rss_MB (the process's high-water mark).
#include "Diarization/LocalSpeakerDiarizationEngine.h"
#include "Platform/Diarization/SpeakerDiarizer.h"
#include "Platform/Media/AudioDecoder.h"
#include "TwoVoiceRecording.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <set>

namespace {

constexpr int kRate = 16000;
constexpr int kMinutes = 10;

// Ten minutes of a low and a high voice taking turns, written once per run.
QString tenMinuteMeeting()
{
    static QTemporaryDir dir;
    static QString path;
    if (!path.isEmpty())
        return path;
    const std::size_t total = std::size_t(kRate) * 60 * kMinutes;
    // Two sentences a turn last well over five seconds: 150 turns are plenty.
    Corvane::Testing::SpokenConversation meeting;
    if (!Corvane::Testing::speakConversation(dir.path(),
                                             {Corvane::Testing::kLowMaleVoice, Corvane::Testing::kHighFemaleVoice},
                                             Corvane::Testing::variedTurns(150), meeting)
        || meeting.samples.size() < total)
        return {};
    meeting.samples.resize(total);
    path = dir.filePath(QStringLiteral("meeting.wav"));
    if (!Corvane::Testing::writeSamplesAsWav(path, meeting.samples))
        path.clear();
    return path;
}

void BM_DiarizeTenMinutes(benchmark::State &state)
{
    const QString path = tenMinuteMeeting();
    if (path.isEmpty()) {
        state.SkipWithError("could not make the recording (espeak-ng missing?)");
        return;
    }
    const Corvane::SpeakerDiarizer diarizer;
    double seconds = 0;
    std::size_t speakers = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const auto samples = Corvane::LocalSpeakerDiarizationEngine::decodeFile(path, diarizer.sampleRate());
        const auto turns = diarizer.diarize(samples);
        seconds = double(timer.nsecsElapsed()) / 1e9;
        std::set<int> ids;
        for (const auto &turn : turns)
            ids.insert(turn.speaker);
        speakers = ids.size();
        benchmark::DoNotOptimize(turns.data());
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["s_per_audio_min"] = seconds / kMinutes;
    state.counters["speakers"] = double(speakers);
    state.counters["peak_rss_MB"] = double(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_DiarizeTenMinutes)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

} // namespace
