// Rebuilding the search index of a 100 000-segment library from the search
// pane, while the pane is shown.
//
//   build/bench/Screens/bench_reindex            (QT_QPA_PLATFORM=xcb under Xvfb
//                                                  for real frame times)
//
// The library: a store file of 1 000 transcripts of 100 segments (ten words
// each from a fixed vocabulary), none of them indexed. The search pane is
// shown over it with the app's own embedding; the rebuild is started as its
// button does and the window is kept drawing (a square moves on it, driven
// from the GUI thread) until the rebuild ends.
//
// BM_ReindexLibrary: the app's own embedding, computed on a worker thread.
// BM_ReindexOverLoopback: an embedding server on 127.0.0.1 (its own thread),
//   asked once per segment in the shape of the common "/v1/embeddings" API;
//   the pane waits for every answer on the GUI thread.
//
// Both: from the start of the rebuild to its end. Targets:
//   worst_frame_ms < 100 (the window never freezes), p99_frame_ms < 50,
//   worst_tick_late_ms < 100 (a 10 ms timer on the GUI thread is never held
//   up longer), final_progress 1 with failed 0, progress_back 0 (the bar never
//   moves back), progress_updates > 1 (the bar moves while it runs), and
//   rss_growth_mb well below the stored vectors (the segment list is held,
//   the chunks' work is not).
//
// Counters: frames, worst_frame_ms, p99_frame_ms (intervals between frames
// the GUI thread saw), worst_tick_late_ms, progress_updates, final_progress,
// progress_back, failed, indexed, rss_growth_mb, gui_cpu_s (CPU time the GUI
// thread spent from the start of the rebuild to its end).
#include "Corvane/Screens/SearchIndex/SearchSettingsViewModel.h"
#include "Integrations/Search/EmbeddingService.h"
#include "Persistence/CorvaneMigrationPlan.h"
#include "Persistence/ModelContainerFactory.h"
#include "Platform/Embeddings/HashedNgramEmbeddingProvider.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"

#include "Platform/Http/HttpSession.h"

#include "support/HttpTestServer.h"
#include "support/Screens/LibrarySeed.h"
#include "support/Screens/ScreenFixture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <random>

#include <time.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

constexpr int kTranscripts = 1000;
constexpr int kSegmentsPerTranscript = 100;
constexpr int kSegments = kTranscripts * kSegmentsPerTranscript;

QStringList vocabulary()
{
    QStringList words;
    std::mt19937 random(11);
    const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyz");
    while (words.size() < 2000) {
        QString word;
        const int length = 3 + int(random() % 7);
        for (int i = 0; i < length; ++i)
            word += letters[int(random() % letters.size())];
        words << word;
    }
    return words;
}

// The store file with the library, seeded in one save.
struct Library
{
    Library()
    {
        const QStringList words = vocabulary();
        std::mt19937 random(5);
        ModelContext &context = container.mainContext();
        for (int t = 0; t < kTranscripts; ++t) {
            QStringList texts;
            texts.reserve(kSegmentsPerTranscript);
            for (int s = 0; s < kSegmentsPerTranscript; ++s) {
                QStringList line;
                for (int w = 0; w < 10; ++w)
                    line << words[int(random() % words.size())];
                texts << line.join(QLatin1Char(' '));
            }
            addTranscript(context, QStringLiteral("Transcript %1").arg(t), texts);
        }
        context.save();
    }

    QTemporaryDir dir;
    ModelContainer container{ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
                             ModelConfiguration::file(dir.filePath(QStringLiteral("Corvane.sqlite")))};
};

// Resident memory of this process, in MB (0 when unknown).
double residentMB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

