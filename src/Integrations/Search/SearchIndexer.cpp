/*
 * Drains the two pending tables into the folded-text and full-text indexes along two routes that
 * share indexQueued(). The inline route works on the container's own connection without limits,
 * from the save participant or from indexQueue(); the background route runs batches on a worker,
 * each through its own upkeep context. m_inBackground chooses between them: while it is set, the
 * participant does nothing and leaves the queue to the batches. After the last batch the flag
 * drops, and then one inline pass picks up what was saved in between. Transcript searches read the
 * full-text table through the container's connection.
 */
#include "Integrations/Search/SearchIndexer.h"

#include "Integrations/Search/TranscriptSnapshot.h"
#include "Models/Segment.h"
#include "Models/Transcript.h"
#include "Persistence/CorvaneSchemaV3.h"
#include "Platform/Logging/Logger.h"
#include "Platform/SearchIndex/FoldedTextIndex.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/Store/SqlNames.h"
#include "Platform/Store/SqliteDatabase.h"
#include "Platform/TextFormat.h"
#include "Platform/Worker.h"

#include <utility>

namespace Corvane {

namespace {

const Logger &spotlightIndexerLog()
{
    static const Logger logger = Logger::make(QStringLiteral("SpotlightIndexer"));
    return logger;
}

FullTextIndex fullTextIndex(SqliteDatabase &database)
{
    return FullTextIndex(database, CorvaneSchemaV3::fullTextTable(),
                         {QStringLiteral("title"), QStringLiteral("body"), QStringLiteral("speakers")},
                         QStringLiteral("transcriptID"));
}

qint64 countOf(SqliteDatabase &database, const QString &table)
{
    // A table name cannot be bound as a parameter, so it is quoted into the statement.
    const auto rows = database.query(QLatin1String("SELECT count(*) FROM ") + quotedName(table));
    return rows.empty() ? 0 : std::get<qint64>(rows.front().front());
}

// A background batch holds the store's write lock while it works: small
// enough that a save waiting for it is not noticed.
constexpr int kBatchTranscripts = 100;
// The two limits apply side by side: 700 queued segments and 50 transcripts take three batches,
// 300 + 50, then 300, then 100.
constexpr int kBatchSegments = 300;

// Queues every transcript (segment) when the index of transcripts (segments)
// is empty, so that the queue refills it.
void queueRefill(SqliteDatabase &database)
{
    const QString segments = quotedName(Segment::entity().name);
    const QString transcripts = quotedName(Transcript::entity().name);
    // Each index is checked on its own, so emptying one refills just that one. An insert that
    // clashes with a row already queued is skipped rather than failing the statement.
    if (countOf(database, CorvaneSchemaV3::fullTextTable()) == 0)
        database.execute(QLatin1String("INSERT OR IGNORE INTO ") + quotedName(CorvaneSchemaV3::pendingTranscriptTable())
                         + QLatin1String(" (\"transcript\") SELECT ") + rowIdColumn() + QLatin1String(" FROM ")
                         + transcripts);
    if (countOf(database, CorvaneSchemaV3::foldedTextTable()) == 0)
        database.execute(QLatin1String("INSERT OR IGNORE INTO ") + quotedName(CorvaneSchemaV3::pendingSegmentTable())
                         + QLatin1String(" (\"segment\") SELECT ") + rowIdColumn() + QLatin1String(" FROM ")
                         + segments);
}

bool hasQueued(SqliteDatabase &database)
{
    // EXISTS stops at the first row it finds, so asking after each batch stays cheap however long
    // the queue is.
    const auto rows = database.query(QLatin1String("SELECT EXISTS (SELECT 1 FROM ")
                                     + quotedName(CorvaneSchemaV3::pendingSegmentTable())
                                     + QLatin1String(") OR EXISTS (SELECT 1 FROM ")
                                     + quotedName(CorvaneSchemaV3::pendingTranscriptTable()) + QLatin1String(")"));
    return !rows.empty() && std::get<qint64>(rows.front().front()) != 0;
}

// Both fields become LIMIT values, so a default 0 would take no rows at all; to drain the whole
// queue, pass no BatchLimits.
struct BatchLimits
{
    int segments = 0;
    int transcripts = 0;
};

// Indexes the queued segments and transcripts (the first ones, in row order,
// up to `limits` when given) from what `reader` reads through `database`, and
// takes them off the queue; returns the number of transcripts written.
int indexQueued(SqliteDatabase &database, ModelContext &reader, std::optional<BatchLimits> limits)
{
    // The caller must have a transaction open on `database`: the index writes and the queue
    // deletions have to commit together, or a row could leave the queue without its index entry.
    const QString pendingSegments = quotedName(CorvaneSchemaV3::pendingSegmentTable());
    const QString pendingTranscripts = quotedName(CorvaneSchemaV3::pendingTranscriptTable());

    FoldedTextIndex folded(database, CorvaneSchemaV3::foldedTextTable());
    // The LEFT JOIN keeps queue entries whose segment no longer exists. Their joined row id comes
    // back as NULL, which is the sign below to remove the index entry.
    const auto segmentRows = database.query(
        QLatin1String("SELECT p.\"segment\", s.") + rowIdColumn()
        + QLatin1String(", s.\"transcript\", s.\"startSeconds\", s.\"text\" FROM ") + pendingSegments
        + QLatin1String(" p LEFT JOIN ") + quotedName(Segment::entity().name) + QLatin1String(" s ON s.")
        + rowIdColumn() + QLatin1String(" = p.\"segment\" ORDER BY p.\"segment\"")
        + (limits ? QStringLiteral(" LIMIT %1").arg(limits->segments) : QString()));
    for (const auto &row : segmentRows) {
        const qint64 key = std::get<qint64>(row[0]);
        if (!std::holds_alternative<qint64>(row[1])) {
            folded.remove(key); // gone since it was queued
            continue;
        }
        // A NULL column does not stop the segment from being indexed: no transcript stays no
        // owner, a missing start becomes 0.0 and a missing text becomes empty.
        const auto *owner = std::get_if<qint64>(&row[2]);
        const auto *start = std::get_if<double>(&row[3]);
        const auto *text = std::get_if<QString>(&row[4]);
        folded.put(key, owner ? std::optional<qint64>(*owner) : std::nullopt, start ? *start : 0.0,
                   text ? *text : QString());
    }
    // Without limits the select read the whole queue, so the table can be emptied in one
    // statement. With limits just the rows read may go, or the rest would be dropped unindexed.
    if (!limits) {
        database.execute(QLatin1String("DELETE FROM ") + pendingSegments);
    } else {
        for (const auto &row : segmentRows)
            database.query(QLatin1String("DELETE FROM ") + pendingSegments + QLatin1String(" WHERE \"segment\" = ?"),
                           {row[0]});
    }

    const auto transcriptRows =
        database.query(QLatin1String("SELECT \"transcript\" FROM ") + pendingTranscripts
                       + QLatin1String(" ORDER BY \"transcript\"")
                       + (limits ? QStringLiteral(" LIMIT %1").arg(limits->transcripts) : QString()));
    // A batch that held segments alone ends here with 0, which is why indexBatch() asks
    // hasQueued() about remaining work instead of judging by the count returned.
    if (transcriptRows.empty())
        return 0;
    auto index = fullTextIndex(database);
    int written = 0;
    for (const auto &row : transcriptRows) {
        const qint64 key = std::get<qint64>(row.front());
        // The queue holds bare row ids; the store identifier and the entity name complete one into
        // an identifier the context can look up.
        const auto transcript =
            reader.model<Transcript>(PersistentIdentifier{reader.storeIdentifier(), Transcript::entity().name, key});
        if (!transcript) {
            index.remove(key);
            continue;
        }
        const auto snapshot = TranscriptSnapshot::of(*transcript);
        // The values must follow the column order set in fullTextIndex(): title, body, speakers.
        // Speakers Ana and Ben are passed as one string, "Ana, Ben".
        index.put(key, {snapshot.title, snapshot.body, snapshot.speakerNames.join(QStringLiteral(", "))},
                  uuidText(snapshot.id));
        // Removals are not counted, so a run that just takes out deleted transcripts returns 0 and
        // logs no success line.
        ++written;
    }
    if (!limits) {
        database.execute(QLatin1String("DELETE FROM ") + pendingTranscripts);
    } else {
        for (const auto &row : transcriptRows)
            database.query(QLatin1String("DELETE FROM ") + pendingTranscripts
                               + QLatin1String(" WHERE \"transcript\" = ?"),
                           {row.front()});
    }
    return written;
}

// What a batch reports to catchUpInBackground(): `written` is added up over the batches, `more`
// keeps its loop going.
struct Batch
{
    int written = 0;
    bool more = false;
};

// One background batch, on a worker, through an upkeep context made for it.
Batch indexBatch(ModelContext &context, bool refill)
{
    context.beginUpkeep();
    SqliteDatabase &database = context.readConnection();
    if (refill)
        queueRefill(database);
    Batch batch;
    batch.written = indexQueued(database, context, BatchLimits{kBatchSegments, kBatchTranscripts});
    // Asked before the commit, so it describes the queue as this batch leaves it. A save that gets
    // in afterwards is picked up by the next batch or by the final inline pass.
    batch.more = hasQueued(database);
    context.commitUpkeep();
    return batch;
}

QString failureText(const std::exception &error)
{
    const auto *known = dynamic_cast<const CorvaneError *>(&error);
    return known ? known->message() : QString::fromUtf8(error.what());
}

} // namespace

SearchIndexer::SearchIndexer(ModelContainer &container, Attach attach)
    : m_container(container)
{
    // The callback captures `this`, so the destructor has to remove it. It catches nothing: an
    // indexing error reaches the save that called it.
    m_participant = m_container.addSaveParticipant([this](SqliteDatabase &database) {
        // While the background catch-up works through the queue, a save's
        // rows wait in it: indexing them here would index the whole backlog.
        if (!m_inBackground)
            indexPending(database);
    });
    if (attach == Attach::catchingUpNow)
        catchUp();
}

SearchIndexer::~SearchIndexer()
{
    // Cancelling comes first, so that a background catch-up resumed later sees its token cancelled
    // and leaves the members alone. The waiters are moved out of the member before they are
    // finished, so one that resumes at once cannot change the list being walked.
    m_lifetime.cancel();
    m_container.removeSaveParticipant(m_participant);
    for (auto &waiter : std::exchange(m_caughtUpWaiters, {}))
        waiter.finish();
}

QCoro::Task<void> SearchIndexer::caughtUp()
{
    if (!m_inBackground)
        co_return;
    AsyncChannel<bool> waiter;
    // The list keeps a copy of the channel while this coroutine waits on its own, so both must
    // refer to the same underlying channel for finish() to end the wait.
    m_caughtUpWaiters.push_back(waiter);
    auto next = waiter.next();
    // Nothing after this may use a member, as the wait also ends when the indexer is being
    // destroyed.
    co_await std::move(next);
}

int SearchIndexer::catchUp()
{
    return indexQueue(true);
}

int SearchIndexer::indexQueue(bool refill)
{
    auto &database = m_container.database();
    try {
        // IMMEDIATE takes the write lock at the start, so the emptiness check, the refill and the
        // indexing see one state, and the transaction cannot fail halfway on turning from reader
        // into writer.
        database.execute(QStringLiteral("BEGIN IMMEDIATE"));
        if (refill)
            queueRefill(database);
        const int written = indexPending(database);
        database.execute(QStringLiteral("COMMIT"));
        if (written > 0)
            spotlightIndexerLog().info(u"Search index caught up: %1 transcripts indexed.", written);
        return written;
    } catch (const std::exception &error) {
        // The rollback can fail too, for instance when BEGIN itself failed and no transaction is
        // open. Swallowing that keeps the first error for the log.
        try {
            database.execute(QStringLiteral("ROLLBACK"));
        } catch (const SqliteError &) {
        }
        spotlightIndexerLog().error(u"Search index catch-up failed: %1", pub(failureText(error)));
        return 0;
    }
}

QCoro::Task<int> SearchIndexer::catchUpInBackground()
{
    // A second call returns 0 at once and does not wait for the one under way; caughtUp() is the
    // call that waits.
    if (m_inBackground)
        co_return 0;
    if (m_container.configuration().isStoredInMemoryOnly)
        co_return catchUp();
    // The token is copied into the coroutine's frame, so it can still be read after the indexer
    // and m_lifetime are gone.
    const CancellationToken token = m_lifetime.token();
    m_inBackground = true;
    int written = 0;
    bool refill = true;
    std::optional<QString> failure;
    while (!failure) {
        std::optional<Batch> batch;
        try {
            // The shared pointer around the unique one lets the lambda move the context out
            // although its captures are const: the pointer is const, what it points to is not.
            auto context = std::make_shared<std::unique_ptr<ModelContext>>(m_container.makeUpkeepContext());
            auto work = runOnWorker([context, refill] {
                // Used and destroyed on the worker; destroyed unfinished, it
                // discards the batch.
                const std::unique_ptr<ModelContext> own = std::move(*context);
                return indexBatch(*own, refill);
            });
            const Batch done = co_await std::move(work);
            batch = done;
        } catch (const std::exception &error) {
            // The error is just noted here; logging it and waking the waiters use members, which
            // have to wait for the token check below.
            failure = failureText(error);
        }
        if (token.isCancelled())
            co_return written; // the indexer is gone: touch nothing
        if (!batch)
            break;
        // With 250 transcripts queued and few segments, three batches add 100, 100 and 50, and the
        // third reports nothing more.
        written += batch->written;
        // Only the first batch looks for an empty index; what it queued then is worked off by the
        // batches that follow.
        refill = false;
        if (!batch->more)
            break;
    }
    // Nothing suspends between here and the final indexQueue(), so a save on this thread comes
    // either before, with its rows in the queue, or after, when it indexes them itself.
    m_inBackground = false;
    if (failure) {
        spotlightIndexerLog().error(u"Search index catch-up failed: %1", pub(*failure));
    } else {
        if (written > 0)
            spotlightIndexerLog().info(u"Search index caught up in the background: %1 transcripts indexed.", written);
        // What was saved after the last batch looked: a few rows at most.
        written += indexQueue(false);
    }
    // A failed catch-up leaves the queue for the next save; the searches
    // waiting for it read what there is rather than wait for ever.
    for (auto &waiter : std::exchange(m_caughtUpWaiters, {})) {
        // No waiter can be missed: m_inBackground is already false, so a caughtUp() called from
        // now on returns without joining the list.
        waiter.send(true);
        waiter.finish();
    }
    co_return written;
}

int SearchIndexer::indexPending(SqliteDatabase &database)
{
    // A context of its own reads the rows this transaction wrote.
    ModelContext reader(m_container);
    // No limits, since everything queued has to be indexed before the caller's transaction
    // commits.
    return indexQueued(database, reader, std::nullopt);
}

std::vector<FullTextMatch> SearchIndexer::searchTranscripts(const QString &query, int limit)
{
    try {
        return fullTextIndex(m_container.database()).search(query, limit);
    } catch (const SqliteError &error) {
        // Only an SqliteError turns into an empty result; any other exception goes on to the
        // caller.
        spotlightIndexerLog().error(u"Full-text search failed: %1", pub(error.message()));
        return {};
    }
}

qint64 SearchIndexer::indexedTranscriptCount()
{
    try {
        return fullTextIndex(m_container.database()).count();
    } catch (const SqliteError &error) {
        spotlightIndexerLog().error(u"Full-text count failed: %1", pub(error.message()));
        // A 0 can thus mean an empty index or a failed count; the log tells them apart.
        return 0;
    }
}

} // namespace Corvane
