#pragma once

// The state behind the search page. Every edit of queryText is followed by
// scheduleSearch(): a blank query clears both result lists at once; any
// other waits 300 ms without a further edit and then runs the semantic
// search (25 hits) and the lexical search (50 hits) for the trimmed query.
// Results are published only while the trimmed query is still the one that
// was searched; a failure of either search is logged and counts as no hits
// of that kind. displayLexicalResults leaves out the segments the semantic
// list already shows. queryTokens (see tokenize()) are the words the result
// rows highlight. Main thread only; destroying the view model cancels the
// pending wait and the running search.

#include "Integrations/Search/LexicalSearchService.h"
#include "Integrations/Search/SearchHit.h"
#include "Platform/Cancellation.h"
#include "Platform/ViewModel/ViewModel.h"

#include <QStringList>
#include <QTimer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <vector>

namespace Corvane {

class EmbeddingService;
class ModelContext;

class SearchViewModel : public Corvane::ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the application")
    Q_PROPERTY(QString queryText READ queryText WRITE setQueryText NOTIFY queryTextChanged FINAL)
    Q_PROPERTY(QVariantList semanticResults READ semanticResultList NOTIFY semanticResultsChanged FINAL)
    Q_PROPERTY(QVariantList lexicalResults READ lexicalResultList NOTIFY lexicalResultsChanged FINAL)
    Q_PROPERTY(QVariantList displayLexicalResults READ displayLexicalResultList NOTIFY resultsChanged FINAL)
    Q_PROPERTY(bool isSearching READ isSearching NOTIFY isSearchingChanged FINAL)
    Q_PROPERTY(bool hasSearched READ hasSearched NOTIFY hasSearchedChanged FINAL)
    Q_PROPERTY(QStringList queryTokens READ queryTokens NOTIFY queryTokensChanged FINAL)

public:
    static constexpr int kSemanticLimit = 25;
    static constexpr int kDebounceMilliseconds = 300;

    SearchViewModel(EmbeddingService &embeddingService, ModelContext &context, QObject *parent = nullptr);
    ~SearchViewModel() override;

    QString queryText() const { return m_queryText; }
    void setQueryText(const QString &value);
    const std::vector<SearchHit> &semanticResults() const { return m_semanticResults; }
    const std::vector<SearchHit> &lexicalResults() const { return m_lexicalResults; }
    std::vector<SearchHit> displayLexicalResults() const;
    QVariantList semanticResultList() const;
    QVariantList lexicalResultList() const;
    QVariantList displayLexicalResultList() const;
    bool isSearching() const { return m_isSearching; }
    bool hasSearched() const { return m_hasSearched; }
    QStringList queryTokens() const { return m_queryTokens; }

    // After every edit of queryText.
    Q_INVOKABLE void scheduleSearch();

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
    // After each search that ran to its end (published or discarded); for tests and the page.
    void searchFinished();

private:
    QCoro::Task<void> performSearch(CancellationToken token);
    void setSemanticResults(std::vector<SearchHit> value);
    void setLexicalResults(std::vector<SearchHit> value);
    void setSearching(bool value);
    void setHasSearched(bool value);
    void setQueryTokens(const QStringList &value);

    EmbeddingService &m_embeddingService;
    ModelContext &m_context;
    LexicalSearchService m_lexical;
    QString m_queryText;
    std::vector<SearchHit> m_semanticResults;
    std::vector<SearchHit> m_lexicalResults;
    bool m_isSearching = false;
    bool m_hasSearched = false;
    QStringList m_queryTokens;
    QTimer m_debounce;
    QString m_scheduledText;
    std::unique_ptr<CancellationSource> m_search;
};

} // namespace Corvane
