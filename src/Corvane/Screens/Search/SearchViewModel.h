#pragma once

// The state behind the search page. Every edit of queryText is followed by
// scheduleSearch(): a blank query clears both result lists at once; any
// other waits 300 ms without a further edit and then runs the semantic
// search (25 hits) and the lexical search (50 hits) for the trimmed query.
// Results are published only while the trimmed query is still the one that
// was searched; a failure of either search is logged and counts as no hits
// of that kind. The lexical search reads through a read connection of the
// store on a thread of its own, away from the GUI thread, kept from search
// to search so that the next word typed reads pages already in its cache
// (each search still sees every save made before it). displayLexicalResults leaves out the segments the semantic
// list already shows. queryTokens (see tokenize()) are the words the result
// rows highlight. Main thread only; destroying the view model cancels the
// pending wait and the running search.
//
// For the page: the hits as two lists (semanticHits, and lexicalHits without
// the segments the semantic list shows) with the roles "segmentId",
// "transcriptId", "title" (the untitled text for an empty title), "score"
// and "snippet" (the segment's text); which content to show; the notice when only one kind of hit is
// shown; and openHit(), which pushes the hit's transcript above the page when
// transcripts can be opened (canOpenHits). A query that another part of the
// application leaves on the coordinator (a search link) is taken over when
// the page starts and whenever one arrives: it fills the field, is searched
// and is cleared on the coordinator; an empty one is left there.
//
// While the library's search index is still catching up (a new or migrated
// store, at launch), the words find only what is indexed so far: such a
// search is published with isIndexPartial set and the notice saying so, and
// is run again by itself once the catch-up is done, so the list ends up
// complete without a further edit.

#include "Integrations/Search/LexicalSearchService.h"
#include "Integrations/Search/SearchHit.h"
#include "Platform/Cancellation.h"
#include "Platform/ViewModel/LatestRequest.h"
#include "Platform/ViewModel/RowListModel.h"
#include "Platform/ViewModel/ViewModel.h"

#include <QStringList>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <vector>

namespace Corvane {

class AppCoordinator;
class EmbeddingService;
class KeptReader;
class ModelContext;
class ScreenNavigator;
class SearchIndexer;

class SearchViewModel : public Corvane::ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the application")
    Q_PROPERTY(QString queryText READ queryText WRITE setQueryText NOTIFY queryTextChanged FINAL)
    Q_PROPERTY(Corvane::RowListModel *semanticHits READ semanticHits CONSTANT FINAL)
    Q_PROPERTY(Corvane::RowListModel *lexicalHits READ lexicalHits CONSTANT FINAL)
    Q_PROPERTY(bool isSearching READ isSearching NOTIFY isSearchingChanged FINAL)
    Q_PROPERTY(bool hasSearched READ hasSearched NOTIFY hasSearchedChanged FINAL)
    Q_PROPERTY(QStringList queryTokens READ queryTokens NOTIFY queryTokensChanged FINAL)
    Q_PROPERTY(Content content READ content NOTIFY contentChanged FINAL)
    Q_PROPERTY(QString notice READ notice NOTIFY contentChanged FINAL)
    Q_PROPERTY(bool canOpenHits READ canOpenHits CONSTANT FINAL)
    Q_PROPERTY(bool isIndexPartial READ isIndexPartial NOTIFY contentChanged FINAL)

public:
    static constexpr int kSemanticLimit = 25;
    static constexpr int kDebounceMilliseconds = 300;

    // What the page shows: the card for an empty query, the result list, or
    // the card for a finished search that found nothing.
    enum class Content { EmptyQuery, Results, NoResults };
    Q_ENUM(Content)

    // `coordinator` (pending queries), `navigator` (opening hits) and
    // `indexer` (the index's catch-up) may be null; each must outlive the
    // view model.
    SearchViewModel(EmbeddingService &embeddingService, ModelContext &context, AppCoordinator *coordinator = nullptr,
                    ScreenNavigator *navigator = nullptr, SearchIndexer *indexer = nullptr,
                    QObject *parent = nullptr);
    ~SearchViewModel() override;

    QString queryText() const { return m_queryText; }
    void setQueryText(const QString &value);
    const std::vector<SearchHit> &semanticResults() const { return m_semanticResults; }
    const std::vector<SearchHit> &lexicalResults() const { return m_lexicalResults; }
    std::vector<SearchHit> displayLexicalResults() const;
    RowListModel *semanticHits() { return &m_semanticHits; }
    RowListModel *lexicalHits() { return &m_lexicalHits; }
    bool isSearching() const { return m_isSearching; }
    bool hasSearched() const { return m_hasSearched; }
    QStringList queryTokens() const { return m_queryTokens; }
    Content content() const;
    QString notice() const;
    bool canOpenHits() const;
    // The shown hits by words come from the part of the library indexed so
    // far; a complete search follows once the index has caught up.
    bool isIndexPartial() const { return m_indexPartial; }

    // After every edit of queryText.
    Q_INVOKABLE void scheduleSearch();
    // Opens the transcript of the hit with this segment id above the page;
    // nothing when its transcript is gone (deleted since the search) or
    // transcripts cannot be opened.
    Q_INVOKABLE void openHit(const QString &segmentId);

    // Split at whitespace and punctuation, lower-cased, pieces of more than
    // one user-perceived character, in order, repeats kept.
    static QStringList tokenize(const QString &query);

Q_SIGNALS:
    void queryTextChanged();
    void semanticResultsChanged();
    void lexicalResultsChanged();
    void resultsChanged();
    void isSearchingChanged();
    void hasSearchedChanged();
    void queryTokensChanged();
    void contentChanged();
    // After each search that ran to its end (published or discarded); for tests and the page.
    void searchFinished();

private:
    QCoro::Task<void> performSearch(CancellationToken token, LatestRequest::Ticket ticket);
    void setSemanticResults(std::vector<SearchHit> value);
    void setLexicalResults(std::vector<SearchHit> value);
    void setSearching(bool value);
    void setHasSearched(bool value);
    void setQueryTokens(const QStringList &value);
    void takePendingQuery();
    void publishHits();
    QCoro::Task<void> searchAgainOnceIndexed(CancellationToken token, LatestRequest::Ticket ticket);
    void startSearch();

    EmbeddingService &m_embeddingService;
    ModelContext &m_context;
    AppCoordinator *m_coordinator;
    ScreenNavigator *m_navigator;
    SearchIndexer *m_indexer;
    std::unique_ptr<KeptReader> m_reader;
    RowListModel m_semanticHits;
    RowListModel m_lexicalHits;
    QString m_queryText;
    std::vector<SearchHit> m_semanticResults;
    std::vector<SearchHit> m_lexicalResults;
    bool m_isSearching = false;
    bool m_hasSearched = false;
    bool m_indexPartial = false;
    QStringList m_queryTokens;
    QTimer m_debounce;
    QString m_scheduledText;
    std::unique_ptr<CancellationSource> m_search;
    LatestRequest m_searches;
};

} // namespace Corvane
