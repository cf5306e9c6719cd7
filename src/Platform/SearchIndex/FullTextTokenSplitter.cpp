/*
 * Cuts text into byte spans using only a per-character kind, learned by running the table's
 * tokenizer on tiny samples. split() walks the text and asks kindOf() about each character;
 * kindOf() answers from one of two caches, a fixed array for ASCII and a map for the rest, and has
 * probe() fill an entry on first use. An unclassifiable character ends the walk, possibly after
 * spans were already handed out.
 */
#include "Platform/SearchIndex/FullTextTokenSplitter.h"

#include <string>
#include <utility>
#include <vector>

namespace Corvane {

namespace {

// Decodes the character at `at`; -1 for bytes that are not well-formed UTF-8.
std::int32_t decode(const unsigned char *bytes, int size, int at, int *length)
{
    // Leads 0xc0 and 0xc1 could only begin overlong forms, and those from 0xf5 up would exceed
    // 0x10ffff, so both fall through to the rejection.
    const unsigned char lead = bytes[at];
    int count = 0;
    std::int32_t code = 0;
    if (lead < 0x80) {
        *length = 1;
        return lead;
    } else if (lead >= 0xc2 && lead <= 0xdf) {
        count = 1;
        code = lead & 0x1f;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        count = 2;
        code = lead & 0x0f;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        count = 3;
        code = lead & 0x07;
    } else {
        return -1;
    }
    // Keeps the loop below inside the buffer: with size 5, at 3 and count 2, byte 5 would be read.
    if (size - at <= count)
        return -1;
    for (int i = 1; i <= count; ++i) {
        if ((bytes[at + i] & 0xc0) != 0x80)
            return -1;
        // Each continuation byte adds six bits: c3 a9 gives (0x03 << 6) | 0x29 = 0xe9.
        code = (code << 6) | (bytes[at + i] & 0x3f);
    }
    // Overlong forms, surrogates, past the last code point; and a
    // continuation byte right after, which SQLite reads as part of it.
    if ((count == 2 && code < 0x800) || (count == 3 && (code < 0x10000 || code > 0x10ffff))
        || (code >= 0xd800 && code <= 0xdfff) || (at + count + 1 < size && (bytes[at + count + 1] & 0xc0) == 0x80))
        return -1;
    *length = count + 1;
    return code;
}

struct ProbeTokens
{
    std::vector<std::pair<int, int>> spans;
    static int add(void *context, int flags, const char *, int, int start, int end)
    {
        // A colocated token shares its predecessor's position; recording it would upset the exact
        // span comparisons in probe().
        if (!(flags & FTS5_TOKEN_COLOCATED))
            static_cast<ProbeTokens *>(context)->spans.emplace_back(start, end);
        return SQLITE_OK;
    }
};

} // namespace

FullTextTokenSplitter::FullTextTokenSplitter(const Fts5ExtensionApi *api, Fts5Context *fts)
    : m_api(api)
    , m_fts(fts)
{
    // Zero is a real kind, a separator that neither starts nor continues a token, so unprobed
    // entries need a value of their own.
    m_ascii.fill(kUnprobed);
}

FullTextTokenSplitter::Result FullTextTokenSplitter::split(const char *text, int size, void *context,
                                                           int (*onToken)(void *, int, const char *, int, int, int))
{
    // probe() uses 'a' as the neighbour on both sides, so its samples mean something only if 'a'
    // itself starts and continues tokens.
    if (kindOf(reinterpret_cast<const unsigned char *>("a"), 1, 0, nullptr) != (kStarts | kContinues))
        return Result::unknown;
    const auto *bytes = reinterpret_cast<const unsigned char *>(text);
    // Most characters are ASCII ones already probed.
    const auto kindAt = [&](int at, int *length) {
        const unsigned char byte = bytes[at];
        if (byte < 0x80 && m_ascii[byte] != kUnprobed) {
            *length = 1;
            return m_ascii[byte];
        }
        return kindOf(bytes, size, at, length);
    };
    int at = 0;
    int length = 0;
    while (at < size) {
        unsigned char kind = kindAt(at, &length);
        if (kind == kUnknown)
            return Result::unknown;
        // Also skips a character that can only continue, since no token is open here.
        if (!(kind & kStarts)) {
            at += length;
            continue;
        }
        const int start = at;
        at += length;
        while (at < size) {
            if ((kind = kindAt(at, &length)) == kUnknown)
                return Result::unknown;
            // The position stays on this character; the outer loop then skips it, because probe()
            // accepts no kind that starts without continuing.
            if (!(kind & kContinues))
                break;
            at += length;
        }
        // Only offsets are passed, no token text: "ab cd" yields (0, 2) and (3, 5).
        if (onToken(context, 0, nullptr, 0, start, at) != SQLITE_OK)
            return Result::stopped;
    }
    return Result::done;
}

unsigned char FullTextTokenSplitter::kindOf(const unsigned char *bytes, int size, int at, int *length)
{
    int ownLength = 0;
    int &characterLength = length ? *length : ownLength;
    if (bytes[at] < 0x80) {
        characterLength = 1;
        // A reference, so probe() writes its verdict straight into the cache.
        unsigned char &kind = m_ascii[bytes[at]];
        if (kind == kUnprobed)
            probe(bytes + at, 1, kind);
        return kind;
    }
    const std::int32_t code = decode(bytes, size, at, &characterLength);
    if (code < 0)
        return kUnknown;
    auto [entry, added] = m_other.try_emplace(code, kUnprobed);
    if (added)
        probe(bytes + at, characterLength, entry->second);
    return entry->second;
}

// The character's kind from the tokens of the character alone and between
// two a's; kUnknown when they fit no kind.
void FullTextTokenSplitter::probe(const unsigned char *character, int length, unsigned char &kind)
{
    // Set before the calls, so a tokenizer error or an odd result is cached as unknown and not
    // probed again.
    kind = kUnknown;
    std::string alone(reinterpret_cast<const char *>(character), size_t(length));
    const std::string between = 'a' + alone + 'a';
    ProbeTokens first;
    ProbeTokens second;
    if (m_api->xTokenize(m_fts, alone.data(), length, &first, ProbeTokens::add) != SQLITE_OK
        || m_api->xTokenize(m_fts, between.data(), int(between.size()), &second, ProbeTokens::add) != SQLITE_OK)
        return;
    // For a two-byte letter the spans are {0,2} alone and {0,4} between; a two-byte separator
    // gives none, then {0,1} and {3,4}.
    const bool starts = first.spans == std::vector<std::pair<int, int>>{{0, length}};
    const bool continues = second.spans == std::vector<std::pair<int, int>>{{0, length + 2}};
    // Anything else, or a token that could start at a character unable
    // to carry it on, is not a kind the splitter knows.
    if ((!starts && !first.spans.empty())
        || (!continues && second.spans != std::vector<std::pair<int, int>>{{0, 1}, {length + 1, length + 2}})
        || (starts && !continues))
        return;
    kind = (starts ? kStarts : 0) | (continues ? kContinues : 0);
}

} // namespace Corvane