// What the GUI thread went through while the probe ran: when it got to each
// frame of the window and how late a 10 ms timer ticked. A small square moves
// all the time, driven by an animation on the GUI thread, so the window asks
// for a frame whenever that thread is free (a window whose scene does not
// change draws no frames, and would only show how often the progress moved).
class ResponsivenessProbe
{
public:
    explicit ResponsivenessProbe(QQuickWindow &window)
    {
        m_tick.setTimerType(Qt::PreciseTimer);
        m_tick.setInterval(kTickMs);
        QObject::connect(&m_tick, &QTimer::timeout, &m_tick, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            m_worstTickLateNs = std::max(m_worstTickLateNs, now - m_lastTickNs - kTickMs * 1'000'000);
            m_lastTickNs = now;
        });
        // Queued from the render thread when there is one: the time is when
        // the GUI thread got to it.
        m_frames = QObject::connect(&window, &QQuickWindow::frameSwapped, &m_tick,
                                    [this] { m_frameTimesNs.push_back(m_clock.nsecsElapsed()); });
        if (QQmlEngine *engine = qmlEngine(&window)) {
            QQmlComponent mover(engine);
            mover.setData("import QtQuick\nRectangle { width: 4; height: 4; color: \"red\"\n"
                          "  NumberAnimation on x { from: 0; to: 40; duration: 500; loops: Animation.Infinite } }\n",
                          QUrl());
            m_mover.reset(qobject_cast<QQuickItem *>(mover.create()));
            if (m_mover)
                m_mover->setParentItem(window.contentItem());
        }
        m_clock.start();
        m_tick.start();
    }
    ~ResponsivenessProbe() { QObject::disconnect(m_frames); }

    // False when the moving square could not be made (the frames are then
    // only those the pane's own changes draw).
    bool drawsContinuously() const { return m_mover != nullptr; }

    std::vector<double> frameIntervalsMs() const
    {
        std::vector<double> intervals;
        for (std::size_t i = 1; i < m_frameTimesNs.size(); ++i)
            intervals.push_back(double(m_frameTimesNs[i] - m_frameTimesNs[i - 1]) / 1e6);
        std::sort(intervals.begin(), intervals.end());
        return intervals;
    }
    double worstTickLateMs() const { return double(std::max<qint64>(0, m_worstTickLateNs)) / 1e6; }

private:
    static constexpr int kTickMs = 10;
    QElapsedTimer m_clock;
    QTimer m_tick;
    QMetaObject::Connection m_frames;
    std::unique_ptr<QQuickItem> m_mover;
    std::vector<qint64> m_frameTimesNs;
    qint64 m_lastTickNs = 0;
    qint64 m_worstTickLateNs = 0;
};

// Vectors from an embedding server: one POST {"model","input"} per text,
// answered with {"data":[{"embedding":[…]}]}.
class LoopbackEmbeddingProvider final : public EmbeddingProvider
{
public:
    explicit LoopbackEmbeddingProvider(QUrl endpoint)
        : m_endpoint(std::move(endpoint))
    {
    }

    int dimensionCount() const override { return HashedNgramEmbeddingProvider::kDimensions; }
    QString modelVersion() const override { return QStringLiteral("loopback-embed-512-v1"); }
    QCoro::Task<bool> isAvailable() override { co_return true; }
    QCoro::Task<std::vector<float>> embed(QString text) override
    {
        HttpRequest request;
        request.url = m_endpoint;
        request.method = "POST";
        request.setHeader("Content-Type", "application/json");
        request.body = QByteArray::fromStdString(
            nlohmann::json{{"model", "bench-embed"}, {"input", text.toStdString()}}.dump());
        auto sending = m_session.send(std::move(request));
        const HttpResponse response = co_await std::move(sending);
        if (response.status != 200)
            throw std::runtime_error("the embedding server answered " + std::to_string(response.status.value_or(0)));
        const auto answer = nlohmann::json::parse(response.body.toStdString());
        co_return answer.at("data").at(0).at("embedding").get<std::vector<float>>();
    }

private:
    QUrl m_endpoint;
    HttpSession m_session{HttpSession::Configuration{}};
};

