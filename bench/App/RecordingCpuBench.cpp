// Processor time of the real `corvane` program while the voice-memo booth
// records (aim: at most 25 % of one core), beside its anchor: the same
// program's main window left idle on Home. Each pair is one fresh program
// over a profile of its own: settled on Home, its idle share measured; then
// a memo started from Home's record button, recording the private PulseAudio
// server's virtual microphone while espeak-ng speech plays into it, and its
// share measured over the same span; then the window minimised while it
// goes on recording (aim: at most 5 %), measured again. Idle and recording
// thus alternate (A B A B …) and see the same load. Each pair is run twice,
// once drawn with OpenGL (what the program uses) and once with Qt Quick's
// software renderer (QT_QUICK_BACKEND=software, which redraws only what
// changed), the two renderers taking turns to go first, so that both are
// measured under the same load in one run. The share is user and system
// time over wall time (100 % is one core). Prints median, min–max and n of
// each and of their ratio to idle pair by pair, with the load. The program
// runs without the tests' stall watchdog, as a person runs it.
//
//   bench/support/with-test-services.sh build/bench/App/bench_recording_cpu
//
// CORVANE_BENCH_PAIRS sets the number of pairs (5 when unset);
// CORVANE_BENCH_HOLD=<seconds> keeps the booth recording that long after the
// last measurement, for a profiler attached to the program drawn with OpenGL
// (its process id is printed).
#include "support/PulseFixture.h"
#include "support/SpeechFixture.h"
#include "support/TempDir.h"
#include "support/TestDisplay.h"
#include "support/Screens/ScreenProgram.h"
#include "support/Screens/VoiceMemoProgramSteps.h"

#include "BenchOptions.h"
#include "PairedRuns.h"
#include "ProgramLaunch.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QTest>
#include <QTextStream>

#include <benchmark/benchmark.h>

#include <array>
#include <memory>

#include <unistd.h>

using namespace Corvane;
using namespace Corvane::Bench;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

constexpr auto kSpan = 8s;
constexpr auto kSettle = 2s;

int pairs()
{
    return pairsAsked(5);
}

// The share of one core `pid` used over `span`, in percent; nothing when
// the process ended meanwhile.
std::optional<double> processorShare(qint64 pid, std::chrono::milliseconds span)
{
    const qint64 before = processorTicks(pid);
    QElapsedTimer clock;
    clock.start();
    // The bench's own event loop turns, so that the program's output is
    // read and it never blocks on a full pipe.
    QTest::qWait(int(span.count()));
    const qint64 after = processorTicks(pid);
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    if (before < 0 || after < 0 || seconds <= 0)
        return std::nullopt;
    return 100.0 * double(after - before) / double(sysconf(_SC_CLK_TCK)) / seconds;
}

// Waits until the program has used no processor time for a second (what it
// started after its window appeared is done), at most 60 s.
void waitUntilIdle(qint64 pid)
{
    QElapsedTimer clock;
    clock.start();
    qint64 ticks = processorTicks(pid);
    QElapsedTimer still;
    still.start();
    while (clock.elapsed() < 60'000 && ticks >= 0) {
        QTest::qWait(100);
        const qint64 now = processorTicks(pid);
        if (now != ticks) {
            ticks = now;
            still.restart();
        } else if (still.elapsed() >= 1000) {
            return;
        }
    }
}

struct Shares
{
    double idle = 0;
    double recording = 0;
    double minimised = 0;
};

enum class Renderer { openGL, software };

QString rendererName(Renderer renderer)
{
    return renderer == Renderer::software ? QStringLiteral("software") : QStringLiteral("OpenGL");
}

// The program takes the bench's environment as it is when it is made: the
// renderer is chosen there and put back at once.
class RendererChoice
{
public:
    explicit RendererChoice(Renderer renderer)
        : m_had(qEnvironmentVariableIsSet("QT_QUICK_BACKEND"))
        , m_before(qgetenv("QT_QUICK_BACKEND"))
    {
        if (renderer == Renderer::software)
            qputenv("QT_QUICK_BACKEND", "software");
        else
            qunsetenv("QT_QUICK_BACKEND");
    }
    ~RendererChoice()
    {
        if (m_had)
            qputenv("QT_QUICK_BACKEND", m_before);
        else
            qunsetenv("QT_QUICK_BACKEND");
    }
    RendererChoice(const RendererChoice &) = delete;
    RendererChoice &operator=(const RendererChoice &) = delete;

private:
    bool m_had;
    QByteArray m_before;
};

std::unique_ptr<ScreenProgram> makeProgram(Renderer renderer)
{
    const RendererChoice choice(renderer);
    auto program = std::make_unique<ScreenProgram>(VoiceMemoProgramSteps::categories());
    // The tests' watchdog wakes the program every 20 ms: a person's program
    // runs without it.
    program->withoutStallWatchdog();
    return program;
}

