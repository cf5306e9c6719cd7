/*
 * Composes an occurrence's key; single events, with no valid recurrenceID, use the bare uid.
 */
#include "Platform/Calendar/CalendarOccurrence.h"

namespace Corvane {

QString CalendarOccurrence::occurrenceKey() const
{
    if (!recurrenceID.isValid())
        return uid;
    return uid + QLatin1Char('@') + recurrenceID.toUTC().toString(Qt::ISODate);
}

} // namespace Corvane
