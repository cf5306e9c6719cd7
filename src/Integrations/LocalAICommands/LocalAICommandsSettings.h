#pragma once

// Settings of local AI commands and their helper program.

#include "Platform/SettingKey.h"

namespace Corvane {

struct LocalAICommandsSettings
{
    // Set once the user was told about the command helper; never reset.
    static inline const SettingKey<bool> helperApprovalPromptShown{"aiIngestHelper.approval.promptShown"};
    // The integrations pane's helper banner, dismissed for this launch only.
    static inline const SettingKey<bool> helperBannerDismissedThisLaunch{
        "localAIIngest.helperBanner.dismissed.thisLaunch"};
    // The most a whole run of commands after one export may take, in seconds;
    // what is still running then is stopped and the rest skipped. One second
    // to a day; anything else reads as the default.
    static inline const SettingKey<qint64> runTimeLimitSeconds{"localAIIngest.runTimeLimitSeconds", 1800, 1, 86400};
};

} // namespace Corvane
