// Opening a transcript as a person does: the real `corvane` program, started
// afresh over a store file on disk (none of the transcript's objects in
// memory) and settled on Home, asked to open the transcript (the link
// corvane://transcript/<id> over its bus interface, as a click on a row
// routes it), timed to the first frame that shows the transcript's text
// (aim: under 300 ms), in turn with its anchor from the same store file,
// each in a fresh process: the ratio is what the transcript's length costs.
// Prints median, min–max and n of both and of their ratio pair by pair, with
// the load. CORVANE_BENCH_BASELINE: another build opens the long transcript
// in each round too, before this build's (reported as "baseline_").
//
// OpenThreeHourConversationFromStoreFile: 3 hours of talk as recognition
//   writes it down (some 2 400 sentences, LongTranscript.h), beside a minute
//   of the same.
// OpenDenseThreeHourTranscriptFromStoreFile: the most a page lays out, 20 000
//   segments of 0.54 s, beside 20 of them.
//
//   bench/support/with-test-services.sh build/bench/App/bench_reading_open
#include "Corvane/App/SingleInstance.h"

#include "BenchOptions.h"
#include "LibraryOnDisk.h"
#include "LongTranscript.h"
#include "PairedRuns.h"
#include "ProgramLaunch.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QTextStream>

#include <functional>
#include <tuple>
#include <utility>

#include <benchmark/benchmark.h>

using namespace Corvane;
using namespace Corvane::Bench;
using namespace std::chrono_literals;

namespace {

const QString kHomeShown = QStringLiteral("First frame showing homeRecents");
const QString kTextShown = QStringLiteral("First frame showing paragraphRow");
constexpr int kPairs = 5;

bool activate(const QString &link)
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        QString::fromLatin1(SingleInstance::defaultServiceName), QString::fromLatin1(SingleInstance::objectPath),
        QString::fromLatin1(SingleInstance::interfaceName), QStringLiteral("Activate"));
    call << QStringList{link};
    // Not waited for: the time runs from the request to the frame.
    return QDBusConnection::sessionBus().send(call);
}


// Milliseconds from the request to the frame, in a fresh program settled on
// Home.
std::optional<double> openInFreshProgram(const LibraryOnDisk &library, const QProcessEnvironment &environment,
                                         const QUuid &transcript, const QString &program = QStringLiteral(CORVANE_PROGRAM))
{
    std::optional<double> ms;
    {
        ProgramLaunch launch(program, {}, environment);
        if (launch.waitForLine(kHomeShown)) {
            launch.waitUntilIdle(1s, 60s);
            const double asked = launch.elapsedMs();
            if (activate(QStringLiteral("corvane://transcript/") + transcript.toString(QUuid::WithoutBraces))) {
                if (const auto shown = launch.waitForLine(kTextShown))
                    ms = *shown - asked;
            }
        }
        if (!ms)
            QTextStream(stderr) << "corvane did not show the transcript; its output:\n" << launch.output() << '\n';
    }
    library.waitUntilProgramGone();
    return ms;
}

// Opens each of the two, in turn, in fresh programs; `fill` adds the
// measured transcript and the anchor to the store file.
void openInTurn(benchmark::State &state,
                const std::function<std::pair<QUuid, QUuid>(ModelContext &)> &fill, const QString &measured,
                const QString &anchor)
{
    LibraryOnDisk library(0);
    QUuid longId;
    QUuid shortId;
    library.add([&](ModelContext &context) { std::tie(longId, shortId) = fill(context); });
    const QProcessEnvironment environment = withStartupLines(library.environment());
    // The first launch over the store file does its one-time work.
    if (!openInFreshProgram(library, environment, shortId)) {
        state.SkipWithError("the program did not show the transcript");
        return;
    }
    PairedRuns runs(measured, anchor, QStringLiteral("ms"));
    const QString baseline = baselineProgram();
    PairedRuns baselineRuns(QStringLiteral("base ") + measured, QStringLiteral("this ") + measured,
                            QStringLiteral("ms"));
    for (auto _ : state) {
        for (int i = 0; i < pairsAsked(kPairs); ++i) {
            std::optional<double> before;
            if (!baseline.isEmpty() && !(before = openInFreshProgram(library, environment, longId, baseline))) {
                state.SkipWithError("the baseline program did not show the transcript");
                return;
            }
            const auto long_ = openInFreshProgram(library, environment, longId);
            const auto short_ = openInFreshProgram(library, environment, shortId);
            if (!long_ || !short_) {
                state.SkipWithError("the program did not show the transcript");
                return;
            }
            runs.add(*long_, *short_);
            if (before)
                baselineRuns.add(*before, *long_);
        }
    }
    runs.report(state);
    if (baselineRuns.count() > 0)
        baselineRuns.report(state, "baseline_");
}

void OpenThreeHourConversationFromStoreFile(benchmark::State &state)
{
    openInTurn(
        state,
        [](ModelContext &context) {
            return std::pair(addConversation(context)->id(), addConversation(context, 60, QStringLiteral("A minute"))->id());
        },
        QStringLiteral("3 hours"), QStringLiteral("1 minute"));
}

void OpenDenseThreeHourTranscriptFromStoreFile(benchmark::State &state)
{
    openInTurn(
        state,
        [](ModelContext &context) {
            return std::pair(addLongTranscript(context)->id(),
                             addLongTranscript(context, 20, QStringLiteral("A minute"))->id());
        },
        QStringLiteral("20k lines"), QStringLiteral("20 lines"));
}

} // namespace

BENCHMARK(OpenThreeHourConversationFromStoreFile)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(OpenDenseThreeHourTranscriptFromStoreFile)->Unit(benchmark::kSecond)->Iterations(1);
