// Runs of the transcript rules over a library of 100 000 segments (1 000
// transcripts of 100 segments), as the rule panes start them.
//
//   build/bench/Screens/bench_rule_batch
//
// BM_FindReplaceOverTheLibrary: one find-and-replace rule applied to every
//   transcript, saved in batches of 100 (target: the whole run < 10 s).
// BM_IgnoredRulesOverTheLibrary: two ignored-segment rules hiding what they
//   match, with the rule each segment was hidden by (same target).
// Counters: longest_stall_ms is the longest time the event loop did not turn
//   during the run (the window neither redrew nor took a Cancel; target
//   < 250 ms; the event loop turns between batches of 100 transcripts, so
//   this is one batch's work and save), progress_steps how often the progress
//   moved.
#include "Corvane/Screens/TranscriptRules/ApplyIgnoredRules.h"
#include "Corvane/Screens/TranscriptRules/BatchApplyRun.h"
#include "Integrations/TextRules/FindReplaceLibraryRewrite.h"
#include "Models/FindReplaceRule.h"
#include "Models/IgnoredRule.h"
#include "Models/Transcript.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"

#include "support/Screens/LibrarySeed.h"
#include "support/Screens/ScreenFixture.h"

#include "SharedScreenFixture.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <benchmark/benchmark.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

constexpr int kTranscripts = 1000;
constexpr int kSegmentsEach = 100;

ScreenFixture &fixture()
{
    return Bench::sharedScreenFixture();
}

ModelContext &library()
{
    static ModelContext &context = [] () -> ModelContext & {
        ModelContext &seeded = fixture().store().mainContext();
        const QStringList phrases{QStringLiteral("We ship on fryday, um, as planned."), QStringLiteral("[MUSIC]"),
                                  QStringLiteral("The summary is in number two."), QStringLiteral("Uh, right.")};
        for (int t = 0; t < kTranscripts; ++t) {
            QStringList texts;
            for (int s = 0; s < kSegmentsEach; ++s)
                texts << phrases[(t + s) % phrases.size()];
            addTranscript(seeded, QStringLiteral("Transcript %1").arg(t), texts);
        }
        seeded.save();
        return seeded;
    }();
    return context;
}

// Runs `action` over the library to the end, watching the event loop.
void runOverTheLibrary(benchmark::State &state, const BatchApplyRun::Action &action)
{
    ModelContext &context = library();
    for (auto _ : state) {
        BatchApplyRun run(context);
        int steps = 0;
        QObject::connect(&run, &BatchApplyRun::changed, [&steps] { ++steps; });
        QElapsedTimer sinceTurn;
        qint64 longestStall = 0;
        QTimer heartbeat;
        heartbeat.setInterval(5);
        QObject::connect(&heartbeat, &QTimer::timeout, [&] {
            longestStall = std::max(longestStall, sinceTurn.restart());
        });
        sinceTurn.start();
        heartbeat.start();
        run.start(action);
        if (!QTest::qWaitFor([&run] { return run.isFinished(); }, 600'000))
            state.SkipWithError("the run did not finish");
        heartbeat.stop();
        longestStall = std::max(longestStall, sinceTurn.elapsed());
        state.counters["longest_stall_ms"] = double(longestStall);
        state.counters["progress_steps"] = steps;
        state.counters["transcripts_changed"] = run.mutated();
    }
}

void BM_FindReplaceOverTheLibrary(benchmark::State &state)
{
    ModelContext &context = library();
    const FindReplaceLibraryRewrite::Rules rules{
        FindReplaceRule::make(QUuid::createUuid(), QStringLiteral("fryday"), QStringLiteral("Friday"))};
    const QDateTime stamp = QDateTime::currentDateTimeUtc();
    runOverTheLibrary(state, [&context, &rules, stamp](Transcript &transcript) {
        return FindReplaceLibraryRewrite::apply(context, rules, transcript, stamp);
    });
}

void BM_IgnoredRulesOverTheLibrary(benchmark::State &state)
{
    ModelContext &context = library();
    const std::vector<std::shared_ptr<IgnoredRule>> rules{IgnoredRule::make(QUuid::createUuid(), QStringLiteral("[MUSIC]")),
                                                          IgnoredRule::make(QUuid::createUuid(), QStringLiteral("^uh\\b"), true)};
    runOverTheLibrary(state, [&context, &rules](Transcript &transcript) {
        return applyIgnoredRules(context, transcript, rules);
    });
}

} // namespace

BENCHMARK(BM_FindReplaceOverTheLibrary)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_IgnoredRulesOverTheLibrary)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
