/*
 * Checks how the appearance combines its sources: the desktop's colour scheme and animation
 * switch, an override set by the app, and the stored reduce motion setting. Each test builds the
 * appearance on a fake desktop or on none, changes one source at a time and reads the result
 * straight away. Signal counts confirm that a change is announced when the result differs, not
 * whenever a source moves.
 */
#include "Corvane/DesignSystem/Appearance/DesignSystemSettings.h"
#include "Corvane/DesignSystem/Appearance/StudioAppearance.h"
#include "Platform/Appearance/FakeDesktopAppearance.h"
#include "support/TestUserDefaults.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace Corvane;
using Scheme = DesktopAppearance::ColorScheme;

namespace {

// Starts with no scheme set on the desktop, which counts as light.
TEST(StudioAppearanceTest, DarkOnlyWhenTheDesktopSaysDark)
{
    FakeDesktopAppearance desktop;
    StudioAppearance appearance(&desktop, nullptr);
    QSignalSpy darkChanged(&appearance, &StudioAppearance::darkChanged);

    EXPECT_FALSE(appearance.dark());
    desktop.setColorScheme(Scheme::Dark);
    EXPECT_TRUE(appearance.dark());
    desktop.setColorScheme(Scheme::Light);
    EXPECT_FALSE(appearance.dark());
    desktop.setColorScheme(Scheme::NoPreference);
    EXPECT_FALSE(appearance.dark());
    // Light to dark and back again; going from Light to NoPreference keeps the result light and
    // adds no signal.
    EXPECT_EQ(darkChanged.count(), 2);
}

// The desktop is set to the opposite of each override, so a passing check cannot come from the
// desktop's own value.
TEST(StudioAppearanceTest, OverrideWinsOverTheDesktop)
{
    FakeDesktopAppearance desktop;
    desktop.setColorScheme(Scheme::Dark);
    StudioAppearance appearance(&desktop, nullptr);

    appearance.setSchemeOverride(StudioAppearance::SchemeOverride::Light);
    EXPECT_FALSE(appearance.dark());
    desktop.setColorScheme(Scheme::Light);
    appearance.setSchemeOverride(StudioAppearance::SchemeOverride::Dark);
    EXPECT_TRUE(appearance.dark());
    // System hands the choice back to the desktop, which was set to Light in the meantime.
    appearance.setSchemeOverride(StudioAppearance::SchemeOverride::System);
    EXPECT_FALSE(appearance.dark());
}

// The two sources have opposite senses: animations enabled means reduce motion is off.
TEST(StudioAppearanceTest, ReduceMotionFollowsTheDesktopSwitchElseTheAppSetting)
{
    FakeDesktopAppearance desktop;
    Testing::TestUserDefaults defaults;
    StudioAppearance appearance(&desktop, defaults.get());
    QSignalSpy changed(&appearance, &StudioAppearance::reduceMotionChanged);

    // No desktop switch: the app's setting decides.
    EXPECT_FALSE(appearance.reduceMotion());
    defaults->setValue(DesignSystemSettings::reduceMotion, true);
    EXPECT_TRUE(appearance.reduceMotion());

    // The desktop's switch, once published, decides over the setting.
    desktop.setAnimationsEnabled(true);
    EXPECT_FALSE(appearance.reduceMotion());
    desktop.setAnimationsEnabled(false);
    EXPECT_TRUE(appearance.reduceMotion());
    // The desktop has animations off, so clearing the setting changes nothing.
    defaults->setValue(DesignSystemSettings::reduceMotion, false);
    EXPECT_TRUE(appearance.reduceMotion());
    // The setting turned it on, the desktop turned it off and then on again; the last write to the
    // setting had no effect and sends no signal.
    EXPECT_EQ(changed.count(), 3);
}

// Both pointers may be null, and the appearance then answers with fixed values.
TEST(StudioAppearanceTest, WithoutCollaboratorsLightWithMotion)
{
    StudioAppearance appearance(nullptr, nullptr);
    EXPECT_FALSE(appearance.dark());
    EXPECT_FALSE(appearance.reduceMotion());
}

} // namespace
