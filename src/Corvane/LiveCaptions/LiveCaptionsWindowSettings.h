#pragma once

// The stored settings of the captions window: how it draws captions, which
// layout it takes, whether it floats above other windows, and the frames the
// captions window and its prerequisite window each remember.

#include "Platform/SettingKey.h"
#include "Platform/UserDefaults.h"

#include <QString>

namespace Corvane {

struct LiveCaptionsWindowSettings
{
    static inline const SettingKey<double> opacity{"live.captions.opacity", 0.5};
    static inline const SettingKey<QString> fontSize{"live.captions.fontSize", QStringLiteral("l")};
    static inline const SettingKey<bool> showSpeakerNames{"live.captions.showSpeakerNames", true};
    static inline const SettingKey<QString> layout{"live.captions.layout", QStringLiteral("default")};
    static inline const SettingKey<bool> alwaysOnTop{"live.captions.alwaysOnTop", true};
    static inline const SettingKey<QString> frame{"live.captions.frame", QString()};
    static inline const SettingKey<QString> prereqFrame{"live.captions.prereq.frame", QString()};
    // Set once the older font-size names have been rewritten.
    static inline const SettingKey<bool> fontSizeMigratedV2{"live.captions.fontSize.migratedV2", false};

    // The stored font size as an index of the four sizes: "s" 0, "m" 1, "l" 2,
    // "xl" 3 (exact text). Anything else is the default "l": there is no
    // fifth size to point at.
    static int fontSizeIndex(const QString &stored)
    {
        if (stored == QLatin1String("s"))
            return 0;
        if (stored == QLatin1String("m"))
            return 1;
        if (stored == QLatin1String("xl"))
            return 3;
        return 2;
    }

    // Rewrites the font-size names of older versions ("title3" to "m",
    // "title2" to "l", "title" to "xl") once; every other value stays. Runs at
    // start-up before any window reads the size.
    static void migrateLegacyFontSize(UserDefaults &defaults)
    {
        if (defaults.value(fontSizeMigratedV2))
            return;
        const QString stored = defaults.value(fontSize);
        if (stored == QLatin1String("title3"))
            defaults.setValue(fontSize, QStringLiteral("m"));
        else if (stored == QLatin1String("title2"))
            defaults.setValue(fontSize, QStringLiteral("l"));
        else if (stored == QLatin1String("title"))
            defaults.setValue(fontSize, QStringLiteral("xl"));
        defaults.setValue(fontSizeMigratedV2, true);
    }
};

} // namespace Corvane
