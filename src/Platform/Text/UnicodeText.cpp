/*
 * Counts, cuts and folds text with ICU, working on UTF-16 code units underneath. Counting and
 * cutting both walk ICU's character boundaries from the start of the text. Folding is a pipeline
 * of decomposing, dropping marks and folding case, with a shortcut for pure ASCII. The functions
 * keep no state between calls and answer an ICU failure with a simpler result instead of an error.
 */
#include "Platform/Text/UnicodeText.h"

#include <unicode/ubrk.h>
#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/ustring.h>

#include <memory>

namespace Corvane {

qsizetype UnicodeText::graphemeCount(QStringView text)
{
    if (text.isEmpty())
        return 0;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UBreakIterator, decltype(&ubrk_close)> breaks(
        ubrk_open(UBRK_CHARACTER, "", reinterpret_cast<const UChar *>(text.utf16()), int32_t(text.size()), &status),
        &ubrk_close);
    // Without an iterator the count falls back to UTF-16 code units.
    if (U_FAILURE(status) || !breaks)
        return text.size();
    qsizetype count = 0;
    ubrk_first(breaks.get());
    // The start of the text is a boundary too but isn't counted, so each further boundary closes
    // one character: "ab" has boundaries at 1 and 2 and gives 2.
    while (ubrk_next(breaks.get()) != UBRK_DONE)
        ++count;
    return count;
}

QString UnicodeText::prefix(QStringView text, qsizetype count)
{
    if (count <= 0 || text.isEmpty())
        return QString();
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UBreakIterator, decltype(&ubrk_close)> breaks(
        ubrk_open(UBRK_CHARACTER, "", reinterpret_cast<const UChar *>(text.utf16()), int32_t(text.size()), &status),
        &ubrk_close);
    if (U_FAILURE(status) || !breaks)
        return text.left(count).toString();
    ubrk_first(breaks.get());
    int32_t end = 0;
    // `end` trails the last boundary reached. For a count of 2 in "abc" it stops at 2; for a count
    // of 9 the iterator runs out first and `end` stays at 3, the whole text.
    for (qsizetype taken = 0; taken < count; ++taken) {
        const int32_t next = ubrk_next(breaks.get());
        if (next == UBRK_DONE)
            break;
        end = next;
    }
    return text.left(end).toString();
}

// The result can differ in length from the input ("ß" is one unit, "ss" two), so a position found
// in folded text does not index the original.
QString UnicodeText::folded(QStringView text)
{
    bool ascii = true;
    for (const QChar c : text) {
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    }
    // ASCII has no marks to remove, and folding its case is plain lower-casing, so the shortcut
    // gives what the full path would.
    if (ascii)
        return text.toString().toLower();

    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2 *nfd = unorm2_getNFDInstance(&status);
    if (U_FAILURE(status))
        return text.toString().toLower();
    const auto *source = reinterpret_cast<const UChar *>(text.utf16());
    const auto length = int32_t(text.size());
    // Decomposition grows text by at most a few code units per character.
    QString decomposed(text.size() * 4 + 16, Qt::Uninitialized);
    int32_t written = unorm2_normalize(nfd, source, length, reinterpret_cast<UChar *>(decomposed.data()),
                                       int32_t(decomposed.size()), &status);
    // On overflow ICU still returns the length it needs, so one retry at that size is enough. The
    // status has to be cleared first, or the second call would do nothing.
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        status = U_ZERO_ERROR;
        decomposed.resize(written);
        written = unorm2_normalize(nfd, source, length, reinterpret_cast<UChar *>(decomposed.data()),
                                   int32_t(decomposed.size()), &status);
    }
    if (U_FAILURE(status))
        return text.toString().toLower();
    decomposed.truncate(written);

    QString stripped;
    stripped.reserve(decomposed.size());
    for (qsizetype i = 0; i < decomposed.size();) {
        // A surrogate pair is joined before the lookup, as the category belongs to the whole code
        // point; the index then moves on by one or two units. "é" arrives as "e" plus U+0301, and
        // only the "e" is kept. Spacing marks are a different category and stay.
        const char32_t code = decomposed.at(i).isHighSurrogate() && i + 1 < decomposed.size()
            ? QChar::surrogateToUcs4(decomposed.at(i), decomposed.at(i + 1))
            : decomposed.at(i).unicode();
        const qsizetype units = code > 0xFFFF ? 2 : 1;
        if (u_charType(UChar32(code)) != U_NON_SPACING_MARK)
            stripped.append(decomposed.mid(i, units));
        i += units;
    }

    // Full case folding turns one code unit into at most three ("ﬃ" gives "ffi"), so this buffer
    // is large enough.
    QString result(stripped.size() * 3 + 16, Qt::Uninitialized);
    status = U_ZERO_ERROR;
    written = u_strFoldCase(reinterpret_cast<UChar *>(result.data()), int32_t(result.size()),
                            reinterpret_cast<const UChar *>(stripped.utf16()), int32_t(stripped.size()),
                            U_FOLD_CASE_DEFAULT, &status);
    if (U_FAILURE(status))
        return stripped.toLower();
    result.truncate(written);
    return result;
}

} // namespace Corvane
