/*
 * Joins a fixed table of global chords to one row list and the shipped scripts to another. Each
 * table entry carries its own functions to read and store its chord, so the view model treats the
 * rows alike and finds them by id. record() stores a chord, syncs the settings and rolls back when
 * that fails; it does not touch the rows, which refreshRows() rebuilds when the store reports a
 * change to a followed setting. The script rows are loaded once, in the constructor.
 */
#include "Corvane/Screens/Shortcuts/ShortcutsSettingsViewModel.h"

#include "Integrations/Hotkeys/DictationKeyPreset.h"
#include "Integrations/Hotkeys/DictationSettings.h"
#include "Integrations/Hotkeys/GlobalShortcut.h"
#include "Integrations/Hotkeys/KeystrokeChord.h"
#include "Platform/UserDefaults.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

namespace Corvane {

namespace {

// One global chord the app listens for, and the settings its listener follows.
struct ShortcutChord
{
    QString id;
    // Message ids, not texts: refreshRows() translates them, so the static table holds nothing in
    // a particular language.
    const char *titleId;
    const char *descriptionId;
    std::function<KeystrokeChord(const UserDefaults &)> chord;
    std::function<bool(const UserDefaults &)> listening;
    // Stores the chord so that the listener takes it up, writing only `written`.
    std::function<void(UserDefaults &, const KeystrokeChord &)> store;
    // record() takes its snapshot of exactly these keys, so a key that `store` writes but that is
    // not listed here would keep its new value after a failed save. The keys are held by address
    // and must outlive the table.
    std::vector<const SettingKey<QString> *> written;
    // Every setting the row shows (the written ones and the feature's switch).
    QStringList followed;
};

// A row over one of the app's own global shortcuts: its chord is its setting.
ShortcutChord appShortcut(Corvane::GlobalShortcut shortcut, const char *titleId, const char *descriptionId)
{
    // Kept as a reference because the lambda and the `written` list below hold its address for as
    // long as the table lives; a local copy would leave them dangling.
    const SettingKey<QString> &setting = GlobalShortcuts::setting(shortcut);
    return {rawValue(shortcut),
            titleId,
            descriptionId,
            [shortcut](const UserDefaults &defaults) { return GlobalShortcuts::chordInForce(defaults, shortcut); },
            [](const UserDefaults &) { return true; },
            [&setting](UserDefaults &defaults, const KeystrokeChord &chord) {
                defaults.setValue(setting, chord.storageString());
            },
            {&setting},
            {setting.name()}};
}

const std::vector<ShortcutChord> &globalShortcuts()
{
    // Built on the first call and shared from then on, so pointers to its entries stay valid. The
    // order here is the order of the rows in the pane.
    static const std::vector<ShortcutChord> table{
        appShortcut(Corvane::GlobalShortcut::startStopRecording,
                    //% "Start / Stop Recording"
                    QT_TRID_NOOP("settings.shortcuts.global.record.title"),
                    //% "Toggle a global recording from anywhere on the system."
                    QT_TRID_NOOP("settings.shortcuts.global.record.description")),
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
             // `written` names both the preset and the hotkey, so a failed save puts back the pair
             // and not just one half of it.
             defaults.setValue(DictationSettings::hotkey, chord.storageString());
         },
         {&DictationSettings::keyPreset, &DictationSettings::hotkey},
         {DictationSettings::enabled.name(), DictationSettings::hotkey.name(), DictationSettings::keyPreset.name()}},
        appShortcut(Corvane::GlobalShortcut::quickDictate,
                    //% "Quick Dictate"
                    QT_TRID_NOOP("settings.shortcuts.global.quickDictate.title"),
                    //% "Open the quick-dictate editor for the window you are typing in."
                    QT_TRID_NOOP("settings.shortcuts.global.quickDictate.description")),
        appShortcut(Corvane::GlobalShortcut::liveCaptions,
                    //% "Show Live Captions"
                    QT_TRID_NOOP("settings.shortcuts.global.liveCaptions.title"),
                    //% "Open the live captions window over whatever you are doing."
                    QT_TRID_NOOP("settings.shortcuts.global.liveCaptions.description")),
    };
    return table;
}

// The pointer leads into the static table, so callers may keep it; it is null for an id that no
// entry has.
const ShortcutChord *shortcutOf(const QString &id)
{
    for (const ShortcutChord &shortcut : globalShortcuts()) {
        if (shortcut.id == id)
            return &shortcut;
    }
    return nullptr;
}

// A plain copy of what one row shows, so the role getters below need no access to the settings.
struct ShortcutRow
{
    QString id;
    QString title;
    QString description;
    QString chord;
    bool listening = false;
};

// The constructor takes the role names from this table and refreshRows() the values, so a new role
// is added in one place and the two cannot drift apart.
const RoleTable<ShortcutRow> &shortcutRoles()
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

const RoleTable<BundledShortcut> &appShortcutRoles()
{
    static const RoleTable<BundledShortcut> table{
        {"shortcutId", [](const BundledShortcut &s) { return s.id; }},
        {"title", [](const BundledShortcut &s) { return s.title; }},
        {"summary", [](const BundledShortcut &s) { return s.summary; }},
        {"fileUrl", [](const BundledShortcut &s) { return s.fileURL; }},
    };
    return table;
}

