#pragma once

// The settings the permission checks read.

#include "Platform/SettingKey.h"

namespace Corvane {

struct PermissionsSettings
{
    // Set by the first request for system-audio capture; until then the
    // status is not determined and nothing is probed.
    static inline const SettingKey<bool> screenRecordingEverRequested{"permissions.screenRecording.everRequested"};
    // The folders of contacts and calendar events (one file per entry); empty
    // when none is configured.
    static inline const SettingKey<QString> contactsFolder{"contacts.vdirFolder"};
    static inline const SettingKey<QString> calendarFolder{"calendar.vdirFolder"};
};

} // namespace Corvane
