#pragma once

// The settings of the Notion integration.

#include "Platform/SettingKey.h"

namespace Corvane {

struct NotionSettings
{
    // Where the Notion API lives, with its "/v1" prefix. Changed only to point
    // the client at another server (a test stub, a proxy).
    static inline const SettingKey<QString> apiBaseURL{"notion.apiBaseURL",
                                                       QStringLiteral("https://api.notion.com/v1")};
};

} // namespace Corvane
