// Waveform peaks of a one-hour 44.1 kHz AAC file, side by side with the time
// the ffmpeg command line needs just to decode the same file.
//
//   build/bench/Integrations/bench_waveform_peaks [--benchmark_repetitions=3]
//
// Counters: ffmpeg_s (plain decode), ratio (peaks time / ffmpeg decode time),
// peak_rss_MB (the process's high-water mark after extraction).
#include "Integrations/Media/WaveformExtractor.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sys/resource.h>

namespace {

QString hourLongFile()
{
    static QTemporaryDir dir;
    static QString path;
    if (!path.isEmpty())
        return path;
    path = dir.filePath(QStringLiteral("hour.m4a"));
    QProcess ffmpeg;
    ffmpeg.start(
        QStringLiteral("ffmpeg"),
        {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
         QStringLiteral("-i"),
         QStringLiteral("sine=frequency=220:sample_rate=44100:duration=3600,volume='0.2+0.8*abs(sin(t/7))':eval=frame"),
         QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-b:a"), QStringLiteral("64k"), path});
    ffmpeg.waitForFinished(-1);
    return path;
}

double ffmpegDecodeSeconds(const QString &path)
{
    QElapsedTimer timer;
    timer.start();
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), path, QStringLiteral("-f"),
                  QStringLiteral("null"), QStringLiteral("-")});
    ffmpeg.waitForFinished(-1);
    return double(timer.nsecsElapsed()) / 1e9;
}

void BM_WaveformPeaksOneHour(benchmark::State &state)
{
    const QString path = hourLongFile();
    const double ffmpegSeconds = ffmpegDecodeSeconds(path);
    double ours = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const QByteArray peaks = Corvane::WaveformExtractor::extractPeaksBlocking(path, 1024);
        ours = double(timer.nsecsElapsed()) / 1e9;
        benchmark::DoNotOptimize(peaks.data());
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["ffmpeg_s"] = ffmpegSeconds;
    state.counters["ratio"] = ours / ffmpegSeconds;
    state.counters["peak_rss_MB"] = double(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_WaveformPeaksOneHour)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
