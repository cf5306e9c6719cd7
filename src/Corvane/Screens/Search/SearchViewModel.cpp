/*
 * Turns the text of the search field into hits by meaning and hits by words, and into the state
 * the page draws from. An edit passes through scheduleSearch, the debounce timer and startSearch
 * into performSearch, a coroutine that awaits the two searches in turn and hands their answers to
 * the setters. The setters signal real changes, which refill the row models and make the page read
 * content and notice again. A cancellation token and a ticket travel with a search, so that an
 * answer overtaken by an edit is dropped.
 */
#include "Corvane/Screens/Search/SearchViewModel.h"

#include "Corvane/AppState/AppCoordinator.h"
#include "Corvane/AppState/ScreenNavigator.h"
#include "Integrations/Search/EmbeddingService.h"
#include "Integrations/Search/SearchIndexer.h"
#include "Models/Transcript.h"
#include "Platform/CorvaneError.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/Store/KeptReader.h"
#include "Platform/Logging/Logger.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Text/UnicodeText.h"
#include "Platform/TextFormat.h"
#include "Platform/Worker.h"

#include <QPointer>
#include <QSet>

namespace Corvane {

namespace {

const Logger &searchViewModelLog()
{
    static const Logger logger = Logger::make(QStringLiteral("SearchViewModel"));
    return logger;
}

// One table gives both the role names of the two list models and the values of their rows, so a
// role added here reaches both lists. The fallback title is looked up when a row is made, not when
// the table is.
const RoleTable<SearchHit> &searchHitRoles()
{
    static const RoleTable<SearchHit> table{
        {"segmentId", [](const SearchHit &hit) { return uuidText(hit.segmentID); }},
        {"transcriptId", [](const SearchHit &hit) { return uuidText(hit.transcriptID); }},
        {"title",
         [](const SearchHit &hit) {
             //% "Untitled transcript"
             return hit.transcriptTitle.isEmpty() ? qtTrId("search.results.untitledTranscript")
                                                  : hit.transcriptTitle;
         }},
        {"score", [](const SearchHit &hit) { return hit.score; }},
        {"snippet", [](const SearchHit &hit) { return hit.text; }},
    };
    return table;
}

// Rows are keyed by segment rather than transcript, because one transcript can supply several
// hits.
std::vector<RowListModel::Row> hitRows(const std::vector<SearchHit> &hits)
{
    return searchHitRoles().rows(hits, [](const SearchHit &hit) { return uuidText(hit.segmentID); });
}

} // namespace

SearchViewModel::SearchViewModel(EmbeddingService &embeddingService, ModelContext &context, AppCoordinator *coordinator,
                                 ScreenNavigator *navigator, SearchIndexer *indexer, QObject *parent)
    : ViewModel(parent)
    , m_embeddingService(embeddingService)
    , m_context(context)
    , m_coordinator(coordinator)
    , m_navigator(navigator)
    , m_indexer(indexer)
    , m_reader(std::make_unique<KeptReader>(context.container()))
    , m_semanticHits(searchHitRoles().names())
    , m_lexicalHits(searchHitRoles().names())
{
    // Qt calls slots in the order they were connected: the row models are refilled before
    // contentChanged makes the page look at them.
    connect(this, &SearchViewModel::resultsChanged, this, &SearchViewModel::publishHits);
    connect(this, &SearchViewModel::resultsChanged, this, &SearchViewModel::contentChanged);
    // blank starts as true to match the empty m_queryText. Going from "" to "a" flips it and
    // signals; going from "a" to "ab" does not.
    connect(this, &SearchViewModel::queryTextChanged, this, [this, blank = true]() mutable {
        // The empty-query card follows the field at once.
        const bool isBlank = m_queryText.trimmed().isEmpty();
        if (isBlank != blank) {
            blank = isBlank;
            Q_EMIT contentChanged();
        }
    });
    connect(this, &SearchViewModel::isSearchingChanged, this, &SearchViewModel::contentChanged);
    connect(this, &SearchViewModel::hasSearchedChanged, this, &SearchViewModel::contentChanged);
    // A coarse timer, Qt's default, may be off by about 5 percent, here 15 ms of the 300.
    m_debounce.setSingleShot(true);
    m_debounce.setTimerType(Qt::PreciseTimer);
    m_debounce.setInterval(kDebounceMilliseconds);
    // Text set without a following scheduleSearch differs from the scheduled text, and the timeout
    // then starts nothing.
    connect(&m_debounce, &QTimer::timeout, this, [this] {
        if (m_queryText != m_scheduledText)
            return;
        startSearch();
    });
    // The direct call picks up a query left before this object existed, for which no signal will
    // come. It has to follow the timer setup, since it may start the debounce.
    if (m_coordinator) {
        connect(m_coordinator, &AppCoordinator::pendingSearchQueryChanged, this, &SearchViewModel::takePendingQuery);
        takePendingQuery();
    }
}

// A suspended performSearch can outlive this object. Cancelling tells its searches to stop, and
// its QPointer tells the coroutine itself that the members are gone.
SearchViewModel::~SearchViewModel()
{
    if (m_search)
        m_search->cancel();
}

void SearchViewModel::setQueryText(const QString &value)
{
    if (m_queryText == value)
        return;
    m_queryText = value;
    Q_EMIT queryTextChanged();
}

// Cancelling comes first, even for a blank query: performSearch tests its token before publishing,
// so a late answer cannot refill lists that were just cleared.
void SearchViewModel::scheduleSearch()
{
    m_debounce.stop();
    if (m_search)
        m_search->cancel();
    m_searches.drop();
    if (m_queryText.trimmed().isEmpty()) {
        // Reset ahead of the setters, because their signals make the page read content and notice,
        // which both depend on this flag.
        m_indexPartial = false;
        setSemanticResults({});
        setLexicalResults({});
        setHasSearched(false);
        return;
    }
    m_scheduledText = m_queryText;
    m_debounce.start();
}

// A new source is needed for the new search, as scheduleSearch may have cancelled the previous
// one. The returned task is dropped: a QCoro task starts at once and runs on without its handle.
void SearchViewModel::startSearch()
{
    m_search = std::make_unique<CancellationSource>();
    performSearch(m_search->token(), m_searches.begin());
}

// Runs the semantic search, then the lexical one, and publishes both together. The object may be
// destroyed during either wait, so self is tested after each one before a member is touched. Both
// parameters are taken by value and live in the coroutine frame.
QCoro::Task<void> SearchViewModel::performSearch(CancellationToken token, LatestRequest::Ticket ticket)
{
    QPointer<SearchViewModel> self(this);
    // A copy, since the field can change during the waits; it is compared with the field again
    // before publishing.
    const QString query = m_queryText.trimmed();
    if (query.isEmpty()) {
        setSemanticResults({});
        setLexicalResults({});
        setHasSearched(false);
        co_return;
    }
    setSearching(true);

    std::vector<SearchHit> semantic;
    // A failure leaves semantic empty and the lexical search still runs, so one broken search does
    // not hide the other's hits.
    try {
        auto searching = m_embeddingService.query(query, kSemanticLimit, token);
        semantic = co_await std::move(searching);
    } catch (const std::exception &error) {
        if (!self)
            co_return;
        searchViewModelLog().error(u"semantic search failed: %1", pub(errorDescription(error)));
    }
    if (!self)
        co_return;
    // Read before the words are: a catch-up that ends meanwhile may have
    // indexed only part of what the search saw.
    const bool partial = m_indexer && m_indexer->isCatchingUpInBackground();
    std::vector<SearchHit> lexical;
    try {
        // The lambda holds its own copies of query and token, because it runs away from this
        // thread and must not read members.
        auto searching = m_reader->read(m_context, [query, token](ModelContext &reader) {
            return LexicalSearchService().search(query, reader, LexicalSearchService::kScreenLimit, token);
        });
        lexical = co_await std::move(searching);
    } catch (const std::exception &error) {
        if (!self)
            co_return;
        // Cancellation is the normal end of an overtaken search and is not worth an error entry.
        if (!dynamic_cast<const CancelledError *>(&error))
            searchViewModelLog().error(u"lexical search failed: %1", pub(errorDescription(error)));
    }
    if (!self)
        co_return;

    // Only the newest search's answer is shown.
    const bool current = m_searches.isCurrent(ticket) && m_queryText.trimmed() == query && !token.isCancelled();
    if (current) {
        const bool partialChanged = partial != m_indexPartial;
        m_indexPartial = partial;
        setSemanticResults(std::move(semantic));
        setLexicalResults(std::move(lexical));
        setQueryTokens(tokenize(query));
        setHasSearched(true);
        // When the repeated search brings the same hits, the setters above stay silent, so the
        // change of the partial flag is announced here.
        if (partialChanged)
            Q_EMIT contentChanged();
        // Hits by words that meaning found too are shown once, under meaning;
        // the last figure counts every segment the words matched.
        searchViewModelLog().debug(u"Published %1 hits by meaning and %2 by words (%3 matched the words)",
                                   pub(qint64(m_semanticResults.size())), pub(qint64(displayLexicalResults().size())),
                                   pub(qint64(m_lexicalResults.size())));
        if (partial)
            searchViewModelLog().debug(
                u"The search index is still catching up: the hits by words are from the part indexed so far");
    }
    setSearching(false);
    Q_EMIT searchFinished();
    // The same token and ticket go along, so an edit made during the catch-up also ends the
    // planned repeat.
    if (current && partial)
        searchAgainOnceIndexed(token, ticket);
}

// Called only after a partial search, which implies that m_indexer is not null. The repeat goes
// straight to startSearch, without the debounce and without clearing the hits on screen. Should
// another catch-up be running by then, that search is partial too and waits again.
QCoro::Task<void> SearchViewModel::searchAgainOnceIndexed(CancellationToken token, LatestRequest::Ticket ticket)
{
    QPointer<SearchViewModel> self(this);
    auto caughtUp = m_indexer->caughtUp();
    co_await std::move(caughtUp);
    // An edit since then searches by itself; a view model gone, nothing.
    if (!self || token.isCancelled() || !m_searches.isCurrent(ticket))
        co_return;
    startSearch();
}

// With segments A and B found by meaning and B and C by words, this returns C alone. The order of
// the word hits is kept, and m_lexicalResults itself stays whole.
std::vector<SearchHit> SearchViewModel::displayLexicalResults() const
{
    if (m_lexicalResults.empty())
        return {};
    QSet<QUuid> shown;
    for (const auto &hit : m_semanticResults)
        shown.insert(hit.segmentID);
    std::vector<SearchHit> result;
    for (const auto &hit : m_lexicalResults) {
        if (!shown.contains(hit.segmentID))
            result.push_back(hit);
    }
    return result;
}

// Results also covers the states without an answer yet: after the first letter both lists are
// empty and m_hasSearched is false, and the page shows an empty list instead of claiming that
// nothing was found. The blank test comes first, so hits still held from the last query do not
// count once the field is emptied.
SearchViewModel::Content SearchViewModel::content() const
{
    if (m_queryText.trimmed().isEmpty())
        return Content::EmptyQuery;
    // Nothing found in part of the library is no answer yet: the list stays,
    // with the notice, until the complete search follows.
    if (!m_semanticResults.empty() || !displayLexicalResults().empty() || m_isSearching || !m_hasSearched ||
        m_indexPartial)
        return Content::Results;
    return Content::NoResults;
}

QString SearchViewModel::notice() const
{
    if (m_indexPartial && m_hasSearched && content() == Content::Results)
        //% "Your library is still being indexed: these are results from the part indexed so far."
        return qtTrId("search.notice.indexCatchingUp");
    if (content() != Content::Results || m_isSearching || !m_hasSearched)
        return {};
    // Counts what is shown, not what matched: 3 hits by meaning and 2 by words that are among
    // those 3 give "3 results by meaning".
    const int semantic = int(m_semanticResults.size());
    const int lexical = int(displayLexicalResults().size());
    if (semantic > 0 && lexical == 0)
        //% "%n result(s) by meaning"
        return qtTrId("search.empty.semanticOnly", semantic);
    if (lexical > 0 && semantic == 0)
        //% "%n result(s) by words"
        return qtTrId("search.empty.lexicalOnly", lexical);
    return {};
}

bool SearchViewModel::canOpenHits() const
{
    return m_navigator && m_navigator->canOpen(QStringLiteral("transcript"));
}

// The id arrives as the text of the "segmentId" role, so hits are compared through the same
// uuidText. canOpenHits also guarantees the navigator used at the end.
void SearchViewModel::openHit(const QString &segmentId)
{
    if (!canOpenHits())
        return;
    std::optional<QUuid> transcriptId;
    for (const auto *list : {&m_semanticResults, &m_lexicalResults}) {
        for (const SearchHit &hit : *list) {
            if (uuidText(hit.segmentID) == segmentId)
                transcriptId = hit.transcriptID;
        }
    }
    if (!transcriptId)
        return;
    std::vector<std::shared_ptr<Transcript>> found;
    try {
        found = m_context.fetch<Transcript>({Transcript::Keys::id == *transcriptId, {}, {}, {}});
    } catch (const std::exception &error) {
        searchViewModelLog().error(u"handleTap fetch failed for %1: %2. Tap will no-op.", pub(uuidText(*transcriptId)),
                                   pub(errorDescription(error)));
        return;
    }
    if (found.empty())
        return; // deleted since the search
    // The transcript opens at the hit's segment.
    if (m_coordinator)
        m_coordinator->setPendingSegmentID(QUuid(segmentId));
    m_navigator->open({QStringLiteral("transcript"), found.front()->persistentModelID()});
}

// Needs a coordinator; the constructor calls and connects it only when there is one. Clearing the
// query may signal a change and lead back here, where the empty optional ends the second call.
void SearchViewModel::takePendingQuery()
{
    const std::optional<QString> pending = m_coordinator->pendingSearchQuery();
    if (!pending || pending->isEmpty())
        return;
    // A query equal to the field's text signals nothing here, but scheduleSearch still runs it.
    setQueryText(*pending);
    scheduleSearch();
    m_coordinator->setPendingSearchQuery(std::nullopt);
}

// Refills both models when either list changes, because the lexical rows depend on the semantic
// hits. A search that changes both lists comes through here twice.
void SearchViewModel::publishHits()
{
    m_semanticHits.setRows(hitRows(m_semanticResults));
    m_lexicalHits.setRows(hitRows(displayLexicalResults()));
}

// "Don't PAY a bill" gives "don", "pay" and "bill": the apostrophe splits the first word, and the
// single characters "t" and "a" are dropped.
QStringList SearchViewModel::tokenize(const QString &query)
{
    QStringList tokens;
    QString current;
    auto flush = [&] {
        if (UnicodeText::graphemeCount(current) > 1)
            tokens.append(current.toLower());
        current.clear();
    };
    for (const QChar c : query) {
        if (c.isSpace() || c.isPunct())
            flush();
        else
            current.append(c);
    }
    // The last word has no separator behind it and would be lost without this.
    flush();
    return tokens;
}

// Equal hits return early, so a search with the same answer does not rebuild the rows.
void SearchViewModel::setSemanticResults(std::vector<SearchHit> value)
{
    if (m_semanticResults == value)
        return;
    m_semanticResults = std::move(value);
    Q_EMIT semanticResultsChanged();
    Q_EMIT resultsChanged();
}

void SearchViewModel::setLexicalResults(std::vector<SearchHit> value)
{
    if (m_lexicalResults == value)
        return;
    m_lexicalResults = std::move(value);
    Q_EMIT lexicalResultsChanged();
    Q_EMIT resultsChanged();
}

void SearchViewModel::setSearching(bool value)
{
    if (m_isSearching == value)
        return;
    m_isSearching = value;
    Q_EMIT isSearchingChanged();
}

void SearchViewModel::setHasSearched(bool value)
{
    if (m_hasSearched == value)
        return;
    m_hasSearched = value;
    Q_EMIT hasSearchedChanged();
}

void SearchViewModel::setQueryTokens(const QStringList &value)
{
    if (m_queryTokens == value)
        return;
    m_queryTokens = value;
    Q_EMIT queryTokensChanged();
}

} // namespace Corvane

#include "moc_SearchViewModel.cpp"
