#pragma once

// The settings of exporting.

#include "Platform/SettingKey.h"

namespace Corvane {

struct ExportSettings
{
    // The user's export template for Markdown notes; empty means the default
    // template.
    static inline const SettingKey<QString> markdownTemplate{"export.template"};
};

} // namespace Corvane
