#pragma once

// The settings of hotkey dictation and of the delivery of its text.

#include "Platform/SettingKey.h"

namespace Corvane {

struct DictationSettings
{
    // Whether the dictation hotkey is watched at all (absent: on).
    static inline const SettingKey<bool> enabled{"dictation.enabled", true};
    // The chord's text form ("control,option,command,d"); absent or unreadable:
    // the default chord.
    static inline const SettingKey<QString> hotkey{"dictation.hotkey"};
    // "toggle" (exactly) for press-to-start/press-to-stop; anything else holds to talk.
    static inline const SettingKey<QString> activationMode{"dictation.activationMode"};
    // The chosen key preset's raw value (DictationKeyPreset).
    static inline const SettingKey<QString> keyPreset{"dictation.keyPreset"};
    // Set once the setup wizard asked for keyboard listening; nothing reads it.
    static inline const SettingKey<bool> inputMonitoringPromptShown{"dictation.inputMonitoringPromptShown", false};
    // Where the live overlay shows (DictationOverlayPosition); unknown: top of screen.
    static inline const SettingKey<QString> overlayPosition{"dictation.overlayPosition"};
    // "characterByCharacter" types the text; anything else pastes it.
    static inline const SettingKey<QString> pasteMode{"dictation.pasteMode"};
    // Insert through the accessibility bus where the target offers editable text.
    static inline const SettingKey<bool> useAccessibilityInsertion{"dictation.useAccessibilityInsertion", false};
    // Correct the dictated text with the default language-model provider.
    static inline const SettingKey<bool> grammarFixEnabled{"dictation.grammarFix.enabled", false};
    // The UUID of the default language-model provider record.
    static inline const SettingKey<QString> defaultProviderConfigID{"ai.provider.defaultProviderConfigID"};
    // "cloud-<provider>" or an on-device engine id ("local-whisper-small.en").
    static inline const SettingKey<QString> engineID{"dictation.engineID"};
    // Milliseconds between typed characters: 5 to 50, anything else 10.
    static inline const SettingKey<qint64> characterDelayMs{"dictation.paste.characterDelayMs", 0};
    // Whether the settings offer a choice of dictation engine; off only hides
    // the choice (engineID stays and is used).
    static inline const SettingKey<bool> customModelEnabled{"dictation.customModel.enabled", true};
    // The language-model service chosen for dictation: empty for none, else a
    // provider record's UUID.
    static inline const SettingKey<QString> aiServiceProviderConfigID{"dictation.aiService.providerConfigID"};
    // The value of aiServiceProviderConfigID that names the on-device
    // language model (the local model server on the loopback host); empty
    // names none, anything else a provider record's id.
    static inline const QString onDeviceAIService = QStringLiteral("apple-foundation");

    static constexpr qint64 minCharacterDelayMs = 5;
    static constexpr qint64 maxCharacterDelayMs = 50;
    static constexpr qint64 defaultCharacterDelayMs = 10;
    // The delay a stored value gives: 5 to 50 stays, anything else (0 and
    // absent included) is 10.
    static constexpr qint64 effectiveCharacterDelayMs(qint64 stored)
    {
        return stored >= minCharacterDelayMs && stored <= maxCharacterDelayMs ? stored : defaultCharacterDelayMs;
    }
};

} // namespace Corvane
