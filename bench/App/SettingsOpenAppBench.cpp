// Opening the settings window as a person does: the real `corvane` program,
// started afresh over a profile with a library on disk and settled on Home,
// gets Ctrl+, pressed in its main window; timed from the key press to the
// first frame that shows the General pane's last row (aim: under 100 ms).
// Then the window is closed (Alt+F4, through the window manager) and opened
// again the same way: the second open. In turn with its anchor, each in a
// fresh process: the smallest Qt Quick program with a main window that opens
// a second window of the settings window's size on the same key
// (bench_second_window_floor), first and second open alike. Prints median,
// min–max and n of both opens, beside the anchor's, with the load.
//
//   bench/support/with-test-services.sh build/bench/App/bench_settings_open_app
//
// One launch of each comes first and is not counted (the program's first
// launch over the library does its one-time work). The in-process figures
// (the window registry over a screen fixture) are bench_settings_open.
#include "BenchOptions.h"
#include "LibraryOnDisk.h"
#include "PairedRuns.h"
#include "ProgramLaunch.h"

#include "support/TestDisplay.h"

#include <QElapsedTimer>
#include <QTextStream>
#include <QThread>

#include <benchmark/benchmark.h>

using namespace Corvane;
using namespace Corvane::Bench;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

// CORVANE_BENCH_TRANSCRIPTS sets another library size (an empty one too).
int transcriptCount()
{
    return transcriptsAsked(10'000, 0);
}

// A program under test: how it shows its main window, the second window it
// opens and the frame that shows that window drawn.
struct Program
{
    QString path;
    QString mainShown;
    QString secondTitle;
    QString secondShown;
};

const QString kPaneRow = QStringLiteral("updatesAutomaticallyCheck");

Program corvane(const QString &path = QStringLiteral(CORVANE_PROGRAM))
{
    return {path, QStringLiteral("First frame showing homeRecents"),
            QStringLiteral("^Settings$"), QStringLiteral("First frame showing ") + kPaneRow};
}

Program floor()
{
    return {QStringLiteral(FLOOR_PROGRAM), QStringLiteral("First frame"), QStringLiteral("^Second window$"),
            QStringLiteral("First frame showing secondWindow")};
}

struct Opens
{
    double first = 0;
    double second = 0;
};

// Until a window of `pid` titled `title` is mapped (or, `shown` false, none
// is); false after 20 s.
bool waitUntilMapped(qint64 pid, const QString &title, bool shown)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 20'000) {
        if (TestDisplay::visibleWindowsOf(pid, title).isEmpty() != shown)
            return true;
        QThread::msleep(50);
    }
    return false;
}

// Ctrl+, in `mainWindow`, timed to the line that says the second window is
// drawn.
std::optional<double> openSecondWindow(ProgramLaunch &launch, const Program &program, const QString &mainWindow)
{
    const auto pressed = launch.pressKeys(QStringLiteral("ctrl+comma"), mainWindow);
    if (!pressed)
        return std::nullopt;
    const auto shown = launch.waitForLine(program.secondShown, 30s);
    if (!shown)
        return std::nullopt;
    return *shown - *pressed;
}

