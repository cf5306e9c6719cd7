#include "Platform/SearchIndex/FullTextFunctions.h"

#include "Platform/SearchIndex/FullTextTokenSplitter.h"
#include "Platform/SearchIndex/FullTextWindowScan.h"

#include <sqlite3.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Corvane::FullTextFunctions {

namespace {

using FullTextSnippet::BestWindow;
using FullTextSnippet::ColumnInstances;
using FullTextSnippet::WindowScan;


// Walks the matches of one column with overlapping ones merged into one.
struct MergedInstances
{
    const Fts5ExtensionApi *api = nullptr;
    Fts5Context *fts = nullptr;
    int column = 0;
    int next = 0;
    int count = 0;
    int start = -1;
    int end = -1;

    int advance()
    {
        start = -1;
        end = -1;
        while (next < count) {
            int phrase = 0;
            int instanceColumn = 0;
            int offset = 0;
            if (const int rc = api->xInst(fts, next, &phrase, &instanceColumn, &offset); rc != SQLITE_OK)
                return rc;
            if (instanceColumn == column) {
                const int last = offset - 1 + api->xPhraseSize(fts, phrase);
                if (start < 0) {
                    start = offset;
                    end = last;
                } else if (offset <= end) {
                    end = std::max(end, last);
                } else {
                    break;
                }
            }
            ++next;
        }
        return SQLITE_OK;
    }
};

// Copies the tokens [rangeStart, rangeEnd] of a text with the matches marked.
struct Highlighter
{
    MergedInstances matches;
    int rangeStart = 0;
    int rangeEnd = -1;
    std::string open;
    std::string close;
    const char *text = nullptr;
    int textSize = 0;
    int position = 0;
    int copied = 0;
    bool isOpen = false;
    std::string out;

    // The text from what was copied up to `offset`; like snippet(), the rest
    // of the text (up to a NUL, never past its size) when a tokenizer reports
    // a token that starts before that.
    void copyTo(int offset)
    {
        if (copied < 0 || copied >= textSize)
            return;
        if (offset >= copied)
            out.append(text + copied, size_t(std::min(offset, textSize) - copied));
        else
            out.append(text + copied, strnlen(text + copied, size_t(textSize - copied)));
    }

    static int onToken(void *context, int flags, const char *, int, int tokenStart, int tokenEnd)
    {
        auto *h = static_cast<Highlighter *>(context);
        if (flags & FTS5_TOKEN_COLOCATED)
            return SQLITE_OK;
        const int at = h->position++;
        if (h->rangeEnd > 0) {
            if (at < h->rangeStart || at > h->rangeEnd)
                return SQLITE_OK;
            if (h->rangeStart && at == h->rangeStart)
                h->copied = tokenStart;
        }
        // An open mark closes before a token outside the current match
        // that starts after what was copied.
        if (h->isOpen && (at <= h->matches.start || h->matches.start < 0) && tokenStart > h->copied) {
            h->out += h->close;
            h->isOpen = false;
        }
        if (at == h->matches.start && !h->isOpen) {
            h->copyTo(tokenStart);
            h->out += h->open;
            h->copied = tokenStart;
            h->isOpen = true;
        }
        int rc = SQLITE_OK;
        if (at == h->matches.end) {
            if (!h->isOpen) {
                h->out += h->open;
                h->isOpen = true;
            }
            h->copyTo(tokenEnd);
            h->copied = tokenEnd;
            rc = h->matches.advance();
        }
        if (h->rangeEnd > 0 && at == h->rangeEnd) {
            if (h->isOpen) {
                if (h->matches.start >= 0 && at >= h->matches.start) {
                    h->copyTo(tokenEnd);
                    h->copied = tokenEnd;
                }
                h->out += h->close;
                h->isOpen = false;
            }
            h->copyTo(tokenEnd);
            h->copied = tokenEnd;
        }
        return rc;
    }
};

std::string textOf(sqlite3_value *value)
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(value));
    return text ? std::string(text) : std::string();
}

