#pragma once

// The settings the main window's root reads besides the application's own:
// the managed-device switch that skips onboarding without completing it, and
// the user's answer to the suggestion to export transcripts automatically.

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
};

} // namespace Corvane
