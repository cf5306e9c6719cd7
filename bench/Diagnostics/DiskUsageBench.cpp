// Disk usage of a library-sized tree (recordings with nested folders, models,
// a cache of many small files), side by side with `du` walking the same
// three folders one after another.
//
//   build/bench/Diagnostics/bench_disk_usage [--benchmark_repetitions=3]
//
// Counters: files (regular files walked), du_s (the du walk), ratio
// (inspection time / du time).
#include "Diagnostics/DiskUsageInspector.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <QCoroTask>
#include <benchmark/benchmark.h>

namespace {

// Lays out a temporary tree once, then times the inspector's walk of it against one du process per
// folder. The constructor fills the folders, and tree() hands the same instance to each run, so
// building it stays outside the timed part. BM_Inspect does its own timing beside the library's,
// because the ratio needs a mean in seconds to divide by the du time.
struct Tree
{
    QTemporaryDir dir;
    // The three paths are built from dir by their initialisers, so dir has to stay declared above
    // them.
    QString recordings = dir.filePath(QStringLiteral("recordings"));
    QString models = dir.filePath(QStringLiteral("Models"));
    QString caches = dir.filePath(QStringLiteral("cache"));
    int files = 0;

    void write(const QString &path, qint64 bytes)
    {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly)) {
            // At most 8 KiB is really written; resize then stretches the file to its full length.
            // A 150 MB model thus costs 8192 written bytes, and a 3 000 byte image is written
            // whole.
            file.write(QByteArray(int(std::min<qint64>(bytes, 8192)), 'a'));
            file.resize(bytes);
        }
        ++files;
    }

    Tree()
    {
        for (int i = 0; i < 2000; ++i)
            write(QDir(recordings).filePath(QStringLiteral("R%1.m4a").arg(i)), 400'000 + i);
        for (int d = 0; d < 40; ++d) {
            const QString folder = QDir(recordings).filePath(QStringLiteral("sub%1").arg(d));
            QDir().mkpath(folder);
            for (int i = 0; i < 100; ++i)
                write(QDir(folder).filePath(QStringLiteral("N%1.m4a").arg(i)), 20'000);
        }
        QDir().mkpath(models);
        for (int i = 0; i < 20; ++i)
            write(QDir(models).filePath(QStringLiteral("model%1.bin").arg(i)), 150'000'000);
        for (int d = 0; d < 100; ++d) {
            const QString folder = QDir(caches).filePath(QStringLiteral("c%1").arg(d));
            QDir().mkpath(folder);
            for (int i = 0; i < 100; ++i)
                write(QDir(folder).filePath(QStringLiteral("t%1.png").arg(i)), 3'000);
        }
    }
};

Tree &tree()
{
    // Built on the first call and kept until the program exits, when QTemporaryDir removes the
    // folder.
    static Tree instance;
    return instance;
}

double duSeconds(const Tree &t)
{
    QElapsedTimer timer;
    timer.start();
    for (const QString &root : {t.recordings, t.models, t.caches}) {
        QProcess du;
        du.start(QStringLiteral("du"), {QStringLiteral("-s"), root});
        // -1 waits without a time limit, so the next du starts only after this one ends. Process
        // start-up counts towards the result.
        du.waitForFinished(-1);
    }
    return timer.nsecsElapsed() / 1e9;
}

void BM_Inspect(benchmark::State &state)
{
    Tree &t = tree();
    Corvane::DiskUsageInspector inspector(t.recordings, t.models, t.caches);
    double seconds = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const Corvane::DiskUsageReport report = QCoro::waitFor(inspector.inspect());
        seconds += timer.nsecsElapsed() / 1e9;
        benchmark::DoNotOptimize(report.totalBytes());
    }
    const double du = duSeconds(t);
    state.counters["files"] = t.files;
    state.counters["du_s"] = du;
    // Mean inspection time over one du pass: 2 s over 10 iterations against 0.4 s gives 0.5, and
    // below 1 the inspector is faster.
    state.counters["ratio"] = (seconds / double(state.iterations())) / du;
}
BENCHMARK(BM_Inspect)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
