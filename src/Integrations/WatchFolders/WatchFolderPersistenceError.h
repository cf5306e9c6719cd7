#pragma once

#include "Platform/ComponentError.h"

namespace Corvane {

// Why the list file could not be written. The message names the path and the
// system's reason; nothing here is worded for the user.
enum class WatchFolderPersistenceErrorCode { directoryUnwritable, encodingFailed, writeFailed };

class WatchFolderPersistenceError : public ComponentError<WatchFolderPersistenceErrorCode>
{
public:
    WatchFolderPersistenceError(WatchFolderPersistenceErrorCode code, QString message)
        : ComponentError(code, std::move(message), ErrorDomain::storage, ErrorKind::storageWriteFailed)
    {
    }
};

} // namespace Corvane
