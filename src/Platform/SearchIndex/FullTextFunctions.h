#pragma once

// Auxiliary functions for the store's full-text (FTS5) tables, registered on
// one connection.
//
// "corvane_snippet" takes the same arguments as FTS5's snippet() (column,
// opening and closing marks, ellipsis, tokens) and returns the same text,
// passage for passage: the window it picks and the marks it sets follow the
// same rules. snippet() scores a window at every match by walking every match
// of the row again, which is quadratic in the matches of a row: a long
// transcript holds a common word hundreds of times, and one snippet then
// takes longer than ranking the whole library. This one scores the windows at
// the matches in one sliding pass over the row's matches, sorted as FTS5
// lists them, and reads the row's tokens only as far as the choice needs
// (snippet() tokenizes the whole row to find its sentences).
//
// "corvane_bm25" gives bm25()'s value to the last bit, counting a phrase's
// matches from its position list instead of one xPhraseNext() call a match.

struct sqlite3;

namespace Corvane::FullTextFunctions {

inline constexpr const char *kSnippet = "corvane_snippet";
inline constexpr const char *kBm25 = "corvane_bm25";

// Registers the functions on the connection unless they are there already.
// Returns false (and registers nothing) when the connection has no FTS5.
bool ensureRegistered(sqlite3 *connection);

} // namespace Corvane::FullTextFunctions
