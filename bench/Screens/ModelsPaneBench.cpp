// The local speech models with 20 installed.
//
//   build/bench/Screens/bench_models_pane        (QT_QPA_PLATFORM=xcb under Xvfb
//                                                  for real frame times)
//
// The library's store holds 20 installed models, each a folder under the
// models root with a small ggml file, so every listing runs the store read
// and the integrity check of each folder for real.
//
// BM_ListInstalledModels: the view model's refresh, from the call until the
//   rows are published (target < 100 ms).
// BM_OpenModelsPane: the settings window opened on the local models pane,
//   from the call to the first frame showing every installed row
//   (target < 100 ms); the counter first_open_ms is the process's first
//   open, which also compiles the window's QML.
// BM_SwitchToModelsPane: the settings window already open on another pane,
//   from choosing the local models pane to the first frame showing every
//   installed row (target < 100 ms).
// BM_ReopenSettingsOnModelsPane: the application's own window (its window
//   registry, as Ctrl+, opens it) closed and opened again on the local
//   models pane, from the call to the first frame (target < 100 ms). Closing
//   hides the settings window, so only a process's first open makes it:
//   first_open_ms is that open, through the registry.
#include "Corvane/App/AppSettings.h"
#include "Corvane/App/ScreenEnvironment.h"
#include "Corvane/App/WindowRegistry.h"
#include "Corvane/Screens/Models/LocalModelsViewModel.h"
#include "Corvane/Screens/Settings/SettingsViewModel.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/UserDefaults.h"
#include "Transcription/SpeechModels/ModelCatalogEntry.h"
#include "Transcription/SpeechModels/StoredModelStore.h"

#include "support/RunTask.h"
#include "support/Screens/QuickItemSearch.h"
#include "support/Screens/ScreenFixture.h"
#include "support/TempDir.h"
#include "support/ViewModelTesting.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <optional>

#include "FrameWait.h"
#include "SharedScreenFixture.h"

#include <benchmark/benchmark.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

constexpr int kInstalled = 20;

ScreenFixture &fixture()
{
    return Bench::sharedScreenFixture();
}

QString variant(int i)
{
    return QStringLiteral("bench_whisper-%1").arg(i, 2, 10, QLatin1Char('0'));
}

// A file that passes the integrity check: the ggml magic, then filler.
QByteArray ggmlBytes(int size)
{
    QByteArray bytes("lmgg", 4);
    bytes.append(QByteArray(size - 4, '\x2a'));
    return bytes;
}

// 20 model folders and their store rows, made once per process.
bool installModels()
{
    static TempDir dir;
    static const bool installed = [] {
        const QString root = dir.path() + QStringLiteral("/Models");
        auto store = std::make_shared<StoredModelStore>(fixture().store().mainContext(), QUrl::fromLocalFile(root));
        for (int i = 0; i < kInstalled; ++i) {
            const QString folder = root + QLatin1Char('/') + variant(i);
            QDir().mkpath(folder);
            QFile file(folder + QStringLiteral("/ggml-") + variant(i) + QStringLiteral(".bin"));
            if (!file.open(QIODevice::WriteOnly) || file.write(ggmlBytes(64 * 1024)) != 64 * 1024)
                return false;
            const ModelCatalogEntry entry{variant(i), QStringLiteral("Bench model %1").arg(i), 40 + i, {}, false};
            if (!runTask(store->registerModel(entry, QUrl::fromLocalFile(folder))))
                return false;
        }
        fixture().useSpeechModels(store, QUrl::fromLocalFile(root));
        return true;
    }();
    return installed;
}

using Bench::waitForFrame;

