#pragma once

// The helper's answer to one request record: the wire version is checked
// before anything else (so a request of another version, whatever its shape,
// gets wireVersionMismatch), then the request is read and run. Every request
// gets exactly one response record; nothing here throws.

#include "Platform/Cancellation.h"

#include <QByteArray>
#include <QCoroTask>

namespace Corvane {

class CommandHelperService
{
public:
    static QCoro::Task<QByteArray> handle(QByteArray requestBytes, CancellationToken token);
};

} // namespace Corvane
