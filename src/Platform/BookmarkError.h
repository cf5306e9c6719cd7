#pragma once

#include "Platform/ComponentError.h"

namespace Corvane {

enum class BookmarkErrorCode {
    empty,         // no bytes at all
    corrupted,     // not UTF-8, or a NUL inside
    notALocalFile, // not an absolute path
};

// Bytes that do not resolve to a file (storage domain, a read failure).
class BookmarkError : public ComponentError<BookmarkErrorCode>
{
public:
    using Code = BookmarkErrorCode;

    BookmarkError(Code code, const QString &message)
        : ComponentError(code, message, ErrorDomain::storage, ErrorKind::storageReadFailed)
    {
    }
};

} // namespace Corvane
