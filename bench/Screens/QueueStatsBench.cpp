// This week's numbers of the queue's in-flight rail over a busy week in a
// store file: 100 transcripts of 300 segments (30 000 segments, 4 voices,
// each transcript with its recording), plus 1 000 older transcripts the
// count leaves out. The rail shows while a capture runs, and the numbers are
// counted again on the GUI thread after saves that touch transcripts or
// segments (at most once a second while saves keep coming).
//
//   build/bench/Screens/bench_queue_stats
//
// BM_WeeklyStats: one count over a context that has the records loaded (the
//   page's own, after the first count; target < 50 ms).
// BM_WeeklyStatsCold: the first count over a new context of the file
//   (target < 250 ms).
#include "Corvane/Screens/Queue/QueueWeeklyStats.h"
#include "Models/Recording.h"
#include "Models/Segment.h"
#include "Models/Speaker.h"
#include "Models/Transcript.h"
#include "Persistence/CorvaneMigrationPlan.h"
#include "Persistence/ModelContainerFactory.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace Corvane;

namespace {

constexpr int kThisWeek = 100;
constexpr int kOlder = 1000;
constexpr int kSegmentsEach = 300;

const QLocale kLocale(QLocale::English, QLocale::UnitedStates);

const QDateTime &weekStart()
{
    static const QDateTime start = QueueWeeklyStats::weekStart(QDateTime::currentDateTime(), kLocale);
    return start;
}

std::unique_ptr<ModelContainer> open(const QString &path)
{
    return std::make_unique<ModelContainer>(ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
                                            ModelConfiguration::file(path));
}

const QString &storeFile()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString file = dir.filePath(QStringLiteral("Corvane.sqlite"));
        auto container = open(file);
        ModelContext &context = container->mainContext();
        std::vector<std::shared_ptr<Speaker>> voices;
        for (int v = 0; v < 4; ++v) {
            voices.push_back(Speaker::make(QUuid::createUuid(), QStringLiteral("Voice %1").arg(v)));
            context.insert(voices.back());
        }
        for (int t = 0; t < kThisWeek + kOlder; ++t) {
            const bool thisWeek = t < kThisWeek;
            const QDateTime made = thisWeek ? weekStart().addSecs(60 + t) : weekStart().addDays(-1 - t);
            auto recording = Recording::make(QUuid::createUuid(), made, 1800);
            auto transcript = Transcript::make(QUuid::createUuid(), made);
            context.insert(recording);
            context.insert(transcript);
            transcript->setRecording(recording);
            std::vector<std::shared_ptr<Segment>> segments;
            for (int s = 0; thisWeek && s < kSegmentsEach; ++s) {
                auto segment = Segment::make(QUuid::createUuid(), s, s + 1,
                                             QStringLiteral("We ship the release on Friday as planned, said %1.").arg(s));
                context.insert(segment);
                segment->setSpeaker(voices[size_t(s % 4)]);
                segments.push_back(segment);
            }
            transcript->setSegments(segments);
        }
        context.save();
        return file;
    }();
    return path;
}

void BM_WeeklyStats(benchmark::State &state)
{
    auto container = open(storeFile());
    ModelContext &context = container->mainContext();
    QueueWeeklyStats::rows(context, weekStart(), kLocale);
    for (auto _ : state)
        benchmark::DoNotOptimize(QueueWeeklyStats::rows(context, weekStart(), kLocale));
}

void BM_WeeklyStatsCold(benchmark::State &state)
{
    const QString &file = storeFile();
    for (auto _ : state) {
        auto container = open(file);
        benchmark::DoNotOptimize(QueueWeeklyStats::rows(container->mainContext(), weekStart(), kLocale));
    }
}

} // namespace

BENCHMARK(BM_WeeklyStats)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WeeklyStatsCold)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
