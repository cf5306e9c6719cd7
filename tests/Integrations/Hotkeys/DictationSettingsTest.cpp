/*
 * Checks how stored dictation settings are read and when the live dictation status sends its
 * signals. The settings tests put raw text into a defaults store of their own and read it back
 * through the preset, activation and overlay functions, so the spelling of each stored value is
 * part of what they fix. The status test shares one object from start to end, and its signal
 * counts add up from step to step.
 */
#include "Integrations/Hotkeys/DictationActivationMode.h"
#include "Integrations/Hotkeys/DictationKeyPreset.h"
#include "Integrations/Hotkeys/DictationOverlayPosition.h"
#include "Integrations/Hotkeys/DictationSettings.h"
#include "Integrations/Hotkeys/LiveDictationStatus.h"
#include "support/TestUserDefaults.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

TEST(DictationSettings, OnlyTheExactToggleTextIsToggle)
{
    // The match is exact in case and spacing. Near misses such as "TOGGLE" or "toggle " with a
    // trailing space read as push to talk, as does empty text.
    for (const char *text : {"", "pushToTalk", "Toggle", "TOGGLE", "toggle "})
        EXPECT_EQ(activationModeFromStored(QString::fromUtf8(text)), DictationActivationMode::pushToTalk) << text;
    EXPECT_EQ(activationModeFromStored(QStringLiteral("toggle")), DictationActivationMode::toggle);
}

TEST(DictationSettings, ChoosingAPresetWritesItsChordAndCustomKeepsTheRecordedOne)
{
    TestUserDefaults defaults;
    DictationKeyPresets::choose(*defaults, DictationKeyPreset::commandRight);
    EXPECT_EQ(defaults->value(DictationSettings::keyPreset), QStringLiteral("commandRight"));
    EXPECT_EQ(defaults->value(DictationSettings::hotkey), QStringLiteral("command,right"));

    // Puts a different chord in the store by hand, so that choosing custom can be seen to change
    // only the preset name and leave the hotkey text alone.
    defaults->setValue(DictationSettings::hotkey, QStringLiteral("control,shift,d"));
    DictationKeyPresets::choose(*defaults, DictationKeyPreset::custom);
    EXPECT_EQ(defaults->value(DictationSettings::keyPreset), QStringLiteral("custom"));
    EXPECT_EQ(defaults->value(DictationSettings::hotkey), QStringLiteral("control,shift,d"));

    // Fn cannot be heard on X11, so it is not offered.
    const auto offered = DictationKeyPresets::availablePresets();
    EXPECT_EQ(std::count(offered.begin(), offered.end(), DictationKeyPreset::fn), 0);
}

TEST(DictationSettings, AHotkeyStoredBeforePresetsReadsAsCustom)
{
    struct Case
    {
        std::optional<QString> stored;
        std::optional<DictationKeyPreset> expected;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt},
        {QString(), std::nullopt},
        {QStringLiteral(" \t "), std::nullopt},
        {QStringLiteral("control,option,command,d"), DictationKeyPreset::custom},
        {QStringLiteral("not a chord at all"), DictationKeyPreset::custom},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(DictationKeyPresets::fromLegacyHotkey(c.stored), c.expected);
        TestUserDefaults defaults;
        // No preset name is written in any case, so current() has only the hotkey text to go by.
        // For nullopt the hotkey is left unset too, which covers a store with neither value.
        if (c.stored)
            defaults->setValue(DictationSettings::hotkey, *c.stored);
        EXPECT_EQ(DictationKeyPresets::current(*defaults), c.expected);
    }
}

TEST(DictationSettings, OverlayPositionFallsBackToTopAndNearTextFieldFloats)
{
    EXPECT_EQ(effectiveOverlayPosition(QString()), DictationOverlayPosition::topOfScreen);
    EXPECT_EQ(effectiveOverlayPosition(QStringLiteral("sideways")), DictationOverlayPosition::topOfScreen);
    EXPECT_EQ(effectiveOverlayPosition(QStringLiteral("nearTextField")), DictationOverlayPosition::floating);
    EXPECT_EQ(effectiveOverlayPosition(QStringLiteral("bottomOfScreen")), DictationOverlayPosition::bottomOfScreen);
}

TEST(LiveDictationStatus, NotifiesOnlyRealChanges)
{
    LiveDictationStatus status;
    EXPECT_EQ(status.currentState(), DictationState::idle());
    EXPECT_FALSE(status.lastSetupError());
    QSignalSpy states(&status, &LiveDictationStatus::currentStateChanged);
    QSignalSpy errors(&status, &LiveDictationStatus::lastSetupErrorChanged);

    // The status is already idle and without an error, so resetting it or clearing the error again
    // must send nothing.
    status.reset();
    status.setLastSetupError(std::nullopt);
    EXPECT_EQ(states.count(), 0);
    EXPECT_EQ(errors.count(), 0);

    status.setCurrentState(DictationState::pasting());
    status.setCurrentState(DictationState::pasting());
    EXPECT_EQ(states.count(), 1);

    // Both recording states share one start time and differ only in the second argument, 0 against
    // 0.5. That alone counts as a change, so the count goes from 1 to 3.
    const QDateTime started = QDateTime::currentDateTimeUtc();
    status.setCurrentState(DictationState::recording(started, 0));
    status.setCurrentState(DictationState::recording(started, 0.5f));
    EXPECT_EQ(states.count(), 3);

    EXPECT_NE(
        DictationState::failed(DictationError::engineUnavailable(QStringLiteral("cloud-groq"), QStringLiteral("a"))),
        DictationState::failed(DictationError::engineUnavailable(QStringLiteral("cloud-groq"), QStringLiteral("b"))));

    // Setting the error is the first error signal and reset() clearing it is the second. The same
    // reset takes the state from recording back to idle, which is the fourth state signal.
    status.setLastSetupError(DictationError::inputMonitoringNotGranted());
    status.reset();
    EXPECT_EQ(errors.count(), 2);
    EXPECT_EQ(states.count(), 4);
}
