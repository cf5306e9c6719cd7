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
// takes longer than ranking the whole library. This one finds the matches of
// each window by binary search over the row's matches, sorted as FTS5 lists
// them.

struct sqlite3;

namespace Corvane::FullTextFunctions {

inline constexpr const char *kSnippet = "corvane_snippet";
inline constexpr const char *kBm25 = "corvane_bm25";

// Registers the functions on the connection unless they are there already.
// Returns false (and registers nothing) when the connection has no FTS5.
bool ensureRegistered(sqlite3 *connection);

} // namespace Corvane::FullTextFunctions