std::optional<Shares> measureOnce(PulseFixture &pulse, const PulseFixture::Microphone &microphone,
                                  const QString &speech, Renderer renderer, std::chrono::seconds hold)
{
    const std::unique_ptr<ScreenProgram> made = makeProgram(renderer);
    ScreenProgram &program = *made;
    if (!program.start())
        return std::nullopt;
    const qint64 pid = program.processId();
    waitUntilIdle(pid);
    const std::optional<double> idle = processorShare(pid, kSpan);

    VoiceMemoProgramSteps::startMemo(program, QStringLiteral("Bench memo"));
    if (::testing::Test::HasFatalFailure() || !idle)
        return std::nullopt;
    auto player = pulse.play(speech, microphone.feedSinkName);
    QTest::qWait(int(std::chrono::milliseconds(kSettle).count()));
    const std::optional<double> recording = processorShare(pid, kSpan);
    // Minimised, nothing of the booth can be seen: what remains is the
    // recording itself.
    TestDisplay::xdotool({QStringLiteral("windowminimize"), QStringLiteral("--sync"), program.mainWindow()});
    QTest::qWait(int(std::chrono::milliseconds(kSettle).count()));
    const std::optional<double> minimised = processorShare(pid, kSpan);
    TestDisplay::activate(program.mainWindow());
    QTest::qWait(int(std::chrono::milliseconds(kSettle).count()));
    if (hold.count() > 0) {
        QTextStream(stdout) << "the booth records in process " << pid << " (" << rendererName(renderer) << ") for "
                            << hold.count() << " s\n";
        QTest::qWait(int(std::chrono::milliseconds(hold).count()));
    }
    if (player)
        player->kill();
    VoiceMemoProgramSteps::finishMemo(program);
    if (!recording || !minimised)
        return std::nullopt;
    return Shares{*idle, *recording, *minimised};
}

void RecordingVoiceMemoBooth(benchmark::State &state)
{
    QString reason;
    auto pulse = PulseFixture::start(&reason);
    if (!pulse) {
        state.SkipWithError(qPrintable(QStringLiteral("PulseAudio did not start: ") + reason));
        return;
    }
    const auto microphone = pulse->addMicrophone(QStringLiteral("bench_mic"));
    if (!microphone || !pulse->setDefaultSource(microphone->sourceName)) {
        state.SkipWithError("no virtual microphone");
        return;
    }
    const TempDir dir;
    // Some 40 s of speech: longer than a pair's recording.
    const QString speech = dir.filePath(QStringLiteral("speech.wav"));
    QStringList sentences;
    for (int i = 0; i < 6; ++i)
        sentences << QStringLiteral("The budget review moved to Thursday, so the printer order waits until the "
                                    "team has seen the numbers and agreed on the second quarter plan.");
    if (!speakToWav(sentences.join(QLatin1Char(' ')), speech)) {
        state.SkipWithError("espeak-ng could not speak");
        return;
    }
    const auto hold = std::chrono::seconds(qEnvironmentVariableIntValue("CORVANE_BENCH_HOLD"));
    // Per renderer: the booth in view, then minimised, each against idle.
    struct Figures
    {
        PairedRuns recording{QStringLiteral("recording"), QStringLiteral("idle"), QStringLiteral("% of a core")};
        PairedRuns minimised{QStringLiteral("minimised"), QStringLiteral("idle"), QStringLiteral("% of a core")};
    };
    Figures openGL;
    Figures software;
    for (auto _ : state) {
        const int n = pairs();
        for (int i = 0; i < n; ++i) {
            const bool last = i + 1 == n;
            const std::array<Renderer, 2> order = i % 2 == 0 ? std::array{Renderer::openGL, Renderer::software}
                                                             : std::array{Renderer::software, Renderer::openGL};
            for (const Renderer renderer : order) {
                // A profiler gets the OpenGL program, the one users run.
                const auto shares = measureOnce(*pulse, *microphone, speech, renderer,
                                                last && renderer == Renderer::openGL ? hold : 0s);
                if (!shares) {
                    state.SkipWithError("the program did not record");
                    return;
                }
                Figures &figures = renderer == Renderer::software ? software : openGL;
                figures.recording.add(shares->recording, shares->idle);
                figures.minimised.add(shares->minimised, shares->idle);
                QTextStream(stdout) << "pair " << (i + 1) << " (" << rendererName(renderer) << "): recording "
                                    << QString::number(shares->recording, 'f', 1) << " %, minimised "
                                    << QString::number(shares->minimised, 'f', 1) << " %, idle "
                                    << QString::number(shares->idle, 'f', 1) << " %" << Qt::endl;
            }
        }
    }
    QTextStream(stdout) << "OpenGL:" << Qt::endl;
    openGL.recording.report(state);
    openGL.minimised.report(state, "minimised_");
    QTextStream(stdout) << "software renderer:" << Qt::endl;
    software.recording.report(state, "software_");
    software.minimised.report(state, "software_minimised_");
}

} // namespace

BENCHMARK(RecordingVoiceMemoBooth)->Unit(benchmark::kSecond)->Iterations(1);
