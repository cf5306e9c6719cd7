#pragma once

#include "Platform/ComponentError.h"

namespace Corvane {

// A vdir calendar could not be read or written: the folder is missing or
// unreadable, an entry cannot be written, or no calendar takes new entries.
enum class CalendarStoreErrorCode { folderUnavailable, writeFailed, noCollection };

using CalendarStoreError = ComponentError<CalendarStoreErrorCode>;

} // namespace Corvane
