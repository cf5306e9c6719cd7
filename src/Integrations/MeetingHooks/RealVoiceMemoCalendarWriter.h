#pragma once

// Writes the entry as one .ics file (a VEVENT with SUMMARY, DTSTART, DTEND
// and DESCRIPTION when there are notes; no alarm, recurrence, location or
// URL) into the calendar for new entries of the calendar folder: the one the
// setting names, else the folder's first calendar. The identifier returned
// is the entry's UID, under which the calendar finds it again.

#include "Integrations/MeetingHooks/VoiceMemoCalendarWriter.h"
#include "Platform/Logging/Logger.h"

#include <functional>

namespace Corvane {

class RealVoiceMemoCalendarWriter final : public VoiceMemoCalendarWriter
{
public:
    RealVoiceMemoCalendarWriter(std::function<QString()> calendarFolder, std::function<QString()> newEntriesCalendarID);

    QCoro::Task<QString> save(VoiceMemoCalendarEvent event) override;
    QString saveNow(const VoiceMemoCalendarEvent &event);

private:
    std::function<QString()> m_folder;
    std::function<QString()> m_calendarID;
    Logger m_log;
};

} // namespace Corvane
