#pragma once

#include "Platform/ComponentError.h"

namespace Corvane {

// The watch helper's login item could not be installed or removed (the
// message carries the system's reason). The other cases are kept for the
// screens that word them; nothing here raises them.
enum class WatchHelperErrorCode {
    installFailed,
    uninstallFailed,
    spoolUnreadable,
    bookmarkUnresolvable,
    helperNotInstalled
};

class WatchHelperError : public ComponentError<WatchHelperErrorCode>
{
public:
    WatchHelperError(WatchHelperErrorCode code, QString message)
        : ComponentError(code, std::move(message), ErrorDomain::storage, ErrorKind::storageWriteFailed)
    {
    }
};

} // namespace Corvane
