#pragma once

// The settings of the application shell: onboarding, the watched-folder
// switch, the settings window's last pane, the update feed, and the feature
// flags. There is no remote flag service; each flag is a setting with the
// documented default below, so a build without one keeps every feature that
// ships on.

#include "Platform/SettingKey.h"

namespace Corvane {

struct AppSettings
{
    // Set once the user finished onboarding, or at start-up when both
    // onboarding permissions are already granted.
    static inline const SettingKey<bool> hasCompletedOnboarding{"hasCompletedOnboarding"};
    // Shows onboarding whatever the above holds (support and testing).
    static inline const SettingKey<bool> onboardingForceShow{"onboarding.forceShow"};
    // The application's own watching of the enabled watched folders while it
    // runs. On unless switched off: no screen offers this switch, and a
    // folder the user adds (with its own switch on) must be watched.
    static inline const SettingKey<bool> watchEnabled{"watch.enabled", true};
    // The newest watched-folder detections (at most 10, newest first) as JSON
    // text; anything that does not decode reads as an empty list.
    static inline const SettingKey<QString> watchRecentEvents{"watch.recentEvents"};
    // The settings window's selected pane.
    static inline const SettingKey<QString> settingsLastCategory{"settings.lastCategory", QStringLiteral("general")};
    // Registers the unclean-exit reports at start-up.
    static inline const SettingKey<bool> diagnosticsShareEnabled{"diagnostics.shareEnabled"};
    // The update feed (an appcast) that "check for updates" reads; empty
    // leaves the check off.
    static inline const SettingKey<QString> updatesAppcastURL{"updates.appcastURL"};
    // Whether the feed is read by itself, and how often (seconds; anything
    // below one hour counts as one hour).
    static inline const SettingKey<bool> updatesAutomaticChecks{"updates.automaticChecks", true};
    static inline const SettingKey<qint64> updatesCheckIntervalSeconds{"updates.checkIntervalSeconds", 86400};
    // When the feed last answered (ISO 8601, UTC); the next automatic check
    // is one interval later, so a restart does not check again at once.
    static inline const SettingKey<QString> updatesLastCheckAt{"updates.lastCheckAt"};

    // Feature flags.
    static inline const SettingKey<bool> dictationsEnabled{"flags.dictations_enabled", true};
    static inline const SettingKey<bool> askVaultEnabled{"flags.ask_vault_enabled", true};
    static inline const SettingKey<bool> analyticsLaunchEvent{"flags.analytics_launch_event", false};
    // Lists the watched-folders pane in the settings window's sidebar. On by
    // default: the folders are watched from start-up, so their pane has to
    // be where people look for it; setting it false hides the pane again.
    static inline const SettingKey<bool> openFilesEnabled{"flags.open_files_enabled", true};
    // Home tiles of features still to come show as "coming soon" while off.
    static inline const SettingKey<bool> appAudioEnabled{"flags.app_audio_enabled", true};
    static inline const SettingKey<bool> batchExportEnabled{"flags.batch_export_enabled", false};
    static inline const SettingKey<bool> podcastEnabled{"flags.podcast_enabled", false};
};

} // namespace Corvane
