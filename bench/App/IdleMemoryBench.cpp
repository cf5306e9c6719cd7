// Idle memory of the real `corvane` program as a person leaves it: a profile
// past onboarding with an empty library, the main window on Home, 10 s after
// launch (aim: at most 1.2 times the anchor), in turn with its anchor: the
// smallest Qt Quick window (bench_idle_floor), left alone as long. Resident
// memory from /proc/PID/smaps_rollup; prints median, min–max and n of both
// and of their ratio pair by pair, with the load. The counters pss_mb and
// anchor_pss_mb are the proportional set sizes' medians.
//
//   bench/support/with-test-services.sh build/bench/App/bench_idle_memory
//
// bench/App/idle-memory.sh lists the largest mappings of each program.
#include "LibraryOnDisk.h"
#include "PairedRuns.h"
#include "ProgramLaunch.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>

#include <benchmark/benchmark.h>

using namespace Corvane;
using namespace Corvane::Bench;
using namespace std::chrono_literals;

namespace {

constexpr int kPairs = 5;
constexpr auto kIdle = 10s;

struct Rollup
{
    double rssMb = 0;
    double pssMb = 0;
};

Rollup rollupOf(qint64 pid)
{
    Rollup rollup;
    QFile file(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return rollup;
    for (const QByteArray &line : file.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 2)
            continue;
        if (fields[0] == "Rss:")
            rollup.rssMb = fields[1].toDouble() / 1024.0;
        else if (fields[0] == "Pss:")
            rollup.pssMb = fields[1].toDouble() / 1024.0;
    }
    return rollup;
}

std::optional<Rollup> idleMemory(const LibraryOnDisk &library, const QString &program,
                                 const QProcessEnvironment &environment)
{
    std::optional<Rollup> rollup;
    {
        ProgramLaunch launch(program, {}, environment);
        // Nothing is asked of it; its output is read so that it never blocks.
        launch.leaveAlone(kIdle);
        if (processorTicks(launch.processId()) >= 0)
            rollup = rollupOf(launch.processId());
        else
            QTextStream(stderr) << program << " ended early; its output:\n" << launch.output() << '\n';
    }
    library.waitUntilProgramGone();
    return rollup;
}

void IdleMainWindowEmptyLibrary(benchmark::State &state)
{
    const LibraryOnDisk library(0);
    const QProcessEnvironment environment = library.environment();
    PairedRuns rss(QStringLiteral("corvane"), QStringLiteral("floor"), QStringLiteral("MB Rss"));
    std::vector<double> pss;
    std::vector<double> anchorPss;
    for (auto _ : state) {
        for (int i = 0; i < kPairs; ++i) {
            const auto program = idleMemory(library, QStringLiteral(CORVANE_PROGRAM), environment);
            const auto floor = idleMemory(library, QStringLiteral(FLOOR_PROGRAM), environment);
            if (!program || !floor) {
                state.SkipWithError("a program ended before it was measured");
                return;
            }
            rss.add(program->rssMb, floor->rssMb);
            pss.push_back(program->pssMb);
            anchorPss.push_back(floor->pssMb);
        }
    }
    rss.report(state);
    state.counters["pss_mb"] = spreadOf(pss).median;
    state.counters["anchor_pss_mb"] = spreadOf(anchorPss).median;
}

} // namespace

BENCHMARK(IdleMainWindowEmptyLibrary)->Unit(benchmark::kSecond)->Iterations(1);
