// The transcript library over 10 000 transcripts.
//
//   build/bench/Screens/bench_library            (QT_QPA_PLATFORM=xcb under Xvfb
//                                                  for real frame times)
//
// The library: 10 000 transcripts of memos, meetings, dictations and imported
// files, one segment each.
//
// BM_OpenLibrary/0, /1: from the view model's creation to the first frame
//   showing its cards (0) or its rows (1) in a new window (target < 300 ms).
// BM_SwitchToLibrary/0, /1: the same in a window already on screen, as the
//   sidebar opens the library in the running app.
// BM_FilterLibrary: one chip change applied to the list (target < 50 ms).
// BM_SaveWhileListed: a new transcript saved while the rows are shown and
//   scrolled; the counter scroll_kept is 1 when the scroll position stayed.
#include "Corvane/Screens/Library/LibrarySettings.h"
#include "Corvane/Screens/Library/TranscriptionsViewModel.h"
#include "Models/Meeting.h"
#include "Models/Recording.h"
#include "Models/Transcript.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/UserDefaults.h"

#include "support/Screens/LibrarySeed.h"
#include "support/Screens/ScreenFixture.h"

#include <QElapsedTimer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include "FrameWait.h"
#include "SharedScreenFixture.h"

#include <benchmark/benchmark.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

constexpr int kTranscripts = 10000;

ScreenFixture &fixture()
{
    return Bench::sharedScreenFixture();
}

void seedLibrary()
{
    static const bool seeded = [] {
        ModelContext &context = fixture().store().mainContext();
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const std::vector<RecordingSource> sources{RecordingSource::microphone, RecordingSource::dictation,
                                                   RecordingSource::imported, RecordingSource::systemAudio};
        for (int i = 0; i < kTranscripts; ++i) {
            auto transcript = addTranscript(context, QStringLiteral("Transcript %1").arg(i),
                                            {QStringLiteral("Words of transcript %1.").arg(i)});
            transcript->setCreatedAt(now.addSecs(-60 * i));
            auto recording = transcript->recording();
            recording->setSource(sources[size_t(i % 4)]);
            recording->setDurationSeconds(30 + i % 3000);
            if (i % 4 == 3) {
                auto meeting = Meeting::make();
                meeting->setPlatform(QStringLiteral("zoom"));
                context.insert(meeting);
                recording->setMeeting(meeting);
            }
        }
        context.save();
        return true;
    }();
    (void)seeded;
}

using Bench::waitForFrame;

TranscriptionsViewModel *showLibrary(bool rows)
{
    fixture().defaults().setValue(LibrarySettings::sourceFilter, QStringLiteral("all"));
    fixture().defaults().setValue(LibrarySettings::density, rows ? QStringLiteral("rows") : QStringLiteral("cards"));
    if (!fixture().show(QStringLiteral("transcriptions"), {1100, 700}))
        return nullptr;
    return qobject_cast<TranscriptionsViewModel *>(fixture().viewModel());
}

void BM_OpenLibrary(benchmark::State &state)
{
    seedLibrary();
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        auto *viewModel = showLibrary(state.range(0) == 1);
        if (!viewModel || viewModel->transcripts()->count() != kTranscripts || !waitForFrame(*fixture().window())) {
            state.SkipWithError("the library did not show");
            return;
        }
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        state.PauseTiming();
        fixture().close();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenLibrary)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// As the sidebar opens it: the main window is already on screen, and the
// library's view model and view are made in it.
void BM_SwitchToLibrary(benchmark::State &state)
{
    seedLibrary();
    const bool rows = state.range(0) == 1;
    if (!showLibrary(rows)) {
        state.SkipWithError("the library did not show");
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
        fixture().open(QStringLiteral("transcriptions"), content ? content : window.contentItem());
        auto *viewModel = qobject_cast<TranscriptionsViewModel *>(fixture().viewModel());
        if (!viewModel || viewModel->transcripts()->count() != kTranscripts || !waitForFrame(window)) {
            state.SkipWithError("the library did not show");
            return;
        }
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
    fixture().close();
}
BENCHMARK(BM_SwitchToLibrary)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_FilterLibrary(benchmark::State &state)
{
    seedLibrary();
    auto *viewModel = showLibrary(false);
    if (!viewModel) {
        state.SkipWithError("the library did not show");
        return;
    }
    const QStringList chips{QStringLiteral("meet"), QStringLiteral("all"), QStringLiteral("dict"),
                            QStringLiteral("all")};
    int next = 0;
    for (auto _ : state)
        viewModel->setSourceFilter(chips[next++ % chips.size()]);
    fixture().close();
}
BENCHMARK(BM_FilterLibrary)->Unit(benchmark::kMillisecond)->Iterations(8);

void BM_SaveWhileListed(benchmark::State &state)
{
    seedLibrary();
    auto *viewModel = showLibrary(true);
    QQuickItem *list = fixture().item(QStringLiteral("libraryRows"));
    if (!viewModel || !list) {
        state.SkipWithError("the library did not show");
        return;
    }
    bool kept = true;
    ModelContext &context = fixture().store().mainContext();
    for (auto _ : state) {
        list->setProperty("contentY", 4000);
        waitForFrame(*fixture().window());
        const double before = list->property("contentY").toDouble();
        auto transcript = addTranscript(context, QStringLiteral("Older import"), {QStringLiteral("Late.")});
        transcript->setCreatedAt(QDateTime::currentDateTimeUtc().addYears(-5));
        context.save();
        waitForFrame(*fixture().window());
        kept = kept && list->property("contentY").toDouble() == before;
    }
    state.counters["scroll_kept"] = kept ? 1 : 0;
    fixture().close();
}
BENCHMARK(BM_SaveWhileListed)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
