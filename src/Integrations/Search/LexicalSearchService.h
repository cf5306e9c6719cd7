#pragma once

// "Contains" search over segment text: the trimmed query as one literal
// substring, ignoring case and diacritics ("resume" finds "Résumé"; "%" and
// "_" are plain characters), over the folded text the search indexer keeps in
// the store. Hits come in start-time order across the library (ties in stored
// order), at most `limit`, each with score 1.0 and the segment's whole text;
// segments without a transcript never match. Sees what is saved.
//
// transcriptsContaining() gives the row of every transcript one of whose
// segments contains the query, without a cap, so a common word still finds
// every transcript that holds it.
//
// Segments of a translated copy are never found: a translation is read
// through its source transcript. Reads through the context's own connection:
// with a read context (ModelContainer::makeReadContext()) a search runs on
// that context's thread, away from the GUI.
//
// A blank query gives no hits without reading the store; a store failure is
// logged and gives no hits. Fails only with CancelledError, checked before
// and after the read.

#include "Integrations/Search/SearchHit.h"
#include "Platform/Cancellation.h"

#include <QtGlobal>

#include <vector>

namespace Corvane {

class ModelContext;

class LexicalSearchService
{
public:
    static constexpr int kScreenLimit = 50;

    std::vector<SearchHit> search(const QString &query, ModelContext &context, int limit,
                                  const CancellationToken &token = {}) const;
    std::vector<qint64> transcriptsContaining(const QString &query, ModelContext &context,
                                              const CancellationToken &token = {}) const;
};

} // namespace Corvane
