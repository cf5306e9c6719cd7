#pragma once

// The settings the main window's root reads besides the application's own:
// the managed-device switch that skips onboarding without completing it, and
// the user's answer to the suggestion to export transcripts automatically,
// the meeting the sidebar lists as open, and whether the first-launch model
// picker was dismissed.

#include "Platform/SettingKey.h"

namespace Corvane {

struct ShellSettings
{
    // Set by an administrator: the main interface is shown at once;
    // hasCompletedOnboarding is left as it is.
    static inline const SettingKey<bool> mdmOnboardingSuppressed{"mdm.onboardingSuppressed"};
    // Set by either button of the automatic-export suggestion: it is never
    // shown again.
    static inline const SettingKey<bool> autoExportNudgeDismissed{"autoExport.nudge.dismissed"};
    // The open meeting as MeetingOpenStorage text; empty (the default), text
    // that does not decode, or a meeting no longer stored: none is listed.
    // The meeting page writes it when it shows a meeting, and so does the
    // live run of a meeting that begins recording; the sidebar
    // clears it once that meeting is no longer stored.
    static inline const SettingKey<QString> sidebarOpenLastMeetingID{"sidebar.open.lastMeetingID"};
    // The first-launch model picker went away once (by any means): the main
    // window no longer offers it by itself, though screens still open it.
    static inline const SettingKey<bool> modelPickerSheetDismissed{"modelPicker.sheetDismissed"};
};

} // namespace Corvane