// The stored values of `names`, to put back when a write cannot be kept.
class SettingsSnapshot
{
public:
    // A key that is not stored is remembered as nullopt and not as its default, so that restore()
    // can clear it again. With only the hotkey stored, for example, the hotkey gets its old text
    // back while the preset is reset instead of being pinned to its default.
    SettingsSnapshot(const UserDefaults &defaults, const std::vector<const SettingKey<QString> *> &keys)
    {
        for (const SettingKey<QString> *key : keys)
            m_values.emplace_back(key, defaults.contains(*key) ? std::optional(defaults.value(*key)) : std::nullopt);
    }

    // Goes through the ordinary setters, so the old values take the same way through the store as
    // the new ones did.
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

ShortcutsSettingsViewModel::ShortcutsSettingsViewModel(UserDefaults &defaults, AppShortcuts appShortcuts,
                                                       QObject *parent)
    : ViewModel(parent)
    , m_defaults(defaults)
    , m_log(Logger::make(QStringLiteral("ShortcutsSettingsViewModel")))
    , m_rows(shortcutRoles().names())
    , m_appShortcutRows(appShortcutRoles().names())
    , m_openUrl(std::move(appShortcuts.openUrl))
{
    // Fills the list once by hand; after this only the subscription below rebuilds it.
    refreshRows();
    // Read afresh each time the pane is built, as the folder may change with an update.
    m_appShortcuts = BundledShortcut::load(appShortcuts.folder);
    m_appShortcutRows.setRows(
        appShortcutRoles().rows(m_appShortcuts, [](const BundledShortcut &shortcut) { return shortcut.id; }));
    // Hears of every changed setting by name and ignores the names that no row follows.
    m_defaults.onAnyChange(this, [this](const QString &name) {
        for (const ShortcutChord &shortcut : globalShortcuts()) {
            if (shortcut.followed.contains(name)) {
                refreshRows();
                // One refresh rebuilds all the rows, so the first entry that follows the name is
                // enough.
                return;
            }
        }
    });
}

ShortcutsSettingsViewModel::~ShortcutsSettingsViewModel() = default;

// Reads all values from the store again instead of patching single rows. The chord is shown even
// when its feature is off: with dictation disabled, its row keeps the chord and has `listening`
// false, while the app's own shortcuts report true throughout.
void ShortcutsSettingsViewModel::refreshRows()
{
    std::vector<ShortcutRow> rows;
    for (const ShortcutChord &shortcut : globalShortcuts()) {
        rows.push_back({shortcut.id, qtTrId(shortcut.titleId), qtTrId(shortcut.descriptionId),
                        shortcut.chord(m_defaults).storageString(), shortcut.listening(m_defaults)});
    }
    m_rows.setRows(shortcutRoles().rows(rows, [](const ShortcutRow &row) { return row.id; }));
}

bool ShortcutsSettingsViewModel::openAppShortcut(const QString &shortcutId)
{
    const auto found = std::find_if(m_appShortcuts.begin(), m_appShortcuts.end(),
                                    [&](const BundledShortcut &shortcut) { return shortcut.id == shortcutId; });
    // A pane made with the default AppShortcuts has no opener, and calling an empty std::function
    // would throw, so that case is answered like an unknown id.
    if (found == m_appShortcuts.end() || !m_openUrl)
        return false;
    m_log.info(u"Opening the app shortcut %1", pub(shortcutId));
    m_openUrl(found->fileURL);
    // True means that the URL was handed over; the opener returns nothing, so whether the desktop
    // opened the file is not known here.
    return true;
}

void ShortcutsSettingsViewModel::setRefused(const QString &shortcutId)
{
    if (m_refused == shortcutId)
        return;
    m_refused = shortcutId;
    Q_EMIT refusedShortcutChanged();
}

// The row is not needed: the pane holds one refusal and one error at a time, and starting on any
// row clears both.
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
    const ShortcutChord *shortcut = shortcutOf(shortcutId);
    // An unknown id is not marked as refused, since there is no row that could show it.
    if (!shortcut)
        return false;
    const auto chord = KeystrokeChord::fromStorageString(storageString);
    // Tested before anything is written, so a refused chord needs no rollback. Unreadable text
    // yields no chord, which is why that test comes first.
    if (!chord || !chord->canBeGlobalHotkey()) {
        m_log.info(u"Refused the chord %1 for %2: it needs Ctrl, Alt or Super", pub(storageString), pub(shortcutId));
        setRefused(shortcutId);
        return false;
    }
    setRefused(QString());
    // Must be taken before store() runs, or it would hold the new chord and restoring it would
    // change nothing.
    const SettingsSnapshot before(m_defaults, shortcut->written);
    shortcut->store(m_defaults, *chord);
    // The chord counts as recorded only once sync() reports success; until then the settings
    // already hold the new value, and those who follow them may act on it.
    if (!m_defaults.sync()) {
        m_log.error(u"The chord %1 for %2 could not be saved; the previous one is back in force",
                    pub(chord->storageString()), pub(shortcutId));
        // Put back before the error is shown, so the message that the previous shortcut is still
        // in use is already true.
        before.restore(m_defaults);
        //% "The shortcut could not be saved because the settings file cannot be written. The previous shortcut is still in use."
        showError(QT_TRID_NOOP("settings.shortcuts.error.saveFailed"));
        return false;
    }
    // An error from an earlier failed save is cleared here or in beginRecording(); a refused chord
    // returns before this and leaves it standing.
    clearError();
    m_log.info(u"Recorded the chord %1 for %2", pub(chord->storageString()), pub(shortcutId));
    return true;
}

} // namespace Corvane

#include "moc_ShortcutsSettingsViewModel.cpp"
