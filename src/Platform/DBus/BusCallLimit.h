#pragma once

// What one call from another program may carry on the app's bus interfaces.
// Any program of the session may call with arguments of any size (up to the
// bus's own 128 MB): a call over these limits is refused with an error before
// anything uses its arguments, so that a hostile or broken caller never makes
// the app parse, log or act on megabytes of text or thousands of items.
// Files travel by their path; no request needs more.

#include <QDBusMessage>

namespace Corvane::BusCallLimit {

// All arguments together, counted in bytes as they travel (text as UTF-8, a
// file handed over as bytes included).
inline constexpr qsizetype kMaxArgumentBytes = 4 * 1024 * 1024;
// Items of any one list argument (identifiers, launch arguments).
inline constexpr qsizetype kMaxListItems = 1000;

// Why `message` is over a limit, or an empty text when it is within them.
QString refusal(const QDBusMessage &message);

} // namespace Corvane::BusCallLimit
