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

#include <QDataStream>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <set>

namespace {

constexpr int kRate = 16000;
constexpr int kMinutes = 10;

bool writeWav(const QString &path, const std::vector<float> &samples)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QDataStream out(&file);
    out.setByteOrder(QDataStream::LittleEndian);
    const quint32 dataBytes = quint32(samples.size() * 2);
    out.writeRawData("RIFF", 4);
    out << quint32(36 + dataBytes);
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << quint16(1) << quint16(1) << quint32(kRate) << quint32(kRate * 2) << quint16(2) << quint16(16);
    out.writeRawData("data", 4);
    out << dataBytes;
    for (float s : samples)
        out << qint16(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
    return out.status() == QDataStream::Ok;
}

// A sentence that differs from turn to turn, so no stretch of the recording
// repeats another (a repeated text would make a speaker of its own).
QString sentence(int turn)
{
    static const char *subjects[] = {"The budget", "Our team", "The new design", "This quarter", "The customer",
                                     "The release", "Marketing", "The board", "Hiring", "The roadmap", "Support"};
    static const char *verbs[] = {"depends on", "moves ahead of", "needs more time than", "looks better than",
                                  "was delayed by", "will replace", "should follow"};
    static const char *objects[] = {"the spring launch", "last year's numbers", "the data migration",
                                    "our partner review", "the security audit", "three new offices",
                                    "the pricing change", "a smaller scope", "the summer holidays"};
    static const char *tails[] = {"as far as I can tell.", "which surprised everyone.", "so we should talk again.",
                                  "according to the latest report.", "and nobody objected.", "for now."};
    return QStringLiteral("%1 %2 %3, %4")
        .arg(QLatin1String(subjects[turn % 11]), QLatin1String(verbs[(turn / 11) % 7]),
             QLatin1String(objects[(turn * 5 + 3) % 9]), QLatin1String(tails[(turn * 7 + turn / 3) % 6]));
}

// Ten minutes of a low and a high voice taking turns, written once per run.
QString tenMinuteMeeting()
{
    static QTemporaryDir dir;
    static QString path;
    if (!path.isEmpty())
        return path;
    const QStringList voices{QStringLiteral("en-us+m3"), QStringLiteral("en-us+f4")};
    const std::size_t total = std::size_t(kRate) * 60 * kMinutes;
    std::vector<float> meeting;
    for (int turn = 0; meeting.size() < total && turn < 1000; ++turn) {
        const QString wav = dir.filePath(QStringLiteral("turn.wav"));
        QProcess espeak;
        espeak.start(QStringLiteral("espeak-ng"), {QStringLiteral("-v"), voices[turn % 2], QStringLiteral("-w"), wav,
                                                    sentence(turn) + QLatin1Char(' ') + sentence(turn + 500)});
        if (!espeak.waitForFinished(-1) || espeak.exitCode() != 0)
            return {};
        const auto samples = Corvane::AudioDecoder::decodeAllFloat(wav, kRate);
        meeting.insert(meeting.end(), samples.begin(), samples.end());
    }
    meeting.resize(total);
    path = dir.filePath(QStringLiteral("meeting.wav"));
    if (!writeWav(path, meeting))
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

BENCHMARK_MAIN();
