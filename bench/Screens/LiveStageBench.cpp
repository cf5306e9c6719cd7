// What the voice-memo booth's live stage costs on top of the booth itself.
//
//   build/bench/Screens/bench_live_stage       (QT_QPA_PLATFORM=xcb under Xvfb
//                                                for real frames; PulseAudio)
//
// Three runs record a memo through the booth's own recorder (the microphone
// recorder on a private PulseAudio server, its virtual microphone fed with
// espeak-ng speech over and over), each for the same wall time:
//   1. capture alone: the voice-memo page's view model recording, no view;
//   2. the booth on screen (1200×760, dark) recording with a 30-minute
//      session behind it (eight takes in the rail, 450 confirmed lines rolled
//      through the stage before), the live stage hidden and the placeholder
//      shown: the booth as a user without streaming sees it, the meters and
//      the waveform following the voice;
//   3. the same booth, the same recording going on, with the live stage shown
//      and fed by a scripted streaming source at a speaker's pace (the
//      current line grows every 0.5 s, a line is confirmed every 4 s).
// The speech engines have no streaming recogniser here, so the lines are
// written into the stage as the booth hands them over; the view model's own
// window stays as recording leaves it.
//
// Without a graphics card every frame is drawn on the processor, and the
// booth's meters (20 levels a second) and the live take's pulse have the whole
// window redrawn every frame with or without the stage: run 2 on its own costs
// most of a core. Only run 3 over run 2 is the live stage.
//
// BM_LiveStageCpu, all CPU figures being the process's CPU time over the
// run's wall time, in percent of one core:
//   cpu_headless_capture_pct  run 1, the capture with no window;
//   cpu_booth_capture_pct     run 2, the booth recording, the stage hidden;
//   cpu_with_stage_pct        run 3, the booth recording, the stage fed;
//   added_pct                 run 3 - run 2: what the live stage adds (the
//                             target is < 5 points);
//   booth_over_headless_pct   run 2 - run 1: what drawing the booth costs,
//                             no target;
//   frames_booth, frames_with_stage  frames drawn during runs 2 and 3.
#include "Corvane/Screens/VoiceMemo/VoiceMemoFlowViewModel.h"
#include "Platform/Audio/PulseContext.h"
#include "Platform/UserDefaults.h"
#include "Recording/MicrophoneRecorder.h"
#include "Recording/RecordingSettings.h"

#include "support/PulseFixture.h"
#include "support/SpeechFixture.h"
#include "support/TempDir.h"
#include "support/Screens/ScreenFixture.h"

#include <QEventLoop>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QTimer>

#include "SharedScreenFixture.h"

#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>
#include <memory>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;
using Screen = VoiceMemoFlowViewModel::Screen;

namespace {

constexpr auto kMeasured = 15s;
constexpr auto kTentativeEvery = 500ms;
constexpr int kTentativesPerLine = 8; // a confirmed line every 4 s
constexpr int kSessionLines = 450;    // 30 minutes of confirmed lines
constexpr int kSessionTakes = 8;

double processCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

bool waitFor(const std::function<bool()> &condition, std::chrono::milliseconds timeout = 10s)
{
    return QTest::qWaitFor(condition, int(timeout.count()));
}

// Spins the event loop for `duration` and returns the process's CPU time
// over it, in percent of one core.
double cpuPercentOver(std::chrono::milliseconds duration)
{
    QEventLoop loop;
    QTimer::singleShot(duration, &loop, &QEventLoop::quit);
    const double before = processCpuSeconds();
    loop.exec();
    return (processCpuSeconds() - before) / (double(duration.count()) / 1000.0) * 100.0;
}

// A private PulseAudio server whose virtual microphone hears the same
// speech over and over while the object lives.
class SpokenMicrophone
{
public:
    static std::unique_ptr<SpokenMicrophone> make(QString *why)
    {
        auto made = std::unique_ptr<SpokenMicrophone>(new SpokenMicrophone);
        made->m_pulse = PulseFixture::start(why);
        if (!made->m_pulse)
            return nullptr;
        const auto microphone = made->m_pulse->addMicrophone(QStringLiteral("booth-mic"));
        if (!microphone) {
            *why = QStringLiteral("no virtual microphone");
            return nullptr;
        }
        made->m_microphone = *microphone;
        made->m_speech = made->m_dir.filePath(QStringLiteral("speech.wav"));
        if (!speechToolsAvailable()
            || !speakToWav(QStringLiteral("We went through the budget for the second quarter, line by line. "
                                          "The studio plan needs two more machines before the autumn, and the "
                                          "team agreed to review the numbers again next week with the river "
                                          "project in mind."),
                           made->m_speech)) {
            *why = QStringLiteral("espeak-ng could not speak");
            return nullptr;
        }
        made->m_context = std::make_shared<PulseContext>();
        if (!made->m_context->connectToServer()) {
            *why = made->m_context->errorString();
            return nullptr;
        }
        return made;
    }

