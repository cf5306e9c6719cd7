// The settings window as Ctrl+, opens it: the application's window registry
// over the screen fixture's container, on the General pane, from the call to
// the first frame that shows the pane (aim: under 100 ms).
//
//   build/bench/Screens/bench_settings_open      (QT_QPA_PLATFORM=xcb under Xvfb
//                                                  for real frame times)
//
// BM_MakeSettingsWindow: the window made anew each run (dismissed between
//   runs); first_open_ms is the process's first open, which also makes the
//   window's QML types for the first time (what a person waits for the first
//   time they open settings after launch).
// BM_ShowSettingsAgain: the window closed (hidden) and opened again.
// Under callgrind (valgrind --tool=callgrind), --benchmark_filter=MakeSettings
// counts the instructions of the first open and five more: compare the totals
// of runs before and after a change.
#include "Corvane/App/AppSettings.h"
#include "Corvane/App/ScreenEnvironment.h"
#include "Corvane/App/WindowRegistry.h"
#include "Platform/UserDefaults.h"

#include "support/Screens/QuickItemSearch.h"
#include "support/Screens/ScreenFixture.h"

#include <QElapsedTimer>
#include <QQuickWindow>
#include <QTest>

#include "FrameWait.h"
#include "SharedScreenFixture.h"

#include <benchmark/benchmark.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

const QString kPaneShown = QStringLiteral("settingsPane");

ScreenFixture &fixture()
{
    return Bench::sharedScreenFixture();
}

WindowRegistry &registry()
{
    static WindowRegistry made(fixture().engine(), fixture().environment().routes(),
                               &fixture().environment().context());
    return made;
}

// The window opened and drawn with its pane loaded; null when it did not show.
QQuickWindow *openSettings()
{
    QQuickWindow *window = registry().open(QStringLiteral("settings"));
    if (!window || !QTest::qWaitForWindowExposed(window))
        return nullptr;
    const bool loaded = QTest::qWaitFor(
        [&] {
            QQuickItem *pane = findQuickItem(window->contentItem(), kPaneShown);
            return pane && pane->property("status").toInt() == 1 && !pane->childItems().isEmpty();
        },
        5000);
    return loaded && Bench::waitForFrame(*window) ? window : nullptr;
}

double msSince(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

void BM_MakeSettingsWindow(benchmark::State &state)
{
    fixture().defaults().setValue(AppSettings::settingsLastCategory, QStringLiteral("general"));
    QElapsedTimer first;
    first.start();
    if (!openSettings()) {
        state.SkipWithError("the settings window did not show its pane");
        return;
    }
    state.counters["first_open_ms"] = msSince(first);
    registry().dismiss(QStringLiteral("settings"));
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        if (!openSettings()) {
            state.SkipWithError("the settings window did not show its pane");
            return;
        }
        state.SetIterationTime(msSince(timer) / 1e3);
        state.PauseTiming();
        registry().dismiss(QStringLiteral("settings"));
        QTest::qWait(50);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MakeSettingsWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ShowSettingsAgain(benchmark::State &state)
{
    fixture().defaults().setValue(AppSettings::settingsLastCategory, QStringLiteral("general"));
    QQuickWindow *window = openSettings();
    if (!window) {
        state.SkipWithError("the settings window did not show its pane");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        window->close();
        const bool hidden = QTest::qWaitFor([&] { return !window->isVisible(); }, 5000);
        state.ResumeTiming();
        if (!hidden) {
            state.SkipWithError("the settings window did not close");
            return;
        }
        QElapsedTimer timer;
        timer.start();
        if (openSettings() != window) {
            state.SkipWithError("the settings window did not come back");
            return;
        }
        state.SetIterationTime(msSince(timer) / 1e3);
    }
    registry().dismiss(QStringLiteral("settings"));
}
BENCHMARK(BM_ShowSettingsAgain)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
