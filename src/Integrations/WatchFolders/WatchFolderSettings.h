#pragma once

// The watched-folders pane's own setting.

#include "Platform/SettingKey.h"

namespace Corvane {

struct WatchFolderSettings
{
    // The pane's background-watching switch: the watch helper is registered
    // at log-in while it is on.
    static inline const SettingKey<bool> runInBackground{"watch.folders.runInBackground"};
};

} // namespace Corvane
