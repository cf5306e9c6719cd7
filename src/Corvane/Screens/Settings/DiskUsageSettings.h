#pragma once

// The disk usage panel's own settings: which clean-up policies show their
// controls, and the age (in days) beyond which a recording counts as old.
// Nothing runs on its own: the switches only reveal the run buttons.

#include "Platform/SettingKey.h"

namespace Corvane {

struct DiskUsageSettings
{
    static inline const SettingKey<bool> archivePolicyEnabled{"perf.diskUsage.archivePolicyEnabled", false};
    static inline const SettingKey<qint64> archiveDaysThreshold{"perf.diskUsage.archiveDaysThreshold", 90};
    static inline const SettingKey<bool> deleteExportedEnabled{"perf.diskUsage.deleteExportedEnabled", false};

    // The day count's range and step.
    static constexpr int minimumArchiveDays = 30;
    static constexpr int maximumArchiveDays = 365;
    static constexpr int archiveDaysStep = 30;
};

} // namespace Corvane
