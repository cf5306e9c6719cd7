#pragma once

// The settings of the transcript text rules.

#include "Platform/SettingKey.h"

namespace Corvane {

struct TextRulesSettings
{
    // Set once the default ignored-segment rules have been put into the
    // store (or were found there): rules the user deletes later stay deleted.
    static inline const SettingKey<bool> ignoredRuleSeedCompleted{"migrations.ignoredRuleSeed.completed"};
};

} // namespace Corvane
