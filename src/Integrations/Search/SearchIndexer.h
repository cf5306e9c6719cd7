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

#include "Platform/SearchIndex/FullTextIndex.h"
#include "Platform/Store/ModelContainer.h"

#include <QString>

#include <vector>

namespace Corvane {

class SqliteDatabase;

class SearchIndexer
{
public:
    explicit SearchIndexer(ModelContainer &container);
    ~SearchIndexer();
    SearchIndexer(const SearchIndexer &) = delete;
    SearchIndexer &operator=(const SearchIndexer &) = delete;

    // Indexes what is queued, refilling an empty index first; returns the
    // number of transcripts written. Throws nothing.
    int catchUp();

    // Transcripts whose title, body or speaker names hold every word of
    // `query` (case and diacritics ignored), best first. Store failures are
    // logged and give no matches.
    std::vector<FullTextMatch> searchTranscripts(const QString &query, int limit);
    qint64 indexedTranscriptCount();

private:
    int indexPending(SqliteDatabase &database);

    ModelContainer &m_container;
    ModelContainer::SaveParticipantId m_participant = 0;
};

} // namespace Corvane
