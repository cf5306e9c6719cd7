// The record store on a real SQLite file (write-ahead log, full sync):
//
//   build/bench/Persistence/bench_record_store [--benchmark_repetitions=3]
//
// - SaveTranscript20k: one recording with a transcript of 20 000 segments,
//   built, inserted and saved in one save.
// - HandWrittenSegments20k: the same 20 000 segment rows (plus recording and
//   transcript) written with prepared statements in one transaction: the
//   floor the record store is measured against (aim: at most 2x).
// - FetchSegmentsSortedByStart: the transcript's 20 000 segments fetched back
//   by a fresh context, sorted by start.
// - FetchNewestTranscripts10k: the library list's query, the 10 000 newest
//   transcripts of a library of 10 000, by a fresh context.
// - RecentTranscripts/N/0, /N/1: Home's recent cards, the four newest
//   transcripts the library lists (no translation, no recording in the trash)
//   of a library of N, by a fresh context: /0 with the condition in SQL
//   (the store keeps its LIMIT), /1 with the same condition as code over the
//   records, which makes the store read the whole library.
// - CheckBeforeOpening/0, /1: the check a launch runs before it opens a store
//   of 100 000 segments: /0 after a clean close (the file as the close left
//   it), /1 after an unclean end (no close record: SQLite's full check).
#include "Models/Recording.h"
#include "Models/Segment.h"
#include "Models/Transcript.h"
#include "Persistence/CorvaneMigrationPlan.h"
#include "Persistence/ModelContainerFactory.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/Store/StoreCloseRecord.h"

#include <QTemporaryDir>
#include <QUuid>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

using namespace Corvane;

namespace {

// Shared by the store's writer, the hand-written inserts and the fetch's result check, so the
// store and its floor are measured on the same number of rows. CheckBeforeOpening writes it five
// times to reach its 100 000 segments.
constexpr int kSegments = 20'000;
// Also the modulus that shuffles the transcript dates in FetchNewestTranscripts10k. The shuffle
// gives distinct dates only while this number shares no factor with 7919, which is prime.
constexpr int kTranscripts = 10'000;

// Opens the store through the app's own schema and migration plan, so the file gets the tables the
// app would use. HandWrittenSegments20k calls it for that reason alone.
std::unique_ptr<ModelContainer> openStore(const QString &path)
{
    return std::make_unique<ModelContainer>(ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
                                            ModelConfiguration::file(path));
}

// Builds the whole graph in memory and writes it with a single save. Each call adds one more
// recording with its own transcript, so repeated calls on one container grow the library.
void writeTranscript(ModelContext &context, int segments)
{
    auto recording = Recording::make();
    auto transcript = Transcript::make(QUuid::createUuid(), QDateTime::currentDateTimeUtc(), QStringLiteral("en"),
                                       QStringLiteral("base"), TranscriptStatus::complete);
    std::vector<std::shared_ptr<Segment>> list;
    list.reserve(size_t(segments));
    // Written in reverse time order so the sort has work to do.
    for (int i = segments - 1; i >= 0; --i)
        list.push_back(Segment::make(QUuid::createUuid(), i * 2.0, i * 2.0 + 1.5,
                                     QStringLiteral("segment %1 with a sentence of ordinary length").arg(i)));
    transcript->setSegments(list);
    recording->setTranscript(transcript);
    // Only the recording is inserted. The transcript and its segments are reached through it, and
    // the benches that fetch them back depend on that one insert carrying them along.
    context.insert(recording);
    context.save();
}

void SaveTranscript20k(benchmark::State &state)
{
    // Each iteration gets its own directory and an empty store, so no save is slowed by rows of an
    // earlier one. Opening the store happens while the timer is paused.
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        auto container = openStore(dir.filePath(QStringLiteral("Corvane.sqlite")));
        state.ResumeTiming();
        // Building the 20 000 records is inside the timed part, as is the save.
        writeTranscript(container->mainContext(), kSegments);
        state.PauseTiming();
        // The container is closed here by hand, while the timer is paused; left to the end of the
        // scope, the close would be timed.
        container.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kSegments);
}
// Real time, because a save with full sync spends part of its time waiting for the disk, which CPU
// time would not show.
BENCHMARK(SaveTranscript20k)->Unit(benchmark::kMillisecond)->UseRealTime();