// The embedding server on a thread of its own, so that answering takes
// nothing from the GUI thread being measured.
class EmbeddingServerThread
{
public:
    EmbeddingServerThread()
    {
        m_thread.start();
        m_home.moveToThread(&m_thread);
        QMetaObject::invokeMethod(
            &m_home,
            [this] {
                m_server = std::make_unique<HttpTestServer>();
                if (!m_server->listen())
                    return;
                m_server->route("POST", QStringLiteral("/v1/embeddings"), [](const RecordedRequest &request) {
                    const auto body = nlohmann::json::parse(request.body.toStdString());
                    const auto vector = HashedNgramEmbeddingProvider::vectorOf(
                        QString::fromStdString(body.at("input")));
                    return HttpReply::json(nlohmann::ordered_json{{"data", {{{"embedding", vector}}}}});
                });
                m_url = m_server->url(QStringLiteral("/v1/embeddings"));
            },
            Qt::BlockingQueuedConnection);
    }
    ~EmbeddingServerThread()
    {
        QMetaObject::invokeMethod(
            &m_home, [this] { m_server.reset(); }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }

    // Empty when the server could not listen.
    QUrl url() const { return m_url; }

private:
    QThread m_thread;
    QObject m_home;
    std::unique_ptr<HttpTestServer> m_server;
    QUrl m_url;
};

// CPU time of the calling thread, in seconds.
double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

double percentile(const std::vector<double> &sorted, double fraction)
{
    if (sorted.empty())
        return 0;
    return sorted[std::min(sorted.size() - 1, std::size_t(fraction * double(sorted.size())))];
}

void reindexLibrary(benchmark::State &state, std::shared_ptr<EmbeddingProvider> provider)
{
    Library library;
    auto service = std::make_shared<EmbeddingService>(std::move(provider), library.container.mainContext());
    ScreenFixture fixture;
    fixture.useEmbeddings(service);
    for (auto _ : state) {
        state.PauseTiming();
        if (!fixture.show(QStringLiteral("settings.search"), {900, 640})) {
            state.SkipWithError("the search pane did not show");
            return;
        }
        auto *viewModel = qobject_cast<SearchSettingsViewModel *>(fixture.viewModel());
        if (!viewModel || viewModel->totalSegmentCount() != kSegments || viewModel->indexedSegmentCount() != 0) {
            state.SkipWithError("the pane does not show the unindexed library");
            return;
        }
        int updates = 0;
        bool back = false;
        double last = 0;
        QObject::connect(viewModel, &SearchSettingsViewModel::reindexProgressChanged, viewModel, [&] {
            ++updates;
            back = back || viewModel->reindexProgress() < last;
            last = viewModel->reindexProgress();
        });
        const double memoryBefore = residentMB();
        ResponsivenessProbe probe(*fixture.window());
        if (!probe.drawsContinuously()) {
            state.SkipWithError("the probe's moving square could not be made");
            return;
        }
        state.ResumeTiming();

        QElapsedTimer timer;
        timer.start();
        const double cpuBefore = threadCpuSeconds();
        viewModel->reindex();
        const bool ended = QTest::qWaitFor([&] { return !viewModel->isReindexing(); }, 30 * 60 * 1000);
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        const double guiCpu = threadCpuSeconds() - cpuBefore;

        state.PauseTiming();
        const std::vector<double> intervals = probe.frameIntervalsMs();
        state.counters["frames"] = double(intervals.size() + 1);
        state.counters["worst_frame_ms"] = intervals.empty() ? 0 : intervals.back();
        state.counters["p99_frame_ms"] = percentile(intervals, 0.99);
        state.counters["worst_tick_late_ms"] = probe.worstTickLateMs();
        state.counters["progress_updates"] = updates;
        state.counters["final_progress"] = viewModel->reindexProgress();
        state.counters["progress_back"] = back ? 1 : 0;
        state.counters["failed"] = viewModel->failedSegmentCount();
        state.counters["indexed"] = viewModel->indexedSegmentCount();
        state.counters["rss_growth_mb"] = residentMB() - memoryBefore;
        state.counters["gui_cpu_s"] = guiCpu;
        fixture.close();
        if (!ended) {
            state.SkipWithError("the rebuild did not end");
            return;
        }
        state.ResumeTiming();
    }
}

void BM_ReindexLibrary(benchmark::State &state)
{
    reindexLibrary(state, std::make_shared<HashedNgramEmbeddingProvider>());
}
BENCHMARK(BM_ReindexLibrary)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

void BM_ReindexOverLoopback(benchmark::State &state)
{
    EmbeddingServerThread server;
    if (server.url().isEmpty()) {
        state.SkipWithError("the embedding server could not listen");
        return;
    }
    reindexLibrary(state, std::make_shared<LoopbackEmbeddingProvider>(server.url()));
}
BENCHMARK(BM_ReindexOverLoopback)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
