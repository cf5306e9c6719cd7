#pragma once

// Splits a row's text into tokens as the table's tokenizer does when it splits as
// unicode61 and ascii do: a token starts at a character of one kind and runs
// on through characters of another (a letter, then letters, digits or
// combining marks), each character's kind its own, whatever surrounds it.
// Finding a row's tokens is most of a snippet's work, and the tokenizer also
// folds every token it finds, which a snippet has no use for. The kinds are
// learned from the tokenizer itself, a character the first time it is met,
// from the tokens it makes of the character alone and between two letters; a
// character it treats in any other way, or bytes that are not well-formed
// UTF-8, and the caller tokenizes the text with the tokenizer instead.
//
// For one call of an auxiliary function: what it learns holds for the table
// it is called on.

#include <sqlite3.h>

#include <array>
#include <cstdint>
#include <unordered_map>

namespace Corvane {

class FullTextTokenSplitter
{
public:
    enum class Result { done, stopped, unknown };

    FullTextTokenSplitter(const Fts5ExtensionApi *api, Fts5Context *fts);

    // Calls `onToken` for each token of the text, as xTokenize would, until
    // it returns other than SQLITE_OK. `unknown` when the text holds what the
    // splitter cannot vouch for: the tokens given until then are void.
    Result split(const char *text, int size, void *context, int (*onToken)(void *, int, const char *, int, int, int));

private:
    static constexpr unsigned char kStarts = 1;
    static constexpr unsigned char kContinues = 2;
    static constexpr unsigned char kUnknown = 4;
    static constexpr unsigned char kUnprobed = 8;

    unsigned char kindOf(const unsigned char *bytes, int size, int at, int *length);
    void probe(const unsigned char *character, int length, unsigned char &kind);

    const Fts5ExtensionApi *m_api;
    Fts5Context *m_fts;
    std::array<unsigned char, 128> m_ascii{};
    std::unordered_map<std::int32_t, unsigned char> m_other;
};

} // namespace Corvane
