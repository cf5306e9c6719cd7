/*
 * Carries the query from an edit to published results. scheduleSearch() cancels the search under
 * way and restarts the timer; the timeout starts performSearch() with a fresh token, which awaits
 * the semantic search, then runs the lexical one and passes both lists to the setters. The setters
 * signal only real changes, so equal results leave the page undisturbed.
 */
#include "Integrations/Search/SearchViewModel.h"

#include "Integrations/Search/EmbeddingService.h"
#include "Platform/CorvaneError.h"
#include "Platform/Logging/Logger.h"
#include "Platform/Text/UnicodeText.h"
#include "Platform/TextFormat.h"

#include <QPointer>
#include <QSet>
#include <QVariantMap>

namespace Corvane {

namespace {

const Logger &log()
{
    static const Logger logger = Logger::make(QStringLiteral("SearchViewModel"));
    return logger;
}

QVariantList listOf(const std::vector<SearchHit> &hits)
{
    QVariantList list;
    for (const auto &hit : hits) {
        // The keys are the contract with whoever reads the list properties: in QML a renamed key
        // shows up as undefined, not as a build error.
        list.append(QVariantMap{{QStringLiteral("segmentID"), uuidText(hit.segmentID)},
                                {QStringLiteral("transcriptID"), uuidText(hit.transcriptID)},
                                {QStringLiteral("score"), hit.score},
                                {QStringLiteral("text"), hit.text},
                                {QStringLiteral("transcriptTitle"), hit.transcriptTitle}});
    }
    return list;
}

} // namespace

SearchViewModel::SearchViewModel(EmbeddingService &embeddingService, ModelContext &context, QObject *parent)
    : ViewModel(parent)
    , m_embeddingService(embeddingService)
    , m_context(context)
{
    m_debounce.setSingleShot(true);
    m_debounce.setTimerType(Qt::PreciseTimer);
    m_debounce.setInterval(kDebounceMilliseconds);
    connect(&m_debounce, &QTimer::timeout, this, [this] {
        // setQueryText() does not restart the timer, so the text may have changed since it was
        // scheduled. Such a timeout searches nothing and leaves it to the next scheduleSearch().
        if (m_queryText != m_scheduledText)
            return;
        // Each search gets a source of its own, so cancelling an earlier one cannot stop this one.
        m_search = std::make_unique<CancellationSource>();
        performSearch(m_search->token());
    });
}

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

void SearchViewModel::scheduleSearch()
{
    // Both steps come before the blank check, so emptying the field also calls off a search that
    // is waiting or running.
    m_debounce.stop();
    if (m_search)
        m_search->cancel();
    if (m_queryText.trimmed().isEmpty()) {
        setSemanticResults({});
        setLexicalResults({});
        setHasSearched(false);
        return;
    }
    m_scheduledText = m_queryText;
    m_debounce.start();
}

QCoro::Task<void> SearchViewModel::performSearch(CancellationToken token)
{
    // The view model can be destroyed during the await; the QPointer then reads null, while
    // `query` and `token` live on in the coroutine's frame.
    QPointer<SearchViewModel> self(this);
    const QString query = m_queryText.trimmed();
    if (query.isEmpty()) {
        setSemanticResults({});
        setLexicalResults({});
        setHasSearched(false);
        co_return;
    }
    setSearching(true);

    std::vector<SearchHit> semantic;
    try {
        auto searching = m_embeddingService.query(query, kSemanticLimit, token);
        semantic = co_await std::move(searching);
    } catch (const std::exception &error) {
        if (!self)
            co_return;
        log().error(u"semantic search failed: %1", pub(errorDescription(error)));
    }
    // Everything below uses members, so this check must follow the await directly. No further
    // await comes after it, so one check is enough.
    if (!self)
        co_return;
    std::vector<SearchHit> lexical;
    try {
        lexical = m_lexical.search(query, m_context, LexicalSearchService::kScreenLimit, token);
    } catch (const std::exception &error) {
        log().error(u"lexical search failed: %1", pub(errorDescription(error)));
    }

    // Going from "plan" to "plan " passes the text comparison, but if scheduleSearch() followed
    // that edit, the cancelled token still discards these results in favour of the newer search.
    if (m_queryText.trimmed() == query && !token.isCancelled()) {
        setSemanticResults(std::move(semantic));
        setLexicalResults(std::move(lexical));
        setQueryTokens(tokenize(query));
        setHasSearched(true);
    }
    setSearching(false);
    Q_EMIT searchFinished();
}

std::vector<SearchHit> SearchViewModel::displayLexicalResults() const
{
    if (m_lexicalResults.empty())
        return {};
    // With semantic hits for segments A and B and lexical hits for B, C and D, the page gets C and
    // D, in lexical order.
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

QVariantList SearchViewModel::semanticResultList() const
{
    return listOf(m_semanticResults);
}

QVariantList SearchViewModel::lexicalResultList() const
{
    return listOf(m_lexicalResults);
}

QVariantList SearchViewModel::displayLexicalResultList() const
{
    return listOf(displayLexicalResults());
}

QStringList SearchViewModel::tokenize(const QString &query)
{
    QStringList tokens;
    QString current;
    // Runs at every separator, so ", " flushes an empty piece as well, which the length test
    // drops. "Q3 plan, a draft" gives "q3", "plan" and "draft".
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
    // The last word has no separator after it and would be lost without this.
    flush();
    return tokens;
}

void SearchViewModel::setSemanticResults(std::vector<SearchHit> value)
{
    if (m_semanticResults == value)
        return;
    m_semanticResults = std::move(value);
    Q_EMIT semanticResultsChanged();
    // displayLexicalResults depends on both lists, so either setter has to emit this as well as
    // its own signal.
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