    const QString &sourceName() const { return m_microphone.sourceName; }
    const std::shared_ptr<PulseContext> &context() const { return m_context; }

    void startSpeaking()
    {
        m_player = m_pulse->play(m_speech, m_microphone.feedSinkName);
        if (m_player)
            QObject::connect(m_player.get(), &QProcess::finished, &m_guard, [this] {
                // Not from the finished player's own signal: the next one replaces it.
                QTimer::singleShot(0, &m_guard, [this] { startSpeaking(); });
            });
    }
    void stopSpeaking()
    {
        if (!m_player)
            return;
        m_player->disconnect();
        m_player->kill();
        m_player->waitForFinished();
        m_player.reset();
    }
    ~SpokenMicrophone() { stopSpeaking(); }

private:
    SpokenMicrophone() = default;

    TempDir m_dir;
    std::unique_ptr<PulseFixture> m_pulse;
    PulseFixture::Microphone m_microphone;
    QString m_speech;
    std::shared_ptr<PulseContext> m_context;
    std::unique_ptr<QProcess> m_player;
    QObject m_guard; // the replays' receiver, gone before the player
};

// The live lines as a streaming recogniser would hand them to the stage: the
// current line grows word by word, then is confirmed and rolls the window
// (ghost ← faint ← dim ← the confirmed line), leaving an empty current line.
class ScriptedLines
{
public:
    explicit ScriptedLines(QQuickItem &stage)
        : m_stage(stage)
    {
    }

    void tentative()
    {
        if (++m_step % (kTentativesPerLine + 1) == 0)
            return confirm();
        m_current += (m_current.isEmpty() ? QString() : QStringLiteral(" ")) + nextWords(2);
        write("current", m_current);
    }

    void confirm()
    {
        write("ghost", m_stage.property("faint"));
        write("faint", m_stage.property("dim"));
        write("dim", m_current + QStringLiteral("."));
        m_current.clear();
        write("current", m_current);
        ++m_confirmed;
    }

    int confirmed() const { return m_confirmed; }

private:
    QString nextWords(int count)
    {
        static const QStringList words{"budget", "river", "café",    "machines", "numbers", "studio", "plan",
                                       "year",   "team",  "quarter", "review",   "autumn",  "line",   "week"};
        QStringList picked;
        for (int i = 0; i < count; ++i)
            picked << words[(m_word++ * 5) % words.size()];
        return picked.join(u' ');
    }
    // Replaces the booth's binding to the view model's (empty) window.
    void write(const char *name, const QVariant &value) { QQmlProperty::write(&m_stage, QLatin1String(name), value); }

