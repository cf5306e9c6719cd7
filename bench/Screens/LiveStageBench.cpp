// What the voice-memo booth's live stage costs on top of the recording.
//
//   build/bench/Screens/bench_live_stage       (QT_QPA_PLATFORM=xcb under Xvfb
//                                                for real frames; PulseAudio)
//
// Both runs record a memo through the booth's own recorder (the microphone
// recorder on a private PulseAudio server, its virtual microphone fed with
// espeak-ng speech over and over) for the same wall time:
//   1. capture alone: the voice-memo page's view model recording, no view;
//   2. capture and the booth on screen (1200×760, dark) with a 30-minute
//      session behind it: eight takes in the rail and 450 confirmed lines
//      rolled through the live stage before the measurement, then a scripted
//      streaming source at a speaker's pace (the current line grows every
//      0.5 s, a line is confirmed every 4 s), the meters and the waveform
//      following the voice.
// The speech engines have no streaming recogniser here, so the lines are
// written into the stage as the booth hands them over; the view model's own
// window stays as recording leaves it.
//
// BM_LiveStageCpu: counters cpu_capture_pct and cpu_with_stage_pct (process
//   CPU time over wall time, percent of one core) and added_pct, their
//   difference (target < 5 points); frames counts the frames drawn during
//   the second run.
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

#include "FrameWait.h"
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
        write("visible", true);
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
        const double capture = cpuPercentOver(kMeasured);
        discardMemo(*alone);
        fixture().close();

        // 2. The booth on screen over a 30-minute session.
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
        QQmlProperty::write(placeholder, QStringLiteral("visible"), false);
        ScriptedLines lines(*stage);
        while (lines.confirmed() < kSessionLines)
            lines.tentative();
        Bench::waitForFrame(*fixture().window());
        fixture().grab(QStringLiteral("bench-live-stage-1200x760-dark"));

        QTimer cadence;
        QObject::connect(&cadence, &QTimer::timeout, [&lines] { lines.tentative(); });
        cadence.start(kTentativeEvery);
        int frames = 0;
        const auto counting = QObject::connect(fixture().window(), &QQuickWindow::frameSwapped,
                                               [&frames] { ++frames; });
        const double withStage = cpuPercentOver(kMeasured);
        QObject::disconnect(counting);
        cadence.stop();
        discardMemo(*shown);
        fixture().close();

        state.counters["cpu_capture_pct"] = capture;
        state.counters["cpu_with_stage_pct"] = withStage;
        state.counters["added_pct"] = withStage - capture;
        state.counters["frames"] = frames;
    }
    microphone->stopSpeaking();
}
BENCHMARK(BM_LiveStageCpu)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
