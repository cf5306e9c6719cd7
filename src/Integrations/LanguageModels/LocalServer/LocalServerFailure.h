#pragma once

// The short reason a local model server gave no answer, as the settings and
// health screens show it: "timeout", "cannot reach host" (refused, or no such
// host), "offline", or the transport's own description.

#include <QString>

#include <exception>

namespace Corvane::LocalServerFailure {

// The reason for an exception thrown by HttpSession::send() (an
// HttpTransportError, or any other error's text).
QString unreachableReason(std::exception_ptr failure);

} // namespace Corvane::LocalServerFailure