void BM_ListInstalledModels(benchmark::State &state)
{
    if (!installModels()) {
        state.SkipWithError("the models could not be installed");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto *viewModel = fixture().makeViewModel<LocalModelsViewModel>(QStringLiteral("model-picker"));
        if (!viewModel) {
            state.SkipWithError("no view model");
            return;
        }
        QSignalSpy refreshed(viewModel, &LocalModelsViewModel::refreshed);
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        viewModel->refresh();
        if (!QTest::qWaitFor([&] { return refreshed.count() > 0; }, 5000)
            || viewModel->installedCount() != kInstalled) {
            state.SkipWithError("the installed models were not listed");
            return;
        }
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        state.PauseTiming();
        fixture().close();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ListInstalledModels)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_OpenModelsPane(benchmark::State &state)
{
    if (!installModels()) {
        state.SkipWithError("the models could not be installed");
        return;
    }
    fixture().defaults().setValue(AppSettings::settingsLastCategory, QStringLiteral("localModels"));
    const QString lastRow = QStringLiteral("modelRow_") + variant(kInstalled - 1);
    const auto open = [&]() -> std::optional<double> {
        QElapsedTimer timer;
        timer.start();
        if (!fixture().show(QStringLiteral("settings"), {900, 600})
            || !QTest::qWaitFor([&] { return fixture().item(lastRow) != nullptr; }, 5000)
            || !waitForFrame(*fixture().window()))
            return std::nullopt;
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        fixture().close();
        return seconds;
    };
    // The first open in a process also compiles the settings window's QML
    // types: reported on its own, the iterations time the opens after it.
    const std::optional<double> first = open();
    if (!first) {
        state.SkipWithError("the pane did not show its installed models");
        return;
    }
    state.counters["first_open_ms"] = *first * 1000.0;
    for (auto _ : state) {
        const std::optional<double> seconds = open();
        if (!seconds) {
            state.SkipWithError("the pane did not show its installed models");
            return;
        }
        state.SetIterationTime(*seconds);
    }
}
BENCHMARK(BM_OpenModelsPane)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_SwitchToModelsPane(benchmark::State &state)
{
    if (!installModels()) {
        state.SkipWithError("the models could not be installed");
        return;
    }
    fixture().defaults().setValue(AppSettings::settingsLastCategory, QStringLiteral("general"));
    auto *settings = fixture().show(QStringLiteral("settings"), {900, 600})
        ? qobject_cast<SettingsViewModel *>(fixture().viewModel())
        : nullptr;
    if (!settings) {
        state.SkipWithError("the settings window did not show");
        return;
    }
    const QString prefix = settings->paneRoute().left(settings->paneRoute().size() - QStringLiteral("general").size());
    const QString lastRow = QStringLiteral("modelRow_") + variant(kInstalled - 1);
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        settings->select(prefix + QStringLiteral("localModels"));
        if (!QTest::qWaitFor([&] { return fixture().item(lastRow) != nullptr; }, 5000)
            || !waitForFrame(*fixture().window())) {
            state.SkipWithError("the pane did not show its installed models");
            return;
        }
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        state.PauseTiming();
        settings->select(prefix + QStringLiteral("general"));
        const bool left = QTest::qWaitFor([&] { return fixture().item(lastRow) == nullptr; }, 5000);
        state.ResumeTiming();
        if (!left) {
            state.SkipWithError("the pane did not leave the models pane");
            return;
        }
    }
    fixture().close();
}
BENCHMARK(BM_SwitchToModelsPane)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ReopenSettingsOnModelsPane(benchmark::State &state)
{
    if (!installModels()) {
        state.SkipWithError("the models could not be installed");
        return;
    }
    fixture().defaults().setValue(AppSettings::settingsLastCategory, QStringLiteral("localModels"));
    const QString lastRow = QStringLiteral("modelRow_") + variant(kInstalled - 1);
    ScreenEnvironment &environment = fixture().environment();
    WindowRegistry registry(fixture().engine(), environment.routes(), &environment.context());
    const auto open = [&]() -> QQuickWindow * {
        QQuickWindow *window = registry.open(QStringLiteral("settings"));
        if (!window || !QTest::qWaitForWindowExposed(window)
            || !QTest::qWaitFor([&] { return findQuickItem(window->contentItem(), lastRow) != nullptr; }, 5000)
            || !waitForFrame(*window))
            return nullptr;
        return window;
    };
    QElapsedTimer first;
    first.start();
    QQuickWindow *window = open();
    if (!window) {
        state.SkipWithError("the settings window did not show the installed models");
        return;
    }
    state.counters["first_open_ms"] = double(first.nsecsElapsed()) / 1e6;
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
        if (open() != window) {
            state.SkipWithError("the settings window did not come back with the installed models");
            return;
        }
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
    registry.dismiss(QStringLiteral("settings"));
}
BENCHMARK(BM_ReopenSettingsOnModelsPane)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
