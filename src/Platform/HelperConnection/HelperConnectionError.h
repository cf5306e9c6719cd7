#pragma once

#include "Platform/ComponentError.h"

#include <QString>

namespace Corvane {

enum class HelperConnectionErrorCode {
    connectFailed, // nothing listens on the socket, or it cannot be reached
    peerRefused,   // the other side runs as another user
    closed,        // the other side went away before a whole record arrived
    timedOut,      // no whole answer within the time allowed
    malformed,     // a record's length is out of range
    listenFailed,  // the server's socket could not be made
};

// Transport failures of a helper connection. The message says what happened
// in words a log can carry; it never holds a record's contents.
class HelperConnectionError : public ComponentError<HelperConnectionErrorCode>
{
public:
    HelperConnectionError(HelperConnectionErrorCode code, QString message)
        : ComponentError(code, std::move(message), ErrorDomain::integration)
    {
    }
};

} // namespace Corvane
