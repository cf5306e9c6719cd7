#pragma once

// The app's side of a helper connection: one request record out, one answer
// record back, on a connection of its own.
//
// What callers rely on:
//  - the whole exchange (connecting, writing, waiting for the answer) is
//    bounded by `timeout`; a helper that accepts and never answers ends in
//    HelperConnectionError(timedOut), never in a wait without end;
//  - the server must run as this same user (SO_PEERCRED), else peerRefused
//    and nothing is sent;
//  - cancelling the token closes the connection at once (the helper takes
//    that as "stop the work") and throws CancelledError;
//  - transport failures are HelperConnectionError: connectFailed, peerRefused,
//    closed, timedOut, malformed.

#include "Platform/Cancellation.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <chrono>

namespace Corvane {

class HelperConnectionClient
{
public:
    static QCoro::Task<QByteArray> exchange(QString socketPath, QByteArray record, std::chrono::milliseconds timeout,
                                            CancellationToken token = {});
};

} // namespace Corvane