std::optional<Opens> opensInFreshProcess(const Program &program, const LibraryOnDisk &library,
                                         const QProcessEnvironment &environment)
{
    std::optional<Opens> opens;
    {
        ProgramLaunch launch(program.path, {}, environment);
        const qint64 pid = launch.processId();
        QString failure;
        if (!launch.waitForLine(program.mainShown)) {
            failure = QStringLiteral("did not show its main window");
        } else {
            // Settled, as a person who looks at the window before reaching
            // for the keys finds it.
            launch.waitUntilIdle(1s, 60s);
            const QString mainWindow = TestDisplay::waitForWideWindowOf(pid, 900);
            std::optional<double> first;
            std::optional<double> second;
            if (mainWindow.isEmpty() || !(first = openSecondWindow(launch, program, mainWindow))) {
                failure = QStringLiteral("did not open the second window");
            } else {
                launch.waitUntilIdle(1s, 30s);
                const QStringList shown = TestDisplay::visibleWindowsOf(pid, program.secondTitle);
                if (shown.isEmpty() || !launch.pressKeys(QStringLiteral("alt+F4"), shown.first())
                    || !waitUntilMapped(pid, program.secondTitle, false)) {
                    failure = QStringLiteral("did not close the second window");
                } else {
                    launch.waitUntilIdle(1s, 30s);
                    if (!(second = openSecondWindow(launch, program, mainWindow)))
                        failure = QStringLiteral("did not open the second window again");
                    else
                        opens = Opens{*first, *second};
                }
            }
            // Quit as a person does (the next launch follows a clean end).
            if (const QStringList stillOpen = TestDisplay::visibleWindowsOf(pid, program.secondTitle);
                !stillOpen.isEmpty()) {
                launch.pressKeys(QStringLiteral("alt+F4"), stillOpen.first());
                waitUntilMapped(pid, program.secondTitle, false);
            }
            if (program.path != QStringLiteral(FLOOR_PROGRAM)
                && !launch.quitWithKeys(QStringLiteral("ctrl+q"), 30s, mainWindow))
                QTextStream(stderr) << "corvane did not quit after Ctrl+Q\n";
        }
        if (!failure.isEmpty())
            QTextStream(stderr) << program.path << ' ' << failure << "; its output:\n" << launch.output() << '\n';
    }
    library.waitUntilProgramGone();
    return opens;
}

void OpenSettingsWithCtrlComma(benchmark::State &state)
{
    QElapsedTimer seeding;
    seeding.start();
    const LibraryOnDisk library(transcriptCount());
    QTextStream(stdout) << "library: " << transcriptCount() << " transcripts, " << library.segments()
                        << " segments, made in " << seeding.elapsed() << " ms\n";
    QProcessEnvironment environment = withStartupLines(library.environment());
    environment.insert(QStringLiteral("CORVANE_FRAME_MARKS"), kPaneRow);
    if (!opensInFreshProcess(corvane(), library, environment) || !opensInFreshProcess(floor(), library, environment)) {
        state.SkipWithError("a program did not open its second window");
        return;
    }
    PairedRuns firstOpen(QStringLiteral("1st open"), QStringLiteral("floor 1st"), QStringLiteral("ms"));
    PairedRuns secondOpen(QStringLiteral("2nd open"), QStringLiteral("floor 2nd"), QStringLiteral("ms"));
    // A baseline build's settings open in each round too, before this
    // build's; its figures are reported beside (prefix "baseline_").
    const QString baseline = baselineProgram();
    PairedRuns baselineFirst(QStringLiteral("base 1st"), QStringLiteral("floor 1st"), QStringLiteral("ms"));
    PairedRuns baselineSecond(QStringLiteral("base 2nd"), QStringLiteral("floor 2nd"), QStringLiteral("ms"));
    for (auto _ : state) {
        for (int i = 0; i < pairsAsked(7); ++i) {
            std::optional<Opens> before;
            if (!baseline.isEmpty() && !(before = opensInFreshProcess(corvane(baseline), library, environment))) {
                state.SkipWithError("the baseline program did not open its settings");
                return;
            }
            const auto settings = opensInFreshProcess(corvane(), library, environment);
            const auto anchor = opensInFreshProcess(floor(), library, environment);
            if (!settings || !anchor) {
                state.SkipWithError("a program did not open its second window");
                return;
            }
            firstOpen.add(settings->first, anchor->first);
            secondOpen.add(settings->second, anchor->second);
            if (before) {
                baselineFirst.add(before->first, anchor->first);
                baselineSecond.add(before->second, anchor->second);
            }
        }
    }
    firstOpen.report(state, "first_");
    secondOpen.report(state, "second_");
    if (baselineFirst.count() > 0) {
        baselineFirst.report(state, "baseline_first_");
        baselineSecond.report(state, "baseline_second_");
    }
}

} // namespace

BENCHMARK(OpenSettingsWithCtrlComma)->Unit(benchmark::kSecond)->Iterations(1);
