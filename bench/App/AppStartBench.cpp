// Start-up as a person sees it: the real `corvane` program launched in a
// fresh process over a store file of 10 000 transcripts with realistic
// segments, timed to the first frame that shows Home's rows (aim: under 1 s
// and at most twice the anchor), in turn with its anchor: the smallest Qt
// Quick window (bench_idle_floor) timed to its first frame. Prints median,
// min–max and n of both and of their ratio pair by pair, with the load.
//
//   bench/support/with-test-services.sh build/bench/App/bench_app_start
//
// One launch of each comes first and is not counted: the program's first
// launch over the library does its one-time work (the search index catches
// up), which a person's later launches do not repeat. Each launch of the
// program ends with Ctrl+Q, as a person quits it.
#include "BenchOptions.h"
#include "LibraryOnDisk.h"
#include "Persistence/CorvaneMigrationPlan.h"
#include "PairedRuns.h"
#include "ProgramLaunch.h"

#include <QElapsedTimer>
#include <QTextStream>

#include <benchmark/benchmark.h>

using namespace Corvane;
using namespace Corvane::Bench;
using namespace std::chrono_literals;

namespace {

// CORVANE_BENCH_TRANSCRIPTS sets another size (a quick look at a small one;
// Home shows rows, so at least one).
int transcriptCount()
{
    return transcriptsAsked(10'000, 1);
}
// CORVANE_BENCH_BASELINE_SCHEMA names the store version the baseline build
// writes (e.g. 7.0.0) when it is older than this build's: the library is then
// made at that version for the baseline, and this build launches over a copy
// of it, which its first launch (not counted) migrates.
const Schema *baselineSchema()
{
    const auto version = SchemaVersion::parse(qEnvironmentVariable("CORVANE_BENCH_BASELINE_SCHEMA"));
    if (!version)
        return nullptr;
    for (const Schema *schema : CorvaneMigrationPlan::schemas()) {
        if (schema->version() == *version)
            return schema;
    }
    qFatal("CORVANE_BENCH_BASELINE_SCHEMA: no store version %s", qPrintable(version->toString()));
}
// CORVANE_BENCH_UNCLEAN_END=1 ends each launch with SIGTERM instead of
// Ctrl+Q: every launch then follows an unclean end (and checks the whole
// store first).
bool endsUncleanly()
{
    return qEnvironmentVariableIntValue("CORVANE_BENCH_UNCLEAN_END") == 1;
}
constexpr int kPairs = 7;
const QString kRowsShown = QStringLiteral("First frame showing homeRecents");
const QString kFloorShown = QStringLiteral("First frame");

QProcessEnvironment programEnvironment(const LibraryOnDisk &library)
{
    return withStartupLines(library.environment());
}


std::optional<double> launchProgram(const QString &program, const LibraryOnDisk &library,
                                    const QProcessEnvironment &environment, bool settle)
{
    std::optional<double> ms;
    {
        ProgramLaunch launch(program, {}, environment);
        ms = launch.waitForLine(kRowsShown);
        if (!ms)
            QTextStream(stderr) << program << " did not show Home's rows; its output:\n" << launch.output() << '\n';
        else if (settle)
            launch.waitUntilIdle(2s, 90s);
        // Quit as a person does: the next launch then follows a clean close
        // of the store, as it usually does (one after an unclean end checks
        // the whole store first).
        if (ms && !endsUncleanly() && !launch.quitWithKeys(QStringLiteral("ctrl+q"), 30s))
            QTextStream(stderr) << "corvane did not quit after Ctrl+Q; the next launch follows an unclean end\n";
    }
    library.waitUntilProgramGone();
    return ms;
}

std::optional<double> launchFloor(const QProcessEnvironment &environment)
{
    ProgramLaunch launch(QStringLiteral(FLOOR_PROGRAM), {}, environment);
    return launch.waitForLine(kFloorShown);
}

void StartToHomeRowsFrame(benchmark::State &state)
{
    QElapsedTimer seeding;
    seeding.start();
    // A baseline build launches in each round too, before this build's
    // program; its figures are reported beside (prefix "baseline_").
    const QString baseline = baselineProgram();
    const Schema *olderSchema = baseline.isEmpty() ? nullptr : baselineSchema();
    const LibraryOnDisk baselineLibrary(transcriptCount(), olderSchema);
    std::optional<LibraryOnDisk> ownLibrary;
    if (olderSchema)
        ownLibrary.emplace(LibraryOnDisk::CopyOf{baselineLibrary});
    const LibraryOnDisk &library = ownLibrary ? *ownLibrary : baselineLibrary;
    QTextStream(stdout) << "library: " << transcriptCount() << " transcripts, " << library.segments()
                        << " segments, made in " << seeding.elapsed() << " ms"
                        << (olderSchema ? QStringLiteral(" (at %1)").arg(olderSchema->version().toString()) : QString())
                        << '\n';
    const QProcessEnvironment environment = programEnvironment(library);
    const QProcessEnvironment baselineEnvironment = programEnvironment(baselineLibrary);
    const QString program = QStringLiteral(CORVANE_PROGRAM);
    if (!launchProgram(program, library, environment, true) || !launchFloor(environment)
        || (olderSchema && !launchProgram(baseline, baselineLibrary, baselineEnvironment, true))) {
        state.SkipWithError("a program did not show its first frame");
        return;
    }
    PairedRuns runs(QStringLiteral("corvane"), QStringLiteral("floor"), QStringLiteral("ms"));
    PairedRuns baselineRuns(QStringLiteral("baseline"), QStringLiteral("floor"), QStringLiteral("ms"));
    for (auto _ : state) {
        for (int i = 0; i < kPairs; ++i) {
            std::optional<double> before;
            if (!baseline.isEmpty()
                && !(before = launchProgram(baseline, baselineLibrary, baselineEnvironment, false))) {
                state.SkipWithError("the baseline program did not show its first frame");
                return;
            }
            const auto shown = launchProgram(program, library, environment, false);
            const auto floor = launchFloor(environment);
            if (!shown || !floor) {
                state.SkipWithError("a program did not show its first frame");
                return;
            }
            runs.add(*shown, *floor);
            if (before)
                baselineRuns.add(*before, *floor);
        }
    }
    runs.report(state);
    if (baselineRuns.count() > 0)
        baselineRuns.report(state, "baseline_");
}

} // namespace

BENCHMARK(StartToHomeRowsFrame)->Unit(benchmark::kMillisecond)->Iterations(1);
