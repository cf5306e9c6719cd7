#include "Corvane/Screens/Shortcuts/ShortcutsSettingsViewModel.h"

#include "Integrations/Hotkeys/DictationKeyPreset.h"
#include "Integrations/Hotkeys/DictationSettings.h"
#include "Integrations/Hotkeys/KeystrokeChord.h"
#include "Platform/UserDefaults.h"

#include <functional>
#include <optional>
#include <vector>

namespace Corvane {

namespace {

// One global chord the app listens for, and the settings its listener follows.
struct GlobalShortcut
{
    QString id;
    const char *titleId;
    const char *descriptionId;
    std::function<KeystrokeChord(const UserDefaults &)> chord;
    std::function<bool(const UserDefaults &)> listening;
    // Stores the chord so that the listener takes it up, writing only `written`.
    std::function<void(UserDefaults &, const KeystrokeChord &)> store;
    std::vector<const SettingKey<QString> *> written;
    // Every setting the row shows (the written ones and the feature's switch).
    QStringList followed;
};

const std::vector<GlobalShortcut> &globalShortcuts()
{
    static const std::vector<GlobalShortcut> table{
        {QStringLiteral("dictation"),
         //% "Dictate Into Active App"
         QT_TRID_NOOP("settings.shortcuts.global.dictation.title"),
         //% "Stream transcribed text into the focused text field."
         QT_TRID_NOOP("settings.shortcuts.global.dictation.description"),
         &DictationKeyPresets::chordInForce,
         [](const UserDefaults &defaults) { return defaults.value(DictationSettings::enabled); },
         [](UserDefaults &defaults, const KeystrokeChord &chord) {
             // A recorded chord is the custom preset, as on the dictation pane.
             DictationKeyPresets::choose(defaults, DictationKeyPreset::custom);
             defaults.setValue(DictationSettings::hotkey, chord.storageString());
         },
         {&DictationSettings::keyPreset, &DictationSettings::hotkey},
         {DictationSettings::enabled.name(), DictationSettings::hotkey.name(), DictationSettings::keyPreset.name()}},
    };
    return table;
}

const GlobalShortcut *shortcutOf(const QString &id)
{
    for (const GlobalShortcut &shortcut : globalShortcuts()) {
        if (shortcut.id == id)
            return &shortcut;
    }
    return nullptr;
}

struct ShortcutRow
{
    QString id;
    QString title;
    QString description;
    QString chord;
    bool listening = false;
};

const RoleTable<ShortcutRow> &roles()
{
    static const RoleTable<ShortcutRow> table{
        {"shortcutId", [](const ShortcutRow &r) { return r.id; }},
        {"title", [](const ShortcutRow &r) { return r.title; }},
        {"description", [](const ShortcutRow &r) { return r.description; }},
        {"chord", [](const ShortcutRow &r) { return r.chord; }},
        {"listening", [](const ShortcutRow &r) { return r.listening; }},
    };
    return table;
}

// The stored values of `names`, to put back when a write cannot be kept.
class SettingsSnapshot
{
public:
    SettingsSnapshot(const UserDefaults &defaults, const std::vector<const SettingKey<QString> *> &keys)
    {
        for (const SettingKey<QString> *key : keys)
            m_values.emplace_back(key, defaults.contains(*key) ? std::optional(defaults.value(*key)) : std::nullopt);
    }

    void restore(UserDefaults &defaults) const
    {
        for (const auto &[key, value] : m_values) {
            if (value)
                defaults.setValue(*key, *value);
            else
                defaults.reset(*key);
        }
    }

private:
    std::vector<std::pair<const SettingKey<QString> *, std::optional<QString>>> m_values;
};

} // namespace

ShortcutsSettingsViewModel::ShortcutsSettingsViewModel(UserDefaults &defaults, QObject *parent)
    : ViewModel(parent)
    , m_defaults(defaults)
    , m_log(Logger::make(QStringLiteral("ShortcutsSettingsViewModel")))
    , m_rows(roles().names())
{
    refreshRows();
    m_defaults.onAnyChange(this, [this](const QString &name) {
        for (const GlobalShortcut &shortcut : globalShortcuts()) {
            if (shortcut.followed.contains(name)) {
                refreshRows();
                return;
            }
        }
    });
}

ShortcutsSettingsViewModel::~ShortcutsSettingsViewModel() = default;

void ShortcutsSettingsViewModel::refreshRows()
{
    std::vector<ShortcutRow> rows;
    for (const GlobalShortcut &shortcut : globalShortcuts()) {
        rows.push_back({shortcut.id, qtTrId(shortcut.titleId), qtTrId(shortcut.descriptionId),
                        shortcut.chord(m_defaults).storageString(), shortcut.listening(m_defaults)});
    }
    m_rows.setRows(roles().rows(rows, [](const ShortcutRow &row) { return row.id; }));
}

void ShortcutsSettingsViewModel::setRefused(const QString &shortcutId)
{
    if (m_refused == shortcutId)
        return;
    m_refused = shortcutId;
    Q_EMIT refusedShortcutChanged();
}

void ShortcutsSettingsViewModel::beginRecording(const QString &)
{
    setRefused(QString());
    clearError();
}

void ShortcutsSettingsViewModel::refuse(const QString &shortcutId)
{
    setRefused(shortcutId);
}

bool ShortcutsSettingsViewModel::record(const QString &shortcutId, const QString &storageString)
{
    const GlobalShortcut *shortcut = shortcutOf(shortcutId);
    if (!shortcut)
        return false;
    const auto chord = KeystrokeChord::fromStorageString(storageString);
    if (!chord || !chord->canBeGlobalHotkey()) {
        m_log.info(u"Refused the chord %1 for %2: it needs Ctrl, Alt or Super", pub(storageString), pub(shortcutId));
        setRefused(shortcutId);
        return false;
    }
    setRefused(QString());
    const SettingsSnapshot before(m_defaults, shortcut->written);
    shortcut->store(m_defaults, *chord);
    if (!m_defaults.sync()) {
        m_log.error(u"The chord %1 for %2 could not be saved; the previous one is back in force",
                    pub(chord->storageString()), pub(shortcutId));
        before.restore(m_defaults);
        //% "The shortcut could not be saved because the settings file cannot be written. The previous shortcut is still in use."
        showError(QT_TRID_NOOP("settings.shortcuts.error.saveFailed"));
        return false;
    }
    clearError();
    m_log.info(u"Recorded the chord %1 for %2", pub(chord->storageString()), pub(shortcutId));
    return true;
}

} // namespace Corvane
