#pragma once

// Choosing the passage of a row that a full-text snippet shows, as FTS5's
// snippet() chooses it, from the row's matches and as few of its tokens as
// the choice needs.

#include <climits>
#include <utility>
#include <vector>

namespace Corvane::FullTextSnippet {

// One phrase match in a column: its phrase and first token.
struct Instance
{
    int phrase = 0;
    int offset = 0;
};

// The matches of one column, in the order FTS5 lists them.
struct ColumnInstances
{
    std::vector<Instance> all;
    // Offsets of each phrase's matches, ascending.
    std::vector<std::vector<int>> byPhrase;
    std::vector<int> phraseSizes;
    bool sorted = true;
};

// The best window found so far, over the columns in order.
struct BestWindow
{
    int score = 0;
    int column = 0;
    int start = 0;
    int columnSize = 0;
};

// Chooses the window of one column as snippet() does: for each match in
// turn, the window at the match (moved to centre its matches), then the one
// at the first token of the match's sentence (a sentence starts at the first
// token and at every token that follows a '.' or ':' and white space), worth
// 120 more for the text's first sentence and 100 for another; the first of
// the best scores wins. The tokenizer tells where sentences start and where
// the tokens of the chosen window lie, and nothing past that window matters:
// a long row's match often lies near its start, so the scan stops the
// tokenizer once no window it has not scored can beat the best one, and the
// best one's tokens are in. A window at a match needs no tokens at all; one
// at a sentence start scores at most the best window at a later match plus
// 120 (or 100), and a byte scan tells when no sentence can start any more.
class WindowScan
{
public:
    WindowScan(const ColumnInstances &matches, int column, int columnSize, int tokens, const char *text, int textSize,
               BestWindow &best, std::vector<std::pair<int, int>> &spans);

    // An xTokenize callback; SQLITE_DONE once the rest of the text cannot
    // change the choice.
    static int onToken(void *context, int flags, const char *, int, int start, int end);

    // After the tokenizer: the matches not scored yet.
    void finish();

private:
    int take(int start, int end);
    void consider(int score, int start);
    // The windows of the matches before token `position`, whose sentences
    // are known.
    void scoreMatchesBefore(int position);
    int sentenceScore(int first);
    // Whether the windows not scored yet can be chosen without more
    // sentence starts: then the choice is made, and only its tokens remain.
    void tryToDecide();

    const ColumnInstances &m_matches;
    const int m_column;
    const int m_columnSize;
    const int m_tokens;
    const char *const m_text;
    const int m_textSize;
    const int m_lastStop;
    BestWindow &m_best;
    std::vector<std::pair<int, int>> &m_spans;
    // Per match (in order): its window's score and start, and the best
    // score of its window and those of the matches after it.
    std::vector<int> m_windowScores;
    std::vector<int> m_windowStarts;
    std::vector<int> m_laterBest;
    std::vector<int> m_firsts;
    int m_position = 0;
    size_t m_next = 0;
    int m_scoredFirst = -1;
    int m_firstScore = 0;
    bool m_sentencesKnown = false;
    bool m_decided = false;
    bool m_stopped = false;
    int m_neededEnd = INT_MAX;
};

} // namespace Corvane::FullTextSnippet
