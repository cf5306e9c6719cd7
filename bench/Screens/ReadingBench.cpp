// The transcript reading page over a 3-hour transcript.
//
//   build/bench/Screens/bench_reading            (QT_QPA_PLATFORM=xcb under Xvfb
//                                                  for real frame times)
//
// The transcript: 20 000 segments of 0.54 s (3 hours) in two voices, turns
// of 1 to 6 segments, a marker every 100 segments and a take every 5 000.
//
// BM_BuildBlocks: MarginaliaBlocks::blocks() over the snapshot (target
//   < 50 ms).
// BM_ReadBlockSource: reading the snapshot out of the stored records.
// BM_OpenReadingView: from the view model's creation to the first frame
//   showing its blocks, in a new window.
// BM_SwitchToReadingView: the same in a window already on screen, as the
//   page opens in the running app (target < 300 ms).
// BM_OpenFromStoreFile: the view model over a store file (as the app has it,
//   opened anew each run, none of its objects in memory) from its creation
//   until its blocks are published; counter gui_ms is the part the
//   constructor holds the GUI thread.
//
// The page as a person opens it (the real program, a fresh process over a
// store file, to the first frame that shows the text) is timed by
// bench/App/ReadingOpenBench.cpp.
// BM_PlaybackTick/0, /1: one playback tick (the playhead 0.1 s on) with the
//   paragraphs (0) or the segments (1) shown; a tick comes ten times a second.
// BM_ScrollReadingView: the block list scrolled end to end, 200 px a frame;
//   counters frame_p50_ms, frame_p99_ms, frame_max_ms from the times between
//   frameSwapped (target p99 < 16 ms).
#include "Corvane/Screens/Reading/ReadingFormat.h"
#include "Corvane/Screens/Reading/TranscriptBlocks.h"
#include "Corvane/Screens/Reading/TranscriptReadingViewModel.h"
#include "Models/Marker.h"
#include "Models/Recording.h"
#include "Models/Segment.h"
#include "Models/Speaker.h"
#include "Models/Take.h"
#include "Models/Transcript.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"
#include "Persistence/CorvaneMigrationPlan.h"
#include "Persistence/ModelContainerFactory.h"
#include "Platform/UserDefaults.h"

#include "support/Screens/ReadingSeed.h"
#include "support/Screens/ScreenFixture.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include "FrameWait.h"
#include "LongTranscript.h"
#include "SharedScreenFixture.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

using namespace Corvane;
using namespace Corvane::Testing;
using Corvane::Bench::addLongTranscript;

