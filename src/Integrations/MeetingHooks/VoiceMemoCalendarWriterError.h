#pragma once

#include "Platform/ComponentError.h"

namespace Corvane {

// saveFailed: the calendar refused the entry (the message says why);
// noDefaultCalendar: there is no calendar to write new entries into.
enum class VoiceMemoCalendarWriterErrorCode { saveFailed, noDefaultCalendar };

using VoiceMemoCalendarWriterError = ComponentError<VoiceMemoCalendarWriterErrorCode>;

} // namespace Corvane