    QQuickItem &m_stage;
    QString m_current;
    int m_step = 0;
    int m_word = 0;
    int m_confirmed = 0;
};

ScreenFixture &fixture()
{
    return Bench::sharedScreenFixture();
}

bool recordingInBooth(VoiceMemoFlowViewModel *viewModel)
{
    if (!viewModel)
        return false;
    viewModel->start();
    return waitFor([viewModel] { return viewModel->screen() == Screen::Active && viewModel->meterLevel() > 0; });
}

// Finishes and discards the memo, so nothing of it runs into the next run.
void discardMemo(VoiceMemoFlowViewModel &viewModel)
{
    viewModel.finish();
    waitFor([&viewModel] { return viewModel.screen() == Screen::Ready; });
    viewModel.discard();
    viewModel.confirmDiscard();
    waitFor([&viewModel] { return viewModel.screen() == Screen::New; });
}

struct Run
{
    double cpuPercent = 0;
    int frames = 0;
};

// Spins the event loop for the measured time, counting the frames `window`
// puts on screen meanwhile.
Run measuredRun(QQuickWindow &window)
{
    Run run;
    const auto counting = QObject::connect(&window, &QQuickWindow::frameSwapped, [&run] { ++run.frames; });
    run.cpuPercent = cpuPercentOver(kMeasured);
    QObject::disconnect(counting);
    return run;
}

// The stage or the placeholder in the stage's place, as the booth shows them
// with and without a streaming recogniser (the writes replace the booth's
// bindings to the view model, which has no live lines here).
void showStage(QQuickItem &stage, QQuickItem &placeholder, bool shown)
{
    QQmlProperty::write(&stage, QStringLiteral("visible"), shown);
    QQmlProperty::write(&placeholder, QStringLiteral("visible"), !shown);
}

void BM_LiveStageCpu(benchmark::State &state)
{
    QString why;
    auto microphone = SpokenMicrophone::make(&why);
    if (!microphone) {
        state.SkipWithError(("no spoken microphone: " + why).toStdString().c_str());
        return;
    }
    fixture().defaults().setValue(RecordingSettings::inputDevice, microphone->sourceName());
    fixture().useMicrophoneRecorder(std::make_shared<MicrophoneRecorder>(fixture().defaults(), microphone->context()));
    microphone->startSpeaking();

    for (auto _ : state) {
        // 1. The capture alone.
        auto *alone = fixture().makeViewModel<VoiceMemoFlowViewModel>(QStringLiteral("voiceMemo"));
        if (!recordingInBooth(alone)) {
            state.SkipWithError("the memo did not record");
            return;
        }
        const double headless = cpuPercentOver(kMeasured);
        discardMemo(*alone);
        fixture().close();

        // The booth on screen over a 30-minute session.
        if (!fixture().show(QStringLiteral("voiceMemo"), {1200, 760}, ScreenFixture::Scheme::dark)) {
            state.SkipWithError("the voice-memo page did not show");
            return;
        }
        auto *shown = qobject_cast<VoiceMemoFlowViewModel *>(fixture().viewModel());
        if (!recordingInBooth(shown)) {
            state.SkipWithError("the memo did not record in the booth");
            return;
        }
        for (int take = 2; take <= kSessionTakes; ++take) {
            shown->startNewTake();
            waitFor([shown, take] { return shown->takes()->count() == take; });
        }
        QQuickItem *stage = fixture().item(QStringLiteral("boothLiveStage"));
        QQuickItem *placeholder = fixture().item(QStringLiteral("boothTranscriptPlaceholder"));
        if (!stage || !placeholder) {
            state.SkipWithError("the booth has no live stage");
            return;
        }
        QQuickWindow &window = *fixture().window();
        ScriptedLines lines(*stage);
        while (lines.confirmed() < kSessionLines)
            lines.tentative();

        // 2. The booth recording, the stage hidden.
        showStage(*stage, *placeholder, false);
        const Run booth = measuredRun(window);
        // Saved after the run, as it was measured (the rows' fade-in is over).
        fixture().grab(QStringLiteral("bench-live-stage-booth-1200x760-dark"));

        // 3. The same booth with the stage shown and fed.
        showStage(*stage, *placeholder, true);
        QTimer cadence;
        QObject::connect(&cadence, &QTimer::timeout, [&lines] { lines.tentative(); });
        cadence.start(kTentativeEvery);
        const Run withStage = measuredRun(window);
        cadence.stop();
        fixture().grab(QStringLiteral("bench-live-stage-1200x760-dark"));
        discardMemo(*shown);
        fixture().close();

        state.counters["cpu_headless_capture_pct"] = headless;
        state.counters["cpu_booth_capture_pct"] = booth.cpuPercent;
        state.counters["cpu_with_stage_pct"] = withStage.cpuPercent;
        state.counters["added_pct"] = withStage.cpuPercent - booth.cpuPercent;
        state.counters["booth_over_headless_pct"] = booth.cpuPercent - headless;
        state.counters["frames_booth"] = booth.frames;
        state.counters["frames_with_stage"] = withStage.frames;
    }
    microphone->stopSpeaking();
}
BENCHMARK(BM_LiveStageCpu)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
