#pragma once

#include "Platform/ComponentError.h"

namespace Corvane {

// The spool folder exists but cannot be listed (reading side), or cannot be
// made, an entry cannot be encoded or its file written (writing side). The
// message names the path and the system's reason; nothing is worded for the
// user.
enum class WatchSpoolReadErrorCode { directoryUnreadable, entryDecodingFailed };
enum class WatchSpoolWriteErrorCode { directoryUnwritable, encodingFailed, writeFailed };

class WatchSpoolReadError : public ComponentError<WatchSpoolReadErrorCode>
{
public:
    WatchSpoolReadError(WatchSpoolReadErrorCode code, QString message)
        : ComponentError(code, std::move(message), ErrorDomain::storage, ErrorKind::storageReadFailed)
    {
    }
};

class WatchSpoolWriteError : public ComponentError<WatchSpoolWriteErrorCode>
{
public:
    WatchSpoolWriteError(WatchSpoolWriteErrorCode code, QString message)
        : ComponentError(code, std::move(message), ErrorDomain::storage, ErrorKind::storageWriteFailed)
    {
    }
};

} // namespace Corvane