// A match past the end of its column, or of a phrase the query does not have,
// comes from a damaged index: SQLITE_CORRUPT_VTAB, as snippet() answers.
int columnInstances(const Fts5ExtensionApi *api, Fts5Context *fts, int column, int columnSize, int count,
                    ColumnInstances &out)
{
    const int phrases = api->xPhraseCount(fts);
    out.byPhrase.assign(size_t(phrases), {});
    out.phraseSizes.resize(size_t(phrases));
    for (int p = 0; p < phrases; ++p)
        out.phraseSizes[size_t(p)] = api->xPhraseSize(fts, p);
    for (int i = 0; i < count; ++i) {
        int phrase = 0;
        int instanceColumn = 0;
        int offset = 0;
        if (const int rc = api->xInst(fts, i, &phrase, &instanceColumn, &offset); rc != SQLITE_OK)
            return rc;
        if (instanceColumn != column)
            continue;
        if (phrase < 0 || phrase >= phrases || offset < 0 || offset > columnSize)
            return SQLITE_CORRUPT_VTAB;
        if (!out.all.empty() && offset < out.all.back().offset)
            out.sorted = false;
        out.all.push_back({phrase, offset});
        out.byPhrase[size_t(phrase)].push_back(offset);
    }
    return SQLITE_OK;
}




void snippetFunction(const Fts5ExtensionApi *api, Fts5Context *fts, sqlite3_context *result, int argumentCount,
                     sqlite3_value **arguments)
{
    if (argumentCount != 5) {
        sqlite3_result_error(result, "wrong number of arguments to function corvane_snippet()", -1);
        return;
    }
    const int wantedColumn = sqlite3_value_int(arguments[0]);
    const std::string open = textOf(arguments[1]);
    const std::string close = textOf(arguments[2]);
    const std::string ellipsis = textOf(arguments[3]);
    const int tokens = sqlite3_value_int(arguments[4]);
    const int columns = api->xColumnCount(fts);

    BestWindow best;
    best.column = wantedColumn >= 0 ? wantedColumn : 0;
    // Kept from row to row: a long row's spans are large, and allocating them
    // anew for each row costs more than finding them.
    thread_local std::vector<std::vector<std::pair<int, int>>> spans;
    spans.resize(size_t(std::max(columns, 0)));
    for (auto &column : spans)
        column.clear();
    FullTextTokenSplitter splitter(api, fts);
    int count = 0;
    int rc = api->xInstCount(fts, &count);
    for (int column = 0; rc == SQLITE_OK && column < columns; ++column) {
        if (wantedColumn >= 0 && wantedColumn != column)
            continue;
        const char *text = nullptr;
        int textSize = 0;
        int columnSize = 0;
        ColumnInstances matches;
        if ((rc = api->xColumnText(fts, column, &text, &textSize)) != SQLITE_OK
            || (rc = api->xColumnSize(fts, column, &columnSize)) != SQLITE_OK
            || (rc = columnInstances(api, fts, column, columnSize, count, matches)) != SQLITE_OK)
            break;
        const BestWindow before = best;
        std::optional<WindowScan> scan;
        scan.emplace(matches, column, columnSize, tokens, text, textSize, best, spans[size_t(column)]);
        // A NULL column has no text and no tokens. The scan ends the
        // tokenizer early with SQLITE_DONE, which some tokenizers pass on.
        if (text && textSize > 0
            && splitter.split(text, textSize, &*scan, WindowScan::onToken) == FullTextTokenSplitter::Result::unknown) {
            best = before;
            spans[size_t(column)].clear();
            scan.emplace(matches, column, columnSize, tokens, text, textSize, best, spans[size_t(column)]);
            rc = api->xTokenize(fts, text, textSize, &*scan, WindowScan::onToken);
            if (rc == SQLITE_DONE)
                rc = SQLITE_OK;
            if (rc != SQLITE_OK)
                break;
        }
        scan->finish();
    }
    const int bestColumn = best.column;
    const int bestStart = best.start;
    int bestColumnSize = best.columnSize;

    Highlighter highlighter;
    if (rc == SQLITE_OK)
        rc = api->xColumnText(fts, bestColumn, &highlighter.text, &highlighter.textSize);
    if (rc == SQLITE_OK && bestColumnSize == 0)
        rc = api->xColumnSize(fts, bestColumn, &bestColumnSize);
    if (rc == SQLITE_OK && highlighter.text) {
        highlighter.open = open;
        highlighter.close = close;
        highlighter.matches = MergedInstances{api, fts, bestColumn, 0, count};
        rc = highlighter.matches.advance();
        highlighter.rangeStart = bestStart;
        // Any window size a caller passes; one of none or less marks the whole text.
        highlighter.rangeEnd = int(std::clamp<sqlite3_int64>(sqlite3_int64(bestStart) + tokens - 1, -1, INT_MAX));
        if (bestStart > 0)
            highlighter.out += ellipsis;
        while (rc == SQLITE_OK && highlighter.matches.start >= 0 && highlighter.matches.start < bestStart)
            rc = highlighter.matches.advance();
        if (rc == SQLITE_OK && bestColumn < columns && !spans[size_t(bestColumn)].empty()) {
            // The tokens as the first pass found them; none after the passage matters.
            for (const auto &[start, end] : spans[size_t(bestColumn)]) {
                if (highlighter.rangeEnd > 0 && highlighter.position > highlighter.rangeEnd)
                    break;
                if ((rc = Highlighter::onToken(&highlighter, 0, nullptr, 0, start, end)) != SQLITE_OK)
                    break;
            }
        } else if (rc == SQLITE_OK) {
            rc = api->xTokenize(fts, highlighter.text, highlighter.textSize, &highlighter, Highlighter::onToken);
        }
        if (highlighter.isOpen)
            highlighter.out += close;
        if (highlighter.rangeEnd >= bestColumnSize - 1)
            highlighter.copyTo(highlighter.textSize);
        else
            highlighter.out += ellipsis;
    }
    if (rc != SQLITE_OK)
        sqlite3_result_error_code(result, rc);
    else if (!highlighter.text)
        sqlite3_result_null(result);
    else
        sqlite3_result_text(result, highlighter.out.data(), int(highlighter.out.size()), SQLITE_TRANSIENT);
}

