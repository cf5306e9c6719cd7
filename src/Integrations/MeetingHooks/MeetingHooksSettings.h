#pragma once

// The settings of the calendar and contacts sources. The folders themselves
// are PermissionsSettings::calendarFolder and ::contactsFolder.

#include "Platform/SettingKey.h"

namespace Corvane {

struct MeetingHooksSettings
{
    // The calendar (its id in the calendar folder, e.g. "personal" or
    // "work/meetings") that takes new entries such as scheduled voice memos;
    // empty: the first calendar of the folder.
    static inline const SettingKey<QString> newEntriesCalendar{"calendar.newEntriesCalendarID"};
};

} // namespace Corvane
