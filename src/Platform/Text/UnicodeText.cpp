#include "Platform/Text/UnicodeText.h"

#include <unicode/ubrk.h>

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
    if (U_FAILURE(status) || !breaks)
        return text.size();
    qsizetype count = 0;
    ubrk_first(breaks.get());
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
    for (qsizetype taken = 0; taken < count; ++taken) {
        const int32_t next = ubrk_next(breaks.get());
        if (next == UBRK_DONE)
            break;
        end = next;
    }
    return text.left(end).toString();
}

} // namespace Corvane
