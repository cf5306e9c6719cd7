// The meeting-app scan of this machine's real /proc, as the watcher runs it
// once a second while the program is open (recording too): a scan after the
// first, with nothing new to read but the processes started in between.
//
//   build/bench/Recording/bench_meeting_app_scan [--benchmark_repetitions=5]
//
// Target: a repeated scan a small fraction of a millisecond per hundred
// processes (at one scan a second, well under 1 % of a core on a machine of
// several hundred processes, kernel threads included). Counters: processes
// (in the listing), kernel_threads.
#include "Platform/Workspace/ProcessTable.h"
#include "Recording/Meetings/LiveRunningApplicationsProbe.h"

#include <benchmark/benchmark.h>

namespace {

using namespace Corvane;

void repeatedScan(benchmark::State &state)
{
    const ProcessTable table;
    const QList<ListedProcess> listed = table.listing();
    qint64 kernelThreads = 0;
    for (const ListedProcess &process : listed) {
        if (const std::optional<ProcessIdentity> identity = table.identity(process.processId);
            identity && identity->kernelThread)
            ++kernelThreads;
    }
    const LiveRunningApplicationsProbe probe(table, QString());
    probe.runningBundleIDs(); // reads every process once
    for (auto _ : state)
        benchmark::DoNotOptimize(probe.runningBundleIDs());
    state.counters["processes"] = double(listed.size());
    state.counters["kernel_threads"] = double(kernelThreads);
}
BENCHMARK(repeatedScan)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
