#pragma once

#include "Integrations/MeetingHooks/VoiceMemoCalendarEvent.h"

#include <QString>

#include <qcoro/qcorotask.h>

namespace Corvane {

// Writes one calendar entry for a scheduled voice memo into the calendar for
// new entries and returns the entry's identifier. Throws
// VoiceMemoCalendarWriterError. The caller checks calendar access first.
class VoiceMemoCalendarWriter
{
public:
    virtual ~VoiceMemoCalendarWriter() = default;
    virtual QCoro::Task<QString> save(VoiceMemoCalendarEvent event) = 0;
};

} // namespace Corvane
