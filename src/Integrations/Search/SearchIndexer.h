#pragma once

// Keeps the store's search tables in step with its transcripts: the folded
// text of every segment (for "contains" search) and one full-text entry per
// transcript (title, body, speakers; see TranscriptSnapshot).
//
// The store's triggers queue every changed segment and transcript in the
// transaction that changes them; while attached, the indexer turns the queue
// into index rows inside that same transaction, so a save and its index
// entries commit or fail together. Deleting a segment or transcript deletes
// its entries (and a segment's embeddings) in the store itself.
//
// Attaching catches up: whatever was queued while no indexer was attached is
// indexed, and an empty index over a library with transcripts (a new or
// migrated store, a wiped index) is filled again from every transcript, in
// one transaction. Catching up logs and swallows a store failure; the queue
// stays, so the next attach or save retries.
//
// The application attaches without catching up and then catches up in the
// background (catchUpInBackground()): over a large library that is seconds of
// work, which must not hold the GUI thread at launch. A worker takes the
// queue a short batch at a time, each batch in one transaction of a
// connection of its own that holds the store's write lock while it reads and
// writes (so it indexes what is saved, never an older state; a save meanwhile
// waits for the batch). The refill of an empty index is queued in the first
// batch's transaction, so an interrupted catch-up resumes from the queue next
// time. While it runs, saves only queue their changes (their own rows are
// indexed by the batches, not inside the save); once the queue is empty,
// saves index inline again. An in-memory store, which no second connection
// reaches, catches up at once.

#include "Platform/AsyncChannel.h"
#include "Platform/Cancellation.h"
#include "Platform/SearchIndex/FullTextIndex.h"
#include "Platform/Store/ModelContainer.h"

#include <QCoroTask>
#include <QString>

#include <optional>
#include <vector>

namespace Corvane {

class SqliteDatabase;

class SearchIndexer
{
public:
    enum class Attach { catchingUpNow, withoutCatchingUp };
    explicit SearchIndexer(ModelContainer &container, Attach attach = Attach::catchingUpNow);
    ~SearchIndexer();
    SearchIndexer(const SearchIndexer &) = delete;
    SearchIndexer &operator=(const SearchIndexer &) = delete;

    // Indexes what is queued, refilling an empty index first; returns the
    // number of transcripts written. Throws nothing.
    int catchUp();
    // Catches up away from the calling (the container's) thread, as described
    // above; returns the number of transcripts written once the queue is
    // empty. Throws nothing: a failed batch is logged and ends it, the queue
    // left for the next save or attach. Ends early, touching nothing, when the
    // indexer is destroyed meanwhile.
    QCoro::Task<int> catchUpInBackground();
    bool isCatchingUpInBackground() const { return m_inBackground; }
    // Finishes once no background catch-up is under way (at once when none
    // is): a search that waits for it reads an index of the whole library,
    // not the part indexed so far. Also finishes when the indexer goes.
    QCoro::Task<void> caughtUp();

    // Transcripts whose title, body or speaker names hold every word of
    // `query` (case and diacritics ignored), best first. Store failures are
    // logged and give no matches.
    std::vector<FullTextMatch> searchTranscripts(const QString &query, int limit);
    qint64 indexedTranscriptCount();

private:
    // One transaction on the container's connection (queuing a refill of an
    // empty index first when `refill`).
    int indexQueue(bool refill);
    int indexPending(SqliteDatabase &database);

    ModelContainer &m_container;
    ModelContainer::SaveParticipantId m_participant = 0;
    bool m_inBackground = false;
    std::vector<AsyncChannel<bool>> m_caughtUpWaiters;
    CancellationSource m_lifetime;
};

} // namespace Corvane
