#include "Platform/SearchIndex/FullTextWindowScan.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>

namespace Corvane::FullTextSnippet {

namespace {

// The start of a window of `tokens` that centres the matches from token
// `firstMatch` up to `lastMatch`, kept inside the column.
int centredStart(int firstMatch, int lastMatch, int tokens, int columnSize)
{
    sqlite3_int64 start = firstMatch - (sqlite3_int64(tokens) - (sqlite3_int64(lastMatch) - firstMatch)) / 2;
    if (start + tokens > columnSize)
        start = columnSize - tokens;
    if (start < 0)
        start = 0;
    return int(start);
}

// The score of the window [first, first + tokens): 1000 for each phrase it
// holds, 1 for each further match; `adjusted` (when given) the window moved to
// centre its matches, kept inside the column.
int scoreWindow(const ColumnInstances &column, int columnSize, int first, int tokens, int *adjusted)
{
    const sqlite3_int64 end = sqlite3_int64(first) + tokens;
    int score = 0;
    int firstMatch = -1;
    int lastMatch = 0;
    if (column.sorted) {
        const auto begin = std::lower_bound(column.all.begin(), column.all.end(), first,
                                            [](const Instance &i, sqlite3_int64 v) { return i.offset < v; });
        const auto stop = std::lower_bound(begin, column.all.end(), end,
                                           [](const Instance &i, sqlite3_int64 v) { return i.offset < v; });
        if (begin != stop) {
            int distinct = 0;
            for (const auto &offsets : column.byPhrase) {
                const auto hit = std::lower_bound(offsets.begin(), offsets.end(), first);
                if (hit != offsets.end() && *hit < end)
                    ++distinct;
            }
            score = distinct * 1000 + int(stop - begin) - distinct;
            firstMatch = begin->offset;
            const auto &last = *(stop - 1);
            lastMatch = last.offset + column.phraseSizes[size_t(last.phrase)];
        }
    } else {
        std::vector<bool> seen(column.byPhrase.size(), false);
        for (const auto &instance : column.all) {
            if (instance.offset >= first && instance.offset < end) {
                score += seen[size_t(instance.phrase)] ? 1 : 1000;
                seen[size_t(instance.phrase)] = true;
                if (firstMatch < 0)
                    firstMatch = instance.offset;
                lastMatch = instance.offset + column.phraseSizes[size_t(instance.phrase)];
            }
        }
    }
    if (adjusted)
        *adjusted = centredStart(firstMatch, lastMatch, tokens, columnSize);
    return score;
}

// The windows at each match of a column whose matches are in order, as
// scoreWindow() scores them, in one pass: the window slides from match to
// match, keeping how many of each phrase it holds. A common word has hundreds
// of matches in a long row.
void scoreWindowsAtMatches(const ColumnInstances &column, int columnSize, int tokens, std::vector<int> &scores,
                           std::vector<int> &starts)
{
    const auto &all = column.all;
    const size_t count = all.size();
    scores.resize(count);
    starts.resize(count);
    std::vector<int> held(column.byPhrase.size(), 0);
    int distinct = 0;
    size_t begin = 0;
    size_t stop = 0;
    for (size_t i = 0; i < count; ++i) {
        const int first = all[i].offset;
        const sqlite3_int64 end = sqlite3_int64(first) + tokens;
        for (; begin < count && all[begin].offset < first; ++begin) {
            if (begin < stop && --held[size_t(all[begin].phrase)] == 0)
                --distinct;
        }
        stop = std::max(stop, begin);
        for (; stop < count && all[stop].offset < end; ++stop) {
            if (held[size_t(all[stop].phrase)]++ == 0)
                ++distinct;
        }
        int firstMatch = -1;
        int lastMatch = 0;
        int score = 0;
        if (stop > begin) {
            score = distinct * 1000 + int(stop - begin) - distinct;
            firstMatch = all[begin].offset;
            lastMatch = all[stop - 1].offset + column.phraseSizes[size_t(all[stop - 1].phrase)];
        }
        scores[i] = score;
        starts[i] = centredStart(firstMatch, lastMatch, tokens, columnSize);
    }
}

// The byte offset of the last '.' or ':' of a text, -1 for none: past it no
// token can start a sentence.
int lastSentenceStop(const char *text, int size)
{
    int last = -1;
    if (!text || size <= 0)
        return last;
    for (const int c : {'.', ':'}) {
        if (const void *at = memrchr(text, c, size_t(size)))
            last = std::max(last, int(static_cast<const char *>(at) - text));
    }
    return last;
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

} // namespace

WindowScan::WindowScan(const ColumnInstances &matches, int column, int columnSize, int tokens, const char *text,
                       int textSize, BestWindow &best, std::vector<std::pair<int, int>> &spans)
    : m_matches(matches)
    , m_column(column)
    , m_columnSize(columnSize)
    , m_tokens(tokens)
    , m_text(text)
    , m_textSize(textSize)
    , m_lastStop(lastSentenceStop(text, textSize))
    , m_best(best)
    , m_spans(spans)
{
    // Out of order matches (which FTS5 does not give) get the plain walk.
    if (!m_matches.sorted)
        return;
    const size_t count = m_matches.all.size();
    scoreWindowsAtMatches(m_matches, m_columnSize, m_tokens, m_windowScores, m_windowStarts);
    m_laterBest.resize(count);
    int later = 0;
    for (size_t i = count; i-- > 0;)
        m_laterBest[i] = later = std::max(later, m_windowScores[i]);
}

int WindowScan::onToken(void *context, int flags, const char *, int, int start, int end)
{
    auto *scan = static_cast<WindowScan *>(context);
    if (scan->m_stopped)
        return SQLITE_DONE;
    if (flags & FTS5_TOKEN_COLOCATED)
        return SQLITE_OK;
    return scan->take(start, end);
}

void WindowScan::finish()
{
    if (!m_decided)
        scoreMatchesBefore(INT_MAX);
}

int WindowScan::take(int start, int end)
{
    bool sentencesChanged = false;
    if (m_position == 0) {
        m_firsts.push_back(0);
        sentencesChanged = true;
    } else if (!m_sentencesKnown) {
        int i = start - 1;
        char c = 0;
        for (; i >= 0; --i) {
            c = m_text[i];
            if (!isSpace(c))
                break;
        }
        if (i != start - 1 && (c == '.' || c == ':')) {
            m_firsts.push_back(m_position);
            sentencesChanged = true;
        }
    }
    m_spans.emplace_back(start, end);
    ++m_position;
    // Every later token starts past this one (tokenizers report tokens in
    // text order), whose first byte is no white space: looking back from
    // a later one never reaches a '.' or ':'.
    if (!m_sentencesKnown && start > m_lastStop && start < m_textSize && !isSpace(m_text[start])) {
        m_sentencesKnown = true;
        sentencesChanged = true;
    }
    if (!m_decided) {
        const size_t scored = m_next;
        scoreMatchesBefore(m_position);
        if (sentencesChanged || m_next != scored)
            tryToDecide();
    }
    if (m_decided && m_position > m_neededEnd) {
        m_stopped = true;
        return SQLITE_DONE;
    }
    return SQLITE_OK;
}

void WindowScan::consider(int score, int start)
{
    if (score > m_best.score) {
        m_best.score = score;
        m_best.column = m_column;
        m_best.start = start;
        m_best.columnSize = m_columnSize;
    }
}

void WindowScan::scoreMatchesBefore(int position)
{
    const auto &all = m_matches.all;
    for (; m_next < all.size() && all[m_next].offset < position; ++m_next) {
        const int offset = all[m_next].offset;
        if (m_matches.sorted) {
            consider(m_windowScores[m_next], m_windowStarts[m_next]);
        } else {
            int adjusted = 0;
            const int score = scoreWindow(m_matches, m_columnSize, offset, m_tokens, &adjusted);
            consider(score, adjusted);
        }
        if (m_firsts.empty() || m_columnSize <= m_tokens)
            continue;
        // The sentence the match is in, starting at its first token.
        const int first = *(std::upper_bound(m_firsts.begin(), m_firsts.end(), offset) - 1);
        if (first < offset)
            consider(sentenceScore(first), first);
    }
}

int WindowScan::sentenceScore(int first)
{
    if (first != m_scoredFirst) {
        m_scoredFirst = first;
        m_firstScore = scoreWindow(m_matches, m_columnSize, first, m_tokens, nullptr) + (first == 0 ? 120 : 100);
    }
    return m_firstScore;
}

void WindowScan::tryToDecide()
{
    if (!m_matches.sorted)
        return;
    if (m_sentencesKnown) {
        scoreMatchesBefore(INT_MAX);
    } else {
        if (m_columnSize > m_tokens) {
            // A later match's sentence starts at or after the last start
            // known; its window holds at most the matches of the window
            // at the first match from there on.
            const int last = m_firsts.back();
            const auto &all = m_matches.all;
            const auto from = std::lower_bound(all.begin(), all.end(), last,
                                               [](const Instance &i, int v) { return i.offset < v; });
            const int most = from == all.end() ? 0 : m_laterBest[size_t(from - all.begin())];
            if (most + (last == 0 ? 120 : 100) > m_best.score)
                return;
        }
        for (; m_next < m_matches.all.size(); ++m_next)
            consider(m_windowScores[m_next], m_windowStarts[m_next]);
    }
    m_decided = true;
    if (m_best.column != m_column) {
        m_neededEnd = -1;
    } else {
        // As the highlighter reads it: a window ending at token 0 or
        // before stands for the whole text.
        const auto rangeEnd = sqlite3_int64(m_best.start) + m_tokens - 1;
        m_neededEnd = rangeEnd <= 0 || rangeEnd >= INT_MAX ? INT_MAX : int(rangeEnd);
    }
}

} // namespace Corvane::FullTextSnippet