namespace {

ScreenFixture &fixture()
{
    return Bench::sharedScreenFixture();
}

const std::shared_ptr<Transcript> &longTranscript()
{
    static const std::shared_ptr<Transcript> transcript = addLongTranscript(fixture().store().mainContext());
    return transcript;
}

std::vector<TranscriptBlock> buildBlocks(const BlockSource &source)
{
    return MarginaliaBlocks::blocks(
        source, [](const BlockSpeaker *s) { return s ? QColor(s->color) : QColor(); },
        [](const BlockSpeaker *s) { return s ? s->name : QString(); }, 100, &ReadingFormat::time,
        QStringLiteral("Untitled"));
}

void BM_BuildBlocks(benchmark::State &state)
{
    const BlockSource source = readBlockSource(*longTranscript());
    size_t count = 0;
    for (auto _ : state) {
        auto blocks = buildBlocks(source);
        count = blocks.size();
        benchmark::DoNotOptimize(blocks);
    }
    state.counters["blocks"] = double(count);
}
BENCHMARK(BM_BuildBlocks)->Unit(benchmark::kMillisecond);

void BM_ReadBlockSource(benchmark::State &state)
{
    for (auto _ : state) {
        auto source = readBlockSource(*longTranscript());
        benchmark::DoNotOptimize(source);
    }
}
BENCHMARK(BM_ReadBlockSource)->Unit(benchmark::kMillisecond);

// Shows the page and waits for the first frame after its blocks arrived.
QQuickItem *showReadingView(TranscriptReadingViewModel *&viewModel)
{
    QQuickItem *view = fixture().show(QStringLiteral("transcript"), {900, 700}, ScreenFixture::Scheme::light,
                                      longTranscript()->persistentModelID());
    viewModel = qobject_cast<TranscriptReadingViewModel *>(fixture().viewModel());
    return view;
}

using Bench::waitForFrame;

void BM_OpenReadingView(benchmark::State &state)
{
    longTranscript();
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        TranscriptReadingViewModel *viewModel = nullptr;
        QQuickItem *view = showReadingView(viewModel);
        if (!view || !viewModel || !QTest::qWaitFor([viewModel] { return viewModel->body()->blocks()->count() > 0; }, 10000)
            || !waitForFrame(*fixture().window())) {
            state.SkipWithError("the reading view did not show");
            return;
        }
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        state.PauseTiming();
        fixture().close();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenReadingView)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// As a search hit or a library row opens it: the main window is already on
// screen, and the page's view model and view are made in it.
void BM_SwitchToReadingView(benchmark::State &state)
{
    longTranscript();
    TranscriptReadingViewModel *viewModel = nullptr;
    if (!showReadingView(viewModel)) {
        state.SkipWithError("the reading view did not show");
        return;
    }
    QQuickWindow &window = *fixture().window();
    auto *content = window.property("contentItem").value<QQuickItem *>();
    for (auto _ : state) {
        state.PauseTiming();
        fixture().close();
        waitForFrame(window);
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        fixture().open(QStringLiteral("transcript"), content ? content : window.contentItem(),
                       longTranscript()->persistentModelID());
        viewModel = qobject_cast<TranscriptReadingViewModel *>(fixture().viewModel());
        if (!viewModel || !QTest::qWaitFor([viewModel] { return viewModel->body()->blocks()->count() > 0; }, 10000)
            || !waitForFrame(window)) {
            state.SkipWithError("the reading view did not show");
            return;
        }
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
    fixture().close();
}
BENCHMARK(BM_SwitchToReadingView)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// A store file written by one container and closed: each run reads it
// through a new one, with none of its objects in memory.
struct StoreFile
{
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("Corvane.sqlite"));
    PersistentIdentifier transcript = [this] {
        ModelContainer writer(ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
                              ModelConfiguration::file(path));
        return addLongTranscript(writer.mainContext())->persistentModelID();
    }();
};

void BM_OpenFromStoreFile(benchmark::State &state)
{
    static StoreFile file;
    double guiMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ModelContainer container(ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
                                 ModelConfiguration::file(file.path));
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        auto viewModel = std::make_unique<TranscriptReadingViewModel>(container.mainContext(), fixture().defaults(),
                                                                      file.transcript);
        guiMs += double(timer.nsecsElapsed()) / 1e6;
        if (!QTest::qWaitFor([&viewModel] { return viewModel->body()->blocks()->count() > 0; }, 10000)) {
            state.SkipWithError("the blocks were not built");
            return;
        }
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
    state.counters["gui_ms"] = guiMs / double(state.iterations());
}
BENCHMARK(BM_OpenFromStoreFile)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_PlaybackTick(benchmark::State &state)
{
    longTranscript();
    TranscriptReadingViewModel *viewModel = nullptr;
    if (!showReadingView(viewModel)) {
        state.SkipWithError("the reading view did not show");
        return;
    }
    viewModel->body()->setBodyMode(state.range(0) == 1 ? TranscriptBody::BodyMode::Segments
                                               : TranscriptBody::BodyMode::Paragraphs);
    const double step = 0.1 / viewModel->player()->totalDuration();
    double position = 0.25;
    for (auto _ : state) {
        position += step;
        viewModel->player()->setPlaybackPosition(position);
    }
    fixture().close();
}
BENCHMARK(BM_PlaybackTick)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ScrollReadingView(benchmark::State &state)
{
    longTranscript();
    TranscriptReadingViewModel *viewModel = nullptr;
    QQuickItem *view = showReadingView(viewModel);
    if (!view || !viewModel || !QTest::qWaitFor([viewModel] { return viewModel->body()->blocks()->count() > 0; }, 10000)) {
        state.SkipWithError("the reading view did not show");
        return;
    }
    QQuickWindow &window = *fixture().window();
    QQuickItem *list = fixture().item(QStringLiteral("blockList"));
    std::vector<double> frames;
    for (auto _ : state) {
        frames.clear();
        list->setProperty("contentY", 0);
        waitForFrame(window);
        QElapsedTimer timer;
        timer.start();
        qint64 last = timer.nsecsElapsed();
        bool atEnd = false;
        while (!atEnd) {
            list->setProperty("contentY", list->property("contentY").toDouble() + 200);
            atEnd = list->property("atYEnd").toBool();
            if (!waitForFrame(window))
                break;
            const qint64 now = timer.nsecsElapsed();
            frames.push_back(double(now - last) / 1e6);
            last = now;
        }
    }
    std::sort(frames.begin(), frames.end());
    if (!frames.empty()) {
        state.counters["frames"] = double(frames.size());
        state.counters["frame_p50_ms"] = frames[frames.size() / 2];
        state.counters["frame_p99_ms"] = frames[std::min(frames.size() - 1, size_t(frames.size() * 0.99))];
        state.counters["frame_max_ms"] = frames.back();
    }
    fixture().close();
}
BENCHMARK(BM_ScrollReadingView)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