// What bm25() works out once per query: the average row size in tokens and
// the inverse document frequency of each phrase.
struct Bm25Query
{
    double averageSize = 0.0;
    std::vector<double> idf;
    std::vector<double> frequency;
};

int countRow(const Fts5ExtensionApi *, Fts5Context *, void *count)
{
    ++*static_cast<sqlite3_int64 *>(count);
    return SQLITE_OK;
}

int bm25Query(const Fts5ExtensionApi *api, Fts5Context *fts, Bm25Query **out)
{
    if ((*out = static_cast<Bm25Query *>(api->xGetAuxdata(fts, 0))))
        return SQLITE_OK;
    auto query = std::make_unique<Bm25Query>();
    sqlite3_int64 rows = 0;
    sqlite3_int64 tokens = 0;
    int rc = api->xRowCount(fts, &rows);
    if (rc == SQLITE_OK)
        rc = api->xColumnTotalSize(fts, -1, &tokens);
    if (rc != SQLITE_OK)
        return rc;
    query->averageSize = double(tokens) / double(rows);
    const int phrases = api->xPhraseCount(fts);
    for (int p = 0; p < phrases; ++p) {
        sqlite3_int64 hits = 0;
        if ((rc = api->xQueryPhrase(fts, p, &hits, countRow)) != SQLITE_OK)
            return rc;
        // Never negative: a phrase in more than half the rows still counts a little.
        const double idf = std::log((double(rows) - double(hits) + 0.5) / (double(hits) + 0.5));
        query->idf.push_back(idf <= 0.0 ? 1e-6 : idf);
    }
    query->frequency.resize(size_t(phrases));
    // xSetAuxdata deletes the data itself when it fails.
    Bm25Query *kept = query.release();
    rc = api->xSetAuxdata(fts, kept, [](void *data) { delete static_cast<Bm25Query *>(data); });
    if (rc == SQLITE_OK)
        *out = kept;
    return rc;
}

// How many varints end in [at, end): the bytes without the high bit, eight
// at a time.
sqlite3_int64 varintEnds(const unsigned char *at, const unsigned char *end)
{
    sqlite3_int64 count = 0;
    for (; end - at >= 8; at += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, at, sizeof word);
        // The high bits, cleared where set, moved down and summed by one product.
        count += sqlite3_int64((((~word & 0x8080808080808080ULL) >> 7) * 0x0101010101010101ULL) >> 56);
    }
    for (; at < end; ++at)
        count += (*at & 0x80) ? 0 : 1;
    return count;
}