void HandWrittenSegments20k(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Corvane.sqlite"));
        // The container is destroyed in the same statement, so the store has let go of the file
        // before SQLite opens it directly below.
        openStore(path).reset(); // the same tables, empty
        sqlite3 *db = nullptr;
        sqlite3_open(path.toUtf8().constData(), &db);
        // The synchronous setting belongs to a connection and is not kept in the file, so it has
        // to be set again on this one. Without it the floor could be measured with weaker
        // durability than the store.
        sqlite3_exec(db, "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
        state.ResumeTiming();

        // One transaction around all the rows means one commit to sync. Outside a transaction each
        // insert would commit on its own, and the syncs would swamp the cost of the inserts.
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_stmt *recording = nullptr;
        // The primary keys are fixed at 1 so that the rows below can name their parent directly:
        // the transcript points to recording 1, the segments to transcript 1.
        sqlite3_prepare_v2(db,
                           "INSERT INTO Recording (_pk, id, createdAt, durationSeconds, source, title, "
                           "transcriptionPending) VALUES (1, ?, ?, 0, 'microphone', '', 0)",
                           -1, &recording, nullptr);
        const QByteArray recordingId = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes during the bind. The segment loop needs
        // this most, as its buffers die at the end of each pass while the statement lives on.
        sqlite3_bind_text(recording, 1, recordingId.constData(), int(recordingId.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(recording, 2, QDateTime::currentMSecsSinceEpoch());
        sqlite3_step(recording);
        sqlite3_finalize(recording);
        sqlite3_stmt *transcript = nullptr;
        sqlite3_prepare_v2(db,
                           "INSERT INTO Transcript (_pk, id, createdAt, language, modelName, status, "
                           "startTimestampOffset, recording) VALUES (1, ?, ?, 'en', 'base', 'complete', 0, 1)",
                           -1, &transcript, nullptr);
        const QByteArray transcriptId = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toUtf8();
        sqlite3_bind_text(transcript, 1, transcriptId.constData(), int(transcriptId.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(transcript, 2, QDateTime::currentMSecsSinceEpoch());
        sqlite3_step(transcript);
        sqlite3_finalize(transcript);

        sqlite3_stmt *segment = nullptr;
        // Prepared once and run 20 000 times, so the SQL is parsed a single time. Only the five
        // values that differ are bound; the rest are constants in the text.
        sqlite3_prepare_v2(db,
                           "INSERT INTO Segment (_pk, id, startSeconds, endSeconds, text, isStarred, isFavorite, "
                           "isIgnored, transcript, speaker, audioSource, isLive) "
                           "VALUES (?, ?, ?, ?, ?, 0, 0, 0, 1, NULL, NULL, NULL)",
                           -1, &segment, nullptr);
        // The same descending order as writeTranscript, so both benches insert the segments from
        // the latest start to the earliest.
        for (int i = kSegments - 1; i >= 0; --i) {
            const QByteArray id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toUtf8();
            const QByteArray text = QStringLiteral("segment %1 with a sentence of ordinary length").arg(i).toUtf8();
            // Keys rise while start times fall: i = 19999 gets key 1 and start 39998.0, i = 0 gets
            // key 20000 and start 0.0.
            sqlite3_bind_int64(segment, 1, kSegments - i);
            sqlite3_bind_text(segment, 2, id.constData(), int(id.size()), SQLITE_TRANSIENT);
            sqlite3_bind_double(segment, 3, i * 2.0);
            sqlite3_bind_double(segment, 4, i * 2.0 + 1.5);
            sqlite3_bind_text(segment, 5, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            sqlite3_step(segment);
            // A statement that has run must be reset before it can be bound and stepped again. The
            // old bindings survive the reset and are overwritten by the next pass.
            sqlite3_reset(segment);
        }
        // sqlite3_close refuses a connection that still has unfinalized statements, so each of the
        // three is finalized before the close.
        sqlite3_finalize(segment);
        // The commit is timed because the sync of the log happens here, and the store's save pays
        // for the same step.
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);

        state.PauseTiming();
        sqlite3_close(db);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kSegments);
}
BENCHMARK(HandWrittenSegments20k)->Unit(benchmark::kMillisecond)->UseRealTime();

void FetchSegmentsSortedByStart(benchmark::State &state)
{
    QTemporaryDir dir;
    auto container = openStore(dir.filePath(QStringLiteral("Corvane.sqlite")));
    writeTranscript(container->mainContext(), kSegments);
    // The store holds a single transcript, so the front one is it. Its ID is kept and not the
    // object, so that each iteration can look the transcript up in its own context.
    const auto transcriptID = container->mainContext().fetch<Transcript>().front()->persistentModelID();
    for (auto _ : state) {
        // Making the context and looking up the transcript are part of the measured time, together
        // with the fetch.
        auto context = container->makeContext();
        auto transcript = context->model<Transcript>(transcriptID);
        FetchDescriptor<Segment> descriptor;
        descriptor.predicate = Segment::Keys::transcript == transcript;
        descriptor.sortBy = {SortDescriptor<Segment>::forward(Segment::Keys::startSeconds)};
        const auto segments = context->fetch(descriptor);
        // The segment starting at 0.0 was written last, so finding it in front shows that the
        // result was sorted and did not just come back in insertion order.
        if (segments.size() != size_t(kSegments) || segments.front()->startSeconds() != 0.0)
            state.SkipWithError("wrong result");
        benchmark::DoNotOptimize(segments.data());
    }
    state.SetItemsProcessed(state.iterations() * kSegments);
}
BENCHMARK(FetchSegmentsSortedByStart)->Unit(benchmark::kMillisecond)->UseRealTime();

void FetchNewestTranscripts10k(benchmark::State &state)
{
    QTemporaryDir dir;
    auto container = openStore(dir.filePath(QStringLiteral("Corvane.sqlite")));
    {
        auto &context = container->mainContext();
        const QDateTime base = QDateTime::currentDateTimeUtc();
        for (int i = 0; i < kTranscripts; ++i) {
            auto recording = Recording::make(QUuid::createUuid(), base.addSecs(-i));
            // Spreads the dates out of insertion order without ties: i = 1 lies 7919 s back, i = 2
            // lies 15838 % 10000 = 5838 s back, and each offset from 0 to 9999 occurs once. The
            // largest product, about 79 million, fits an int.
            recording->setTranscript(Transcript::make(QUuid::createUuid(), base.addSecs(-(i * 7919 % kTranscripts)),
                                                      QStringLiteral("en"), QStringLiteral("base"),
                                                      TranscriptStatus::complete, QStringLiteral("A summary")));
            context.insert(recording);
        }
        context.save();
    }
    for (auto _ : state) {
        auto context = container->makeContext();
        FetchDescriptor<Transcript> descriptor;
        descriptor.sortBy = {SortDescriptor<Transcript>::reverse(Transcript::Keys::createdAt)};
        // The limit equals the size of the library, so the whole table comes back, sorted, and the
        // count check below expects exactly that many.
        descriptor.fetchLimit = kTranscripts;
        const auto transcripts = context->fetch(descriptor);
        if (transcripts.size() != size_t(kTranscripts))
            state.SkipWithError("wrong result");
        benchmark::DoNotOptimize(transcripts.data());
    }
    state.SetItemsProcessed(state.iterations() * kTranscripts);
}
BENCHMARK(FetchNewestTranscripts10k)->Unit(benchmark::kMillisecond)->UseRealTime();

void CheckBeforeOpening(benchmark::State &state)
{
    const bool uncleanEnd = state.range(0) == 1;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Corvane.sqlite"));
    {
        // The inner scope closes the store before the first check; the clean case relies on what
        // that close leaves behind.
        auto container = openStore(path);
        for (int i = 0; i < 5; ++i)
            writeTranscript(container->mainContext(), kSegments);
    }
    for (auto _ : state) {
        // Done in each iteration, so every unclean check starts without a close record, whatever
        // the check before it did.
        if (uncleanEnd)
            StoreCloseRecord::remove(path);
        const auto checked = ModelContainer::checkIntegrity(path);
        // Both cases are held to their path: a full check in the clean case is an error, and so is
        // a skipped one in the unclean case.
        if (!checked.passed || checked.fullCheckRan != uncleanEnd)
            state.SkipWithError("unexpected verdict");
    }
}
BENCHMARK(CheckBeforeOpening)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);

void RecentTranscripts(benchmark::State &state)
{
    const int count = int(state.range(0));
    const bool inCode = state.range(1) != 0;
    QTemporaryDir dir;
    auto container = openStore(dir.filePath(QStringLiteral("Corvane.sqlite")));
    {
        // Every tenth recording in the trash, every seventh transcript a
        // translation of the one before; summaries as the summary hook writes.
        auto &context = container->mainContext();
        const QDateTime base = QDateTime::currentDateTimeUtc();
        // 31 characters repeated 60 times, 1860 per transcript, so reading a whole library of 5
        // 000 moves about 9 million characters of summaries.
        const QString summary = QStringLiteral("A summary of the conversation. ").repeated(60);
        QUuid previous;
        for (int i = 0; i < count; ++i) {
            auto transcript = Transcript::make(QUuid::createUuid(), base.addSecs(-i), QStringLiteral("en"),
                                               QStringLiteral("base"), TranscriptStatus::complete, summary);
            // Hits i = 6, 13, 20 and so on. The entry before a translation is never one itself, so
            // previous already holds the ID of an original. A translation has no recording to
            // carry it and is inserted directly.
            if (i % 7 == 6) {
                transcript->setParentTranscriptID(previous);
                context.insert(transcript);
                continue;
            }
            auto recording = Recording::make(QUuid::createUuid(), base.addSecs(-i));
            // Reached only by originals: 0 and 10 go to the trash, but 20 was already taken as a
            // translation. As i = 0 is the newest, the four expected cards are i = 1 to 4.
            if (i % 10 == 0)
                recording->setDeletedAt(base);
            recording->setTranscript(transcript);
            context.insert(recording);
            previous = transcript->id();
        }
        context.save();
    }
    for (auto _ : state) {
        auto context = container->makeContext();
        FetchDescriptor<Transcript> descriptor;
        descriptor.sortBy = {SortDescriptor<Transcript>::reverse(Transcript::Keys::createdAt)};
        descriptor.fetchLimit = 4;
        if (inCode) {
            // Turns down translations first, then transcripts whose recording is in the trash; a
            // transcript without a recording passes. It has to agree with
            // Transcript::listedInLibrary(), or the two variants would measure different
            // questions.
            descriptor.filter = [](const Transcript &transcript) {
                if (transcript.parentTranscriptID())
                    return false;
                const auto recording = transcript.recording();
                return !recording || !recording->deletedAt();
            };
        } else {
            descriptor.predicate = Transcript::listedInLibrary();
        }
        const auto transcripts = context->fetch(descriptor);
        // Both library sizes hold far more than four listed transcripts, so a shorter result means
        // the condition or the limit went wrong.
        if (transcripts.size() != 4u)
            state.SkipWithError("wrong result");
        benchmark::DoNotOptimize(transcripts.data());
    }
}
BENCHMARK(RecentTranscripts)
    ->Args({5'000, 0})
    ->Args({5'000, 1})
    ->Args({20'000, 0})
    ->Args({20'000, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
