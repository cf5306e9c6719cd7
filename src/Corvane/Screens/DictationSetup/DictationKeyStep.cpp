/*
 * Keeps the dictation key choice in the user defaults and holds no copy of it: the getters read
 * the store on each call. While the page is shown, a watch on the store turns a write to either
 * key into a new Next verdict and settingsChanged, so select and recordChord just write. Recording
 * is the one state kept here, mirrored into the pause as the keyCapture hold.
 */
#include "Corvane/Screens/DictationSetup/DictationKeyStep.h"

#include "Corvane/Screens/DictationSetup/DictationHotkeyPause.h"
#include "Integrations/Hotkeys/DictationKeyPreset.h"
#include "Integrations/Hotkeys/DictationSettings.h"
#include "Platform/UserDefaults.h"

namespace Corvane {

namespace {

// The stored chord text; an absent one reads as the default chord.
QString storedChordText(const UserDefaults &defaults)
{
    // Only an absent key reads as the default; a stored text that is broken comes back as it is,
    // so callers can still see that it does not parse.
    return defaults.contains(DictationSettings::hotkey) ? defaults.value(DictationSettings::hotkey)
                                                        : KeystrokeChord::defaultHotkey().storageString();
}

} // namespace

DictationKeyStep::DictationKeyStep(UserDefaults &defaults, DictationHotkeyPause *pause,
                                   std::function<void(bool)> setCanAdvance, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_pause(pause)
    , m_setCanAdvance(std::move(setCanAdvance))
    , m_log(Logger::make(QStringLiteral("DictationSetup.Key")))
{
}

QString DictationKeyStep::preset() const
{
    return m_defaults.value(DictationSettings::keyPreset);
}

QStringList DictationKeyStep::presets() const
{
    QStringList names;
    for (DictationKeyPreset preset : DictationKeyPresets::availablePresets())
        names.append(rawValue(preset));
    return names;
}

QString DictationKeyStep::customChord() const
{
    // For a broken text this shows the default chord, while refreshCanAdvance checks the stored
    // text itself and still refuses Next for custom.
    const auto chord = KeystrokeChord::fromStorageString(storedChordText(m_defaults));
    return chord.value_or(KeystrokeChord::defaultHotkey()).storageString();
}

void DictationKeyStep::appear()
{
    // Ends an earlier showing first, so a second appear leaves neither two watches nor an open
    // recording.
    disappear();
    m_didApplyMigration = false;
    // Runs before the watch is connected, which is why the migration emits settingsChanged itself
    // and the verdict is taken after it.
    migrateLegacyHotkeyIfNeeded();
    refreshCanAdvance();
    m_settingsWatch = connect(&m_defaults, &UserDefaults::changed, this, [this](const QString &name) {
        if (name != DictationSettings::keyPreset.name() && name != DictationSettings::hotkey.name())
            return;
        refreshCanAdvance();
        Q_EMIT settingsChanged();
    });
}

void DictationKeyStep::disappear()
{
    disconnect(m_settingsWatch);
    setRecordingChord(false);
}

void DictationKeyStep::migrateLegacyHotkeyIfNeeded()
{
    if (m_didApplyMigration)
        return;
    m_didApplyMigration = true;
    // Any stored preset stops the migration, even one this build does not know.
    if (!preset().isEmpty())
        return;
    const auto migrated = DictationKeyPresets::fromLegacyHotkey(storedChordText(m_defaults));
    if (!migrated)
        return;
    m_log.info(u"Migrated existing dictation.hotkey → preset %1", pub(rawValue(*migrated)));
    m_defaults.setValue(DictationSettings::keyPreset, rawValue(*migrated));
    Q_EMIT settingsChanged();
}

void DictationKeyStep::refreshCanAdvance()
{
    const auto chosen = enumFromRaw<DictationKeyPreset>(preset());
    bool canAdvance = false;
    if (chosen == DictationKeyPreset::custom)
        canAdvance = KeystrokeChord::fromStorageString(storedChordText(m_defaults)).has_value();
    else
        canAdvance = chosen.has_value();
    if (m_setCanAdvance)
        m_setCanAdvance(canAdvance);
}

void DictationKeyStep::select(const QString &name)
{
    const auto chosen = enumFromRaw<DictationKeyPreset>(name);
    if (!chosen)
        return;
    DictationKeyPresets::choose(m_defaults, *chosen);
}

bool DictationKeyStep::recordChord(const QString &storageString)
{
    const auto chord = KeystrokeChord::fromStorageString(storageString);
    // A refused chord leaves recording on, so the user can press another one.
    if (!chord || !chord->canBeGlobalHotkey())
        return false;
    // Stored before the hold is released, so the new chord is already in place when dictation
    // starts again.
    m_defaults.setValue(DictationSettings::hotkey, chord->storageString());
    m_log.info(u"Dictation key recorded as %1", pub(chord->storageString()));
    setRecordingChord(false);
    return true;
}

void DictationKeyStep::setRecordingChord(bool recording)
{
    // Keeps holds and releases paired: disappear may call this with false at any time without
    // releasing a hold that was never taken.
    if (recording == m_recording)
        return;
    m_recording = recording;
    if (m_pause) {
        if (recording)
            m_pause->hold(DictationHotkeyPause::Holder::keyCapture);
        else
            m_pause->release(DictationHotkeyPause::Holder::keyCapture);
    }
    Q_EMIT isRecordingChordChanged();
}

} // namespace Corvane

#include "moc_DictationKeyStep.cpp"