// The weighted number of matches a phrase iterator has left, the one it
// stands on (in `column`) included. A common word holds hundreds of
// positions in a long row, and stepping through them one xPhraseNext() call
// at a time was most of a query's ranking; this reads the rest of the
// position list the iterator walks (FTS5's on-disk form: a varint per
// position, offset by 2; 1 and a varint switch to another column) in one
// pass. The sum is bm25()'s to the last bit: one weight added per match,
// which a whole-numbered weight may do as one product. A damaged index can
// name a column the table does not have: it weighs 1, as a column without a
// weight argument does.
double weightedPositions(const Fts5PhraseIter &iterator, int column, const std::vector<double> &weights)
{
    const auto weightOf = [&](sqlite3_int64 c) { return c < sqlite3_int64(weights.size()) ? weights[size_t(c)] : 1.0; };
    double frequency = 0.0;
    const auto add = [&frequency](double weight, sqlite3_int64 matches) {
        if (weight == std::trunc(weight) && std::abs(weight) < 1e9) {
            frequency += weight * double(matches);
            return;
        }
        for (sqlite3_int64 i = 0; i < matches; ++i)
            frequency += weight;
    };
    double weight = weightOf(column);
    sqlite3_int64 matches = 1;
    const unsigned char *at = iterator.a;
    const unsigned char *const end = iterator.b;
    while (at < end) {
        // The next column switch: a 1 where a varint starts, at `at` or
        // after a byte that ends one.
        const unsigned char *marker = at;
        while ((marker = static_cast<const unsigned char *>(std::memchr(marker, 0x01, size_t(end - marker))))
               && marker != at && (marker[-1] & 0x80))
            ++marker;
        const unsigned char *const stop = marker ? marker : end;
        // One position per varint, counted by the bytes that end one; a
        // varint the list cuts short counts too.
        matches += varintEnds(at, stop);
        if (!marker) {
            matches += (end[-1] & 0x80) ? 1 : 0;
            break;
        }
        // Another column: its number follows as a varint.
        add(weight, matches);
        matches = 0;
        at = marker + 1;
        sqlite3_int64 next = 0;
        while (at < end) {
            const unsigned char byte = *at++;
            next = (next << 7) | (byte & 0x7f);
            if (!(byte & 0x80) || next > INT_MAX)
                break;
        }
        weight = weightOf(next);
    }
    add(weight, matches);
    return frequency;
}

void bm25Function(const Fts5ExtensionApi *api, Fts5Context *fts, sqlite3_context *result, int argumentCount,
                  sqlite3_value **arguments)
{
    constexpr double k1 = 1.2;
    constexpr double b = 0.75;
    Bm25Query *query = nullptr;
    int rc = bm25Query(api, fts, &query);
    const int columns = api->xColumnCount(fts);
    // Kept from row to row: the ranking calls this once for every match.
    thread_local std::vector<double> weights;
    weights.assign(size_t(std::max(columns, 0)), 1.0);
    for (int c = 0; c < columns && c < argumentCount; ++c)
        weights[size_t(c)] = sqlite3_value_double(arguments[c]);
    for (size_t p = 0; rc == SQLITE_OK && p < query->frequency.size(); ++p) {
        double &frequency = query->frequency[p];
        frequency = 0.0;
        Fts5PhraseIter iterator;
        int column = 0;
        int offset = 0;
        rc = api->xPhraseFirst(fts, int(p), &iterator, &column, &offset);
        if (rc == SQLITE_OK && column >= 0)
            frequency = weightedPositions(iterator, column, weights);
    }
    int size = 0;
    if (rc == SQLITE_OK)
        rc = api->xColumnSize(fts, -1, &size);
    if (rc != SQLITE_OK) {
        sqlite3_result_error_code(result, rc);
        return;
    }
    const double rowSize = double(size);
    double score = 0.0;
    for (size_t p = 0; p < query->frequency.size(); ++p) {
        const double f = query->frequency[p];
        score += query->idf[p] * ((f * (k1 + 1.0)) / (f + k1 * (1 - b + b * rowSize / query->averageSize)));
    }
    sqlite3_result_double(result, -1.0 * score);
}

fts5_api *fts5Of(sqlite3 *connection)
{
    fts5_api *api = nullptr;
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(connection, "SELECT fts5(?1)", -1, &statement, nullptr) == SQLITE_OK) {
        sqlite3_bind_pointer(statement, 1, static_cast<void *>(&api), "fts5_api_ptr", nullptr);
        sqlite3_step(statement);
    }
    sqlite3_finalize(statement);
    return api;
}

// The connections that have the functions; FTS5 drops its functions, and
// calls forget() for each, when the connection closes.
std::mutex registeredMutex;
std::set<sqlite3 *> registered;

void forget(void *connection)
{
    const std::lock_guard lock(registeredMutex);
    registered.erase(static_cast<sqlite3 *>(connection));
}

} // namespace

bool ensureRegistered(sqlite3 *connection)
{
    {
        const std::lock_guard lock(registeredMutex);
        if (registered.count(connection))
            return true;
    }
    fts5_api *api = fts5Of(connection);
    if (!api || api->iVersion < 2)
        return false;
    if (api->xCreateFunction(api, kSnippet, nullptr, snippetFunction, nullptr) != SQLITE_OK
        || api->xCreateFunction(api, kBm25, connection, bm25Function, forget) != SQLITE_OK)
        return false;
    const std::lock_guard lock(registeredMutex);
    registered.insert(connection);
    return true;
}

} // namespace Corvane::FullTextFunctions
