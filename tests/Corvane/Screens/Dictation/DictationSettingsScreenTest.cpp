// The dictation pane's view model over a settings file of the test's own:
// what each stored value reads as, what each control writes, the recorded
// chord, the spelling-correction check and the provider choices over a
// provider store in an SQLite file, which engines can run, the permission
// rows; and the pane drawn in the settings window in both schemes.
#include "Corvane/App/AppSettings.h"
#include "Corvane/Pipeline/PipelineSettings.h"
#include "Corvane/Screens/Dictation/DictationSettingsViewModel.h"
#include "Integrations/Hotkeys/DictationKeyPreset.h"
#include "Integrations/Hotkeys/DictationSettings.h"
#include "Integrations/LanguageModels/ConfigStore/ProviderConfigStoreError.h"
#include "Integrations/LanguageModels/ConfigStore/StoredProviderConfigStore.h"
#include "Models/InstalledModel.h"
#include "Permissions/FakePermissionsService.h"
#include "Persistence/CorvaneMigrationPlan.h"
#include "Persistence/CorvaneSchemaV2.h"
#include "Platform/Credentials/FakeKeychainCredentialStore.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/UserDefaults.h"
#include "Transcription/SpeechModels/FakeModelStore.h"
#include "support/Gate.h"
#include "support/LogCapture.h"
#include "support/QtPrinters.h"
#include "support/RunTask.h"
#include "support/Screens/ScreenFixture.h"
#include "support/TempDir.h"
#include "support/TestUserDefaults.h"
#include "support/ViewModelTesting.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

// Builds the services for a view model under test. The caller owns whatever it passes in, and the
// tests declare those objects ahead of the view model so that they outlive it. Permissions and
// providers may be left out; speech models and credentials are set on the result by the tests that
// need them.
DictationSettingsViewModel::Services services(UserDefaults &defaults, PermissionsService *permissions = nullptr,
                                              ProviderConfigStore *providers = nullptr)
{
    DictationSettingsViewModel::Services result{defaults, permissions, providers};
    // The session type is pinned so that results do not depend on the desktop the tests happen to
    // run under. The permissions test reads this same text back from the view model.
    result.sessionType = [] { return QStringLiteral("x11"); };
    return result;
}

// Makes a record without saving it. The id is random, so a test that has to name the record takes
// the id from the returned object. Both timestamps are the same fixed moment for every record,
// which leaves them no say in how records are ordered.
std::shared_ptr<ProviderConfig> provider(const QString &name, bool enabled, qint64 sortOrder)
{
    const QDateTime created(QDate(2026, 12, 1), QTime(9, 0), Qt::UTC);
    return ProviderConfig::make(QUuid::createUuid(), ProviderKind::openAI, name, QString(), QStringLiteral("gpt-4o"),
                                std::nullopt, std::nullopt, enabled, sortOrder, std::nullopt, created, created,
                                std::nullopt);
}

// Provider records in an SQLite file.
struct ProviderFile
{
    // The order of these three members matters. The container opens its file inside the directory
    // and the store works on the container's context, so each needs the one above it first.
    // Destruction runs the other way, and the directory goes last.
    TempDir dir;
    ModelContainer container{CorvaneSchemaV2::schema(), CorvaneMigrationPlan::plan(),
                             ModelConfiguration::file(dir.filePath(QStringLiteral("Corvane.sqlite")))};
    StoredProviderConfigStore store{container.mainContext()};

    // Saves before returning, so the record is in the store by the time the test goes on. The
    // returned pointer can be changed and saved again, as the test of the service choices does to
    // disable its default provider.
    std::shared_ptr<ProviderConfig> add(const QString &name, bool enabled, qint64 sortOrder)
    {
        auto config = provider(name, enabled, sortOrder);
        runTask(store.save(config));
        return config;
    }
};

// A provider store whose reads wait for a gate and then fail.
class FailingProviderStore : public ProviderConfigStore
{
public:
    // Counts the call before it waits, so a listing that has begun shows in the counter even while
    // the gate is still shut.
    QCoro::Task<std::vector<std::shared_ptr<ProviderConfig>>> fetchAll() override
    {
        ++listings;
        co_await gate.wait();
        throw ProviderConfigStoreError::persistenceFailed(QStringLiteral("disk I/O error"));
    }
    // Leaves the counter alone on purpose: a load that has only asked for the default provider's
    // record still shows zero listings, and that tells its first step from its second.
    QCoro::Task<std::shared_ptr<ProviderConfig>> fetch(QUuid) override
    {
        co_await gate.wait();
        throw ProviderConfigStoreError::persistenceFailed(QStringLiteral("disk I/O error"));
    }
    // This overload and the two writes below complete at once without touching the gate; only
    // listing and fetching by id wait and fail.
    QCoro::Task<std::vector<std::shared_ptr<ProviderConfig>>> fetch(ProviderKind) override { co_return {}; }
    QCoro::Task<void> save(std::shared_ptr<ProviderConfig>) override { co_return; }
    QCoro::Task<void> remove(std::shared_ptr<ProviderConfig>) override { co_return; }

    // Shut until a test opens it. Opened before the pane appears, the reads fail without waiting;
    // opened later, the load stays parked in between.
    Gate gate;
    // Number of times the full list was asked for, whether or not the call got past the gate.
    int listings = 0;
};

// ---- reading -------------------------------------------------------------

TEST(DictationSettingsViewModelTest, AFreshStoreReadsTheDefaultsAndWritesNothing)
{
    TestUserDefaults defaults;
    DictationSettingsViewModel vm(services(*defaults));
    // The values are read by property name through the meta-object. A misspelt or missing property
    // gives an invalid QVariant, which equals none of the values here, so the row fails instead of
    // passing silently. With nothing stored, keyPreset is blank while shownKeyPreset already says
    // custom, since the picker has to show some choice.
    const std::pair<const char *, QVariant> expected[] = {
        {"enabled", true},
        {"keyPreset", QString()},
        {"shownKeyPreset", QStringLiteral("custom")},
        {"customChord", QStringLiteral("control,option,command,d")},
        {"activationMode", QStringLiteral("pushToTalk")},
        {"overlayPosition", QStringLiteral("topOfScreen")},
        {"customModelEnabled", true},
        {"engineID", QStringLiteral("local-whisper-small.en")},
        {"enableHistory", true},
        {"grammarFixEnabled", false},
        {"aiServiceProviderConfigID", QString()},
        {"useAccessibilityInsertion", false},
        {"pasteMode", QStringLiteral("verbatim")},
        {"retentionKind", QStringLiteral("lastN")},
        {"retentionCount", 50},
        {"characterDelayMs", 10},
    };
    for (const auto &[name, value] : expected)
        EXPECT_EQ(vm.property(name), value) << name;
    // Looking at the pane must not store what it shows. A default written back here would from
    // then on look like a choice of the user's.
    EXPECT_FALSE(defaults->contains(DictationSettings::keyPreset));
    EXPECT_FALSE(defaults->contains(DictationSettings::hotkey));
    EXPECT_FALSE(defaults->contains(PipelineSettings::dictationRetentionPolicy));
}

// One stored value and what a single property makes of it. A setting with two visible effects
// takes two rows, as the unparsable chord does.
struct StoredCase
{
    // Becomes the last part of the test's name, so it has to be unique in the table and made of
    // letters, digits or underscores.
    const char *name;
    // Runs in the test body on that test's own defaults, before the view model is built.
    std::function<void(UserDefaults &)> store;
    const char *property;
    QVariant reads;
};

class DictationStoredValue : public testing::TestWithParam<StoredCase>
{
};

// The value is in place before the view model exists, so this covers what is read from a store
// left by an earlier run. Changes made while the pane lives are covered further down.
TEST_P(DictationStoredValue, ReadsAsTheSettingSays)
{
    const StoredCase &row = GetParam();
    TestUserDefaults defaults;
    row.store(*defaults);
    DictationSettingsViewModel vm(services(*defaults));
    EXPECT_EQ(vm.property(row.property), row.reads);
}

// Returns a function that writes the value later. The key is captured by reference, so it must
// outlive the table, as the namespace-level setting keys do; the value is copied. T is deduced
// from both arguments and must agree, which is why the table spells out qint64(0) for the delay.
template<SettingValue T>
std::function<void(UserDefaults &)> storing(const SettingKey<T> &key, T value)
{
    return [&key, value](UserDefaults &defaults) { defaults.setValue(key, value); };
}

const auto &S = DictationSettings::hotkey; // for brevity in the table below

// Texts are matched with exact case, so "Toggle" falls back to pushToTalk. A bad retention text is
// dropped whole: "lastDays:-3" reads as lastN with 50, not as lastDays with another count. A delay
// out of range reads as 10, not as the nearest bound, so 200 gives 10. The chord "hyper,q" cannot
// be parsed and shows the default chord, yet still counts as custom because some text is stored.
INSTANTIATE_TEST_SUITE_P(
    Table, DictationStoredValue,
    testing::Values(
        StoredCase{"dictationOff", storing(DictationSettings::enabled, false), "enabled", false},
        StoredCase{"legacyHotkeyIsCustom", storing(S, QStringLiteral("control,option,command,d")), "keyPreset",
                   QStringLiteral("custom")},
        StoredCase{"blankLegacyHotkeyIsNoPreset", storing(S, QStringLiteral(" \t ")), "keyPreset", QString()},
        StoredCase{"unparsableChordReadsTheDefault", storing(S, QStringLiteral("hyper,q")), "customChord",
                   QStringLiteral("control,option,command,d")},
        StoredCase{"unparsableChordIsStillCustom", storing(S, QStringLiteral("hyper,q")), "keyPreset",
                   QStringLiteral("custom")},
        StoredCase{"storedPresetWins", storing(DictationSettings::keyPreset, QStringLiteral("optionRight")),
                   "keyPreset", QStringLiteral("optionRight")},
        StoredCase{"toggleInAnotherCaseHoldsToTalk",
                   storing(DictationSettings::activationMode, QStringLiteral("Toggle")), "activationMode",
                   QStringLiteral("pushToTalk")},
        StoredCase{"toggle", storing(DictationSettings::activationMode, QStringLiteral("toggle")), "activationMode",
                   QStringLiteral("toggle")},
        StoredCase{"nearTextFieldIsKept", storing(DictationSettings::overlayPosition, QStringLiteral("nearTextField")),
                   "overlayPosition", QStringLiteral("nearTextField")},
        StoredCase{"positionInAnotherCase", storing(DictationSettings::overlayPosition, QStringLiteral("TopOfScreen")),
                   "overlayPosition", QStringLiteral("topOfScreen")},
        StoredCase{"emptyEngineIsTheDefault", storing(DictationSettings::engineID, QString()), "engineID",
                   QStringLiteral("local-whisper-small.en")},
        StoredCase{"pasteModeInAnotherCase",
                   storing(DictationSettings::pasteMode, QStringLiteral("CharacterByCharacter")), "pasteMode",
                   QStringLiteral("verbatim")},
        StoredCase{"retentionAll", storing(PipelineSettings::dictationRetentionPolicy, QStringLiteral("all")),
                   "retentionKind", QStringLiteral("all")},
        StoredCase{"retentionDays", storing(PipelineSettings::dictationRetentionPolicy, QStringLiteral("lastDays:12")),
                   "retentionCount", 12},
        // A count below 1 would delete every dictation: it reads as the standard 50.
        StoredCase{"retentionZero", storing(PipelineSettings::dictationRetentionPolicy, QStringLiteral("lastN:0")),
                   "retentionCount", 50},
        StoredCase{"retentionNegativeDays",
                   storing(PipelineSettings::dictationRetentionPolicy, QStringLiteral("lastDays:-3")), "retentionKind",
                   QStringLiteral("lastN")},
        StoredCase{"retentionInAnotherCase", storing(PipelineSettings::dictationRetentionPolicy, QStringLiteral("ALL")),
                   "retentionKind", QStringLiteral("lastN")},
        StoredCase{"delayZeroIsTen", storing(DictationSettings::characterDelayMs, qint64(0)), "characterDelayMs", 10},
        StoredCase{"delayOutOfRangeIsTen", storing(DictationSettings::characterDelayMs, qint64(200)),
                   "characterDelayMs", 10},
        StoredCase{"delayInRange", storing(DictationSettings::characterDelayMs, qint64(7)), "characterDelayMs", 7}),
    [](const testing::TestParamInfo<StoredCase> &info) { return std::string(info.param.name); });

// The key the pane shows must be the one hotkey dictation listens for
// (the coordinator installs DictationKeyPresets::chordInForce).
struct ShownKeyCase
{
    const char *name;
    // Empty means the key is never written, which is a different case from storing blank text; the
    // same holds for the hotkey below.
    std::optional<QString> preset;
    std::optional<QString> hotkey;
    // Raw text of the preset the picker should show, which may differ from the stored one.
    const char *shownPreset;
};

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of the type.
// Without it a failing row would be printed as raw bytes.
void PrintTo(const ShownKeyCase &row, std::ostream *out)
{
    *out << row.name;
}

class DictationShownKey : public testing::TestWithParam<ShownKeyCase>
{
};

// Works out a chord from what the pane shows and compares it with the one chordInForce gives for
// the same defaults. Checking the preset name alone would miss a pane that shows custom next to
// the wrong chord.
TEST_P(DictationShownKey, IsTheKeyInForce)
{
    const ShownKeyCase &row = GetParam();
    TestUserDefaults defaults;
    if (row.preset)
        defaults->setValue(DictationSettings::keyPreset, *row.preset);
    if (row.hotkey)
        defaults->setValue(DictationSettings::hotkey, *row.hotkey);
    DictationSettingsViewModel vm(services(*defaults));

    EXPECT_EQ(vm.shownKeyPreset(), QString::fromLatin1(row.shownPreset));
    const auto preset = enumFromRaw<DictationKeyPreset>(vm.shownKeyPreset());
    // Stops here if the shown text names no preset, because the next statement dereferences the
    // result.
    ASSERT_TRUE(preset);
    // A preset with a chord of its own supplies it; otherwise the recorded chord is parsed. If
    // that fails too, a blank chord stands in, so a bad text ends in a failed comparison and not
    // in reading an empty optional.
    const KeystrokeChord shown = DictationKeyPresets::chord(*preset).value_or(
        KeystrokeChord::fromStorageString(vm.customChord()).value_or(KeystrokeChord{}));
    EXPECT_EQ(shown, DictationKeyPresets::chordInForce(*defaults));
    // The stored text is compared as well, so two chords that count as equal but would be written
    // differently are still caught.
    EXPECT_EQ(shown.storageString(), DictationKeyPresets::chordInForce(*defaults).storageString());
}

// The preset is shown by name only where the stored chord agrees with it: commandRight with
// "command,right" shows commandRight, but with "control,option,k", or optionRight with no chord at
// all, the pane shows custom. It does not work backwards either: "option,right" stored without a
// preset is custom, although optionRight has that very chord.
INSTANTIATE_TEST_SUITE_P(
    Table, DictationShownKey,
    testing::Values(
        ShownKeyCase{"nothingStored", {}, {}, "custom"},
        ShownKeyCase{"blankHotkey", {}, QStringLiteral("  "), "custom"},
        ShownKeyCase{"rightSuperPreset", QStringLiteral("commandRight"), QStringLiteral("command,right"),
                     "commandRight"},
        ShownKeyCase{"rightAltWithoutAPresetKey", {}, QStringLiteral("option,right"), "custom"},
        ShownKeyCase{"recordedChord", QStringLiteral("custom"), QStringLiteral("control,option,k"), "custom"},
        // A preset whose chord was replaced elsewhere shows the chord in force.
        ShownKeyCase{"presetOverwrittenByAChord", QStringLiteral("commandRight"), QStringLiteral("control,option,k"),
                     "custom"},
        ShownKeyCase{"presetWithoutItsChord", QStringLiteral("optionRight"), {}, "custom"},
        // fn cannot be heard on X11: the default chord is in force.
        ShownKeyCase{"fnPreset", QStringLiteral("fn"), QStringLiteral("fn"), "custom"},
        ShownKeyCase{"shiftOnlyChord", QStringLiteral("custom"), QStringLiteral("shift,a"), "custom"}),
    [](const testing::TestParamInfo<ShownKeyCase> &info) { return std::string(info.param.name); });

// ---- writing -------------------------------------------------------------

TEST(DictationSettingsViewModelTest, APresetWritesItsChordAndCustomKeepsTheChordThere)
{
    TestUserDefaults defaults;
    DictationSettingsViewModel vm(services(*defaults));
    // A named preset writes two keys, its name and its chord. Both are needed: a preset stored
    // without its chord is shown as custom, as the table above has it.
    vm.setKeyPreset(QStringLiteral("optionRight"));
    EXPECT_EQ(defaults->value(DictationSettings::keyPreset), QStringLiteral("optionRight"));
    EXPECT_EQ(defaults->value(DictationSettings::hotkey), QStringLiteral("option,right"));

    // Moving from one preset to another must replace the chord too, or the old key would stay in
    // force under the new name.
    vm.setKeyPreset(QStringLiteral("commandRight"));
    EXPECT_EQ(defaults->value(DictationSettings::hotkey), QStringLiteral("command,right"));
    // Custom has no chord of its own, so only the preset name changes and the last chord, here
    // "command,right", becomes the starting point for recording.
    vm.setKeyPreset(QStringLiteral("custom"));
    EXPECT_EQ(defaults->value(DictationSettings::keyPreset), QStringLiteral("custom"));
    EXPECT_EQ(defaults->value(DictationSettings::hotkey), QStringLiteral("command,right"));
    EXPECT_EQ(vm.customChord(), QStringLiteral("command,right"));

    // A blank preset removes the key instead of storing blank text, and leaves the chord alone.
    // With a chord stored and no preset, the pane reads custom again.
    vm.setKeyPreset(QString());
    EXPECT_FALSE(defaults->contains(DictationSettings::keyPreset));
    EXPECT_EQ(defaults->value(DictationSettings::hotkey), QStringLiteral("command,right"));
}

TEST(DictationSettingsViewModelTest, ARecordedChordNeedsCtrlAltOrSuper)
{
    TestUserDefaults defaults;
    DictationSettingsViewModel vm(services(*defaults));
    // Shift alone, no modifier at all and fn are each too little for a chord. "control,bogus" has
    // a good modifier but a key name that does not parse. The store is checked after each attempt,
    // so a refusal that still wrote something is pinned to its own text.
    for (const char *refused : {"shift,a", "a", "fn,q", "control,bogus"}) {
        EXPECT_FALSE(vm.recordCustomChord(QString::fromLatin1(refused))) << refused;
        EXPECT_FALSE(defaults->contains(DictationSettings::hotkey)) << refused;
    }
    // An accepted chord is stored in a fixed modifier order, not the order given:
    // "option,control,k" becomes "control,option,k", and "command,shift,space" below becomes
    // "shift,command,space".
    EXPECT_TRUE(vm.recordCustomChord(QStringLiteral("option,control,k")));
    EXPECT_EQ(defaults->value(DictationSettings::hotkey), QStringLiteral("control,option,k"));
    EXPECT_TRUE(vm.recordCustomChord(QStringLiteral("command,shift,space")));
    EXPECT_EQ(vm.customChord(), QStringLiteral("shift,command,space"));
}

TEST(DictationSettingsViewModelTest, EachControlWritesItsKeyWithItsExactText)
{
    TestUserDefaults defaults;
    DictationSettingsViewModel vm(services(*defaults));
    // The values chosen differ from the defaults wherever the default is known from the first
    // test, so a setter that wrote nothing would be noticed when its key is read back.
    vm.setEnabled(false);
    vm.setActivationMode(QStringLiteral("toggle"));
    vm.setOverlayPosition(QStringLiteral("bottomOfScreen"));
    vm.setCustomModelEnabled(false);
    vm.setEngineID(QStringLiteral("cloud-deepgramNova"));
    vm.setHistoryEnabled(false);
    vm.setGrammarFixEnabled(true);
    vm.setUseAccessibilityInsertion(true);
    vm.setPasteMode(QStringLiteral("characterByCharacter"));
    // The id is in upper case and must come back letter for letter; the setter does not bring it
    // to another form.
    vm.setAIServiceProviderConfigID(QStringLiteral("0F3A2C1E-0000-4000-8000-00000000ABCD"));
    EXPECT_FALSE(defaults->value(DictationSettings::enabled));
    EXPECT_EQ(defaults->value(DictationSettings::activationMode), QStringLiteral("toggle"));
    EXPECT_EQ(defaults->value(DictationSettings::overlayPosition), QStringLiteral("bottomOfScreen"));
    EXPECT_FALSE(defaults->value(DictationSettings::customModelEnabled));
    // Hiding the engine choice keeps the engine.
    EXPECT_EQ(defaults->value(DictationSettings::engineID), QStringLiteral("cloud-deepgramNova"));
    // The history switch writes a key of the pipeline settings, as retention does, and not one of
    // the dictation settings.
    EXPECT_FALSE(defaults->value(PipelineSettings::dictationHistoryEnabled));
    EXPECT_TRUE(defaults->value(DictationSettings::grammarFixEnabled));
    EXPECT_TRUE(defaults->value(DictationSettings::useAccessibilityInsertion));
    EXPECT_EQ(defaults->value(DictationSettings::pasteMode), QStringLiteral("characterByCharacter"));
    EXPECT_EQ(defaults->value(DictationSettings::aiServiceProviderConfigID),
              QStringLiteral("0F3A2C1E-0000-4000-8000-00000000ABCD"));

    // Texts that name no choice write nothing.
    vm.setActivationMode(QStringLiteral("hold"));
    vm.setOverlayPosition(QStringLiteral("middle"));
    vm.setPasteMode(QStringLiteral("typed"));
    // The values expected are the ones set earlier, not the defaults. A refused text therefore
    // neither replaces the setting nor resets it.
    EXPECT_EQ(defaults->value(DictationSettings::activationMode), QStringLiteral("toggle"));
    EXPECT_EQ(defaults->value(DictationSettings::overlayPosition), QStringLiteral("bottomOfScreen"));
    EXPECT_EQ(defaults->value(DictationSettings::pasteMode), QStringLiteral("characterByCharacter"));
}

TEST(DictationSettingsViewModelTest, TheRetentionKindKeepsItsNumberAndTheSteppersStayInRange)
{
    struct Row
    {
        // The policy text in the store before the change, written as a kind or as a kind and a
        // count with a colon between them.
        const char *stored;
        std::function<void(DictationSettingsViewModel &)> change;
        const char *written;
    };
    // Returns a change that picks a kind. Only the pointer is captured, which is enough because
    // the table passes string literals.
    const auto kind = [](const char *k) {
        return [k](DictationSettingsViewModel &vm) { vm.setRetentionKind(QString::fromLatin1(k)); };
    };
    const auto count = [](int n) { return [n](DictationSettingsViewModel &vm) { vm.setRetentionCount(n); }; };
    // Going to another kind takes that kind's standard count, 50 for lastN and 30 for lastDays,
    // while picking the kind already in force keeps the number, so "lastN:120" stays. The kind
    // "forever" names nothing and gives "lastN:50". Counts are held to 1 to 500 for lastN and 1 to
    // 365 for lastDays: 501 becomes 500, 400 becomes 365, 0 and -2 become 1. Under "all" a count
    // has nothing to apply to and is ignored.
    const Row rows[] = {
        {"lastDays:12", kind("lastN"), "lastN:50"},
        {"lastN:120", kind("lastDays"), "lastDays:30"},
        {"lastN:120", kind("lastN"), "lastN:120"},
        {"lastDays:9", kind("lastDays"), "lastDays:9"},
        {"lastN:120", kind("all"), "all"},
        {"lastN:120", kind("forever"), "lastN:50"},
        {"lastN:5", count(0), "lastN:1"},
        {"lastN:5", count(501), "lastN:500"},
        {"lastDays:5", count(400), "lastDays:365"},
        {"lastDays:5", count(-2), "lastDays:1"},
        {"all", count(9), "all"},
    };
    for (const Row &row : rows) {
        // Each row gets defaults and a view model of its own, so no policy carries over into the
        // next row.
        TestUserDefaults defaults;
        defaults->setValue(PipelineSettings::dictationRetentionPolicy, QString::fromLatin1(row.stored));
        DictationSettingsViewModel vm(services(*defaults));
        row.change(vm);
        EXPECT_EQ(defaults->value(PipelineSettings::dictationRetentionPolicy), QString::fromLatin1(row.written))
            << row.stored;
    }
}

TEST(DictationSettingsViewModelTest, TheCharacterDelayIsKeptBetweenFiveAndFifty)
{
    TestUserDefaults defaults;
    DictationSettingsViewModel vm(services(*defaults));
    // Writing moves a number to the nearest bound, so 2 is stored as 5 and 99 as 50. This differs
    // from reading, where an out-of-range number already in the store is taken as 10.
    for (const auto &[written, stored] : {std::pair{2, 5}, std::pair{5, 5}, std::pair{33, 33}, std::pair{99, 50}}) {
        vm.setCharacterDelayMs(written);
        EXPECT_EQ(defaults->value(DictationSettings::characterDelayMs), stored) << written;
        EXPECT_EQ(vm.characterDelayMs(), stored);
    }
}

TEST(DictationSettingsViewModelTest, AWriteFromElsewhereIsSeenAtOnce)
{
    TestUserDefaults defaults;
    DictationSettingsViewModel first(services(*defaults));
    DictationSettingsViewModel second(services(*defaults));
    // The spy watches the view model that does not make the change, so a signal can reach it only
    // by way of the shared defaults.
    QSignalSpy changed(&second, &DictationSettingsViewModel::settingsChanged);
    first.setActivationMode(QStringLiteral("toggle"));
    // At least one signal is asked for, not exactly one, since how often a single write is
    // announced is not part of the promise. No event loop runs between the write and these checks,
    // so the news has to arrive directly.
    EXPECT_GE(changed.size(), 1);
    EXPECT_EQ(second.activationMode(), QStringLiteral("toggle"));
    // The spy keeps adding up, so it is emptied before the count of zero below can mean anything.
    changed.clear();
    defaults->setValue(AppSettings::settingsLastCategory, QStringLiteral("about"));
    EXPECT_EQ(changed.size(), 0) << "a setting of another pane is not the dictation pane's";
}

// ---- what the pane loads --------------------------------------------------

TEST(DictationSettingsViewModelTest, SpellingCorrectionNeedsAnEnabledDefaultProvider)
{
    // The records are shared by all rows; only the defaults are new for each. The two providers
    // differ in being enabled, which is what the last rows turn on.
    ProviderFile file;
    const auto enabled = file.add(QStringLiteral("Work"), true, 0);
    const auto disabled = file.add(QStringLiteral("Old"), false, 1);
    struct Row
    {
        const char *name;
        std::optional<QString> stored;
        bool withStore;
        bool available;
    };
    // The first row holds a good id, so the absent store alone decides it. The stored text must be
    // a UUID without braces: the braced form is refused although it names the enabled record,
    // while upper case is accepted.
    const Row rows[] = {
        {"no store", enabled->id().toString(QUuid::WithoutBraces), false, false},
        {"no default", std::nullopt, true, false},
        {"not a UUID", QStringLiteral("work"), true, false},
        {"braced UUID", enabled->id().toString(QUuid::WithBraces), true, false},
        {"unknown record", QUuid::createUuid().toString(QUuid::WithoutBraces), true, false},
        {"disabled record", disabled->id().toString(QUuid::WithoutBraces), true, false},
        {"enabled record", enabled->id().toString(QUuid::WithoutBraces), true, true},
        {"upper-case", enabled->id().toString(QUuid::WithoutBraces).toUpper(), true, true},
    };
    for (const Row &row : rows) {
        TestUserDefaults defaults;
        if (row.stored)
            defaults->setValue(DictationSettings::defaultProviderConfigID, *row.stored);
        // The check is a static function over the defaults and a store, so it can be tried here
        // without a view model or a pane.
        EXPECT_EQ(
            runTask(DictationSettingsViewModel::grammarFixAvailable(*defaults, row.withStore ? &file.store : nullptr)),
            row.available)
            << row.name;
    }
}

TEST(DictationSettingsViewModelTest, AFailingProviderStoreMeansUnavailableAndNoChoices)
{
    LogCapture log;
    FailingProviderStore store;
    // Opened before the pane appears, so both reads of the load fail straight away and settle has
    // nothing to hold it up.
    store.gate.open();
    TestUserDefaults defaults;
    // A well-formed id is needed for the check to ask the store for a record. The id belongs to no
    // provider, but the store fails before that could matter.
    defaults->setValue(DictationSettings::defaultProviderConfigID, QUuid::createUuid().toString(QUuid::WithoutBraces));
    DictationSettingsViewModel vm(services(*defaults, nullptr, &store));
    vm.appear();
    ASSERT_TRUE(settle(vm));
    EXPECT_FALSE(vm.isGrammarFixAvailable());
    EXPECT_EQ(vm.aiServices()->count(), 2) << "only None and on-device";
    // Both reads fail with the same error, yet this text is expected once, for the availability
    // check alone.
    EXPECT_EQ(log.linesContaining(QStringLiteral("Treating as unavailable")).size(), 1);
    // A store that cannot be read is logged and otherwise treated as having no providers; the user
    // is shown no error.
    EXPECT_TRUE(vm.errorMessage().isEmpty());
}

TEST(DictationSettingsViewModelTest, TheAIServiceChoicesAreNoneOnDeviceAndTheEnabledProvidersInStoreOrder)
{
    ProviderFile file;
    // Saved out of order on purpose. By sort order the disabled record would come first, then
    // First, then Second, so neither insertion order nor a missing filter could give the expected
    // list.
    file.add(QStringLiteral("Second"), true, 2);
    file.add(QStringLiteral("Disabled"), false, 0);
    const auto first = file.add(QStringLiteral("First"), true, 1);
    TestUserDefaults defaults;
    defaults->setValue(DictationSettings::defaultProviderConfigID, first->id().toString(QUuid::WithoutBraces));
    DictationSettingsViewModel vm(services(*defaults, nullptr, &file.store));
    // Attached before the first load and held to the end of the test, so that the list's changes
    // in both loads are under its watch.
    const auto tester = checkListModel(*vm.aiServices());
    vm.appear();
    ASSERT_TRUE(settle(vm));
    RowListModel &list = *vm.aiServices();
    // Two fixed rows and the two enabled providers. The count is asserted because the checks below
    // read rows by number.
    ASSERT_EQ(list.count(), 4);
    EXPECT_EQ(list.value(0, "providerId").toString(), QString());
    EXPECT_EQ(list.value(0, "displayName").toString(), qtTrId("dictation.settings.aiService.none"));
    EXPECT_EQ(list.value(1, "providerId").toString(), QStringLiteral("apple-foundation"));
    EXPECT_EQ(list.value(1, "displayName").toString(), qtTrId("dictation.settings.aiService.apple"));
    EXPECT_EQ(list.value(2, "displayName").toString(), QStringLiteral("First"));
    EXPECT_EQ(list.value(3, "displayName").toString(), QStringLiteral("Second"));
    // Rows are looked up by provider id, written without braces like the stored setting, which
    // lets the picker find its current row from the setting's text.
    EXPECT_EQ(list.indexOf(first->id().toString(QUuid::WithoutBraces)), 2);
    // Choosing it stores its value, and the picker shows it chosen.
    vm.setAIServiceProviderConfigID(QStringLiteral("apple-foundation"));
    EXPECT_EQ(defaults->value(DictationSettings::aiServiceProviderConfigID), QStringLiteral("apple-foundation"));
    EXPECT_EQ(list.indexOf(vm.aiServiceProviderConfigID()), 1);
    // Availability hangs on the default provider, not on the service chosen for dictation: picking
    // the on-device one leaves it as it was.
    EXPECT_TRUE(vm.isGrammarFixAvailable());

    // Disabling the default provider elsewhere shows at the next settings change.
    first->setIsEnabled(false);
    runTask(file.store.save(first));
    // Saving the record does not reach the pane by itself; this write to a setting starts the new
    // load. It runs asynchronously, so the test settles again before it looks.
    vm.setGrammarFixEnabled(true);
    ASSERT_TRUE(settle(vm));
    EXPECT_FALSE(vm.isGrammarFixAvailable());
    // None, on-device and Second are left, as First is now disabled.
    EXPECT_EQ(list.count(), 3);
}

TEST(DictationSettingsViewModelTest, EnginesWithoutTheirModelOrKeyAreMarked)
{
    TestUserDefaults defaults;
    // Installed models carry other names than engines: "openai_whisper-small.en" is the model
    // behind the engine "local-whisper-small.en".
    FakeModelStore models({InstalledModel::make(QUuid::createUuid(), QStringLiteral("openai_whisper-small.en"),
                                                QStringLiteral("Small (English)"), 466)});
    // The Groq entry exists but holds only spaces, and counts as no key. The other two cloud
    // engines have no entry at all.
    FakeKeychainCredentialStore keychain({{CredentialKey::cloudSTTOpenAI, QStringLiteral("sk-test")},
                                          {CredentialKey::cloudSTTGroq, QStringLiteral("  ")}});
    auto s = services(*defaults);
    s.speechModels = &models;
    s.credentials = &keychain;
    DictationSettingsViewModel vm(std::move(s));
    RowListModel &engines = *vm.engines();
    const auto tester = checkListModel(engines);
    // Every engine is listed whether it can run or not; the check changes the marks and not the
    // number of rows.
    ASSERT_EQ(engines.count(), 7);
    // Before the check nothing is marked.
    for (int row = 0; row < engines.count(); ++row)
        EXPECT_TRUE(engines.value(row, "available").toBool()) << row;
    vm.appear();
    ASSERT_TRUE(settle(vm));
    const std::pair<const char *, bool> expected[] = {
        {"local-whisper-small.en", true},
        {"local-whisper-medium.en", false},
        {"local-whisper-large-v3", false},
        {"cloud-openAIWhisper", true},
        {"cloud-elevenLabsScribe", false},
        {"cloud-deepgramNova", false},
        {"cloud-groq", false},
    };
    for (int row = 0; row < 7; ++row) {
        // The order of the engines is checked along with their marks, since both come from the
        // same table.
        EXPECT_EQ(engines.keyAt(row), QString::fromLatin1(expected[row].first));
        EXPECT_EQ(engines.value(row, "available").toBool(), expected[row].second) << expected[row].first;
        // A reason is given exactly when the engine cannot run: available rows have none and the
        // others must have one.
        EXPECT_EQ(engines.value(row, "unavailableReason").toString().isEmpty(), expected[row].second);
    }
    EXPECT_TRUE(vm.engineWarning().isEmpty()) << "the default engine's model is installed";
    // The warning follows the chosen engine at once, from the marks already loaded, so no settling
    // is needed after each choice.
    vm.setEngineID(QStringLiteral("cloud-groq"));
    EXPECT_EQ(vm.engineWarning(), qtTrId("dictation.engine.unavailable.noKey"));
    vm.setEngineID(QStringLiteral("local-whisper-medium.en"));
    EXPECT_EQ(vm.engineWarning(), qtTrId("dictation.engine.unavailable.notInstalled"));
    // Row 3 is the first cloud engine, after the three local ones.
    EXPECT_TRUE(engines.value(3, "isCloud").toBool());
    EXPECT_FALSE(engines.value(0, "isCloud").toBool());
}

// A fresh profile stores no engine and has only the model it picked at the
// start: the default engine names that model and warns of nothing.
TEST(DictationSettingsViewModelTest, TheDefaultEngineWithoutItsOwnModelIsTheUsersModelAndNoWarning)
{
    TestUserDefaults defaults;
    // Only the tiny model is installed, and none of the local engines is named after it.
    FakeModelStore models({InstalledModel::make(QUuid::createUuid(), QStringLiteral("openai_whisper-tiny"),
                                                QStringLiteral("Tiny"), 75)});
    auto s = services(*defaults);
    s.speechModels = &models;
    DictationSettingsViewModel vm(std::move(s));
    RowListModel &engines = *vm.engines();
    vm.appear();
    ASSERT_TRUE(settle(vm));
    ASSERT_EQ(engines.keyAt(0), QStringLiteral("local-whisper-small.en"));
    EXPECT_EQ(vm.engineID(), QStringLiteral("local-whisper-small.en"));
    // The model this engine is named after is missing, as medium.en was in the test above, yet the
    // row is not marked. With no engine stored, any model of the user's can serve, and the title
    // changes to say so.
    EXPECT_TRUE(engines.value(0, "available").toBool());
    EXPECT_TRUE(engines.value(0, "unavailableReason").toString().isEmpty());
    EXPECT_EQ(engines.value(0, "title").toString(), qtTrId("dictation.engine.local.defaultModel"));
    EXPECT_TRUE(vm.engineWarning().isEmpty());
    // A model the user did choose and lacks still says so.
    vm.setEngineID(QStringLiteral("local-whisper-medium.en"));
    // Once an engine is stored by choice, the installed tiny model no longer stands in for it.
    EXPECT_EQ(vm.engineWarning(), qtTrId("dictation.engine.unavailable.notInstalled"));
}

TEST(DictationSettingsViewModelTest, PermissionsAreReadWhenThePaneAppearsAndAfterTheSwitchChanges)
{
    FakePermissionsService permissions({{PermissionKind::inputMonitoring, PermissionStatus::granted},
                                        {PermissionKind::accessibility, PermissionStatus::notDetermined}});
    TestUserDefaults defaults;
    DictationSettingsViewModel vm(services(*defaults, &permissions));
    // Building the view model reads no permission: input monitoring is granted in the service
    // already but shows as missing until the pane appears.
    EXPECT_FALSE(vm.isInputMonitoringGranted());
    vm.appear();
    ASSERT_TRUE(settle(vm));
    EXPECT_TRUE(vm.isInputMonitoringGranted());
    // An undetermined permission counts as not granted.
    EXPECT_FALSE(vm.isAccessibilityGranted());
    EXPECT_EQ(vm.sessionType(), QStringLiteral("x11"));

    // The grant asks, then reads again (the in-memory service grants an undetermined kind).
    vm.setUseAccessibilityInsertion(true);
    // The status is read again after the request, so the row changes without the pane having to
    // appear once more.
    vm.requestAccessibilityAccess();
    ASSERT_TRUE(settle(vm));
    EXPECT_TRUE(vm.isAccessibilityGranted());
}

// The load reads the store in two steps: the pane that lives goes on to
// the list of services once the first answers, the destroyed one stops there.
TEST(DictationSettingsViewModelTest, TheDestroyedPaneLeavesTheLoadBehind)
{
    // The living pane is the control run. Its single listing shows that the load does reach the
    // second step, so the zero for the destroyed pane means that it stopped.
    for (const bool destroyed : {false, true}) {
        SCOPED_TRACE(destroyed ? "destroyed while loading" : "alive");
        FailingProviderStore store;
        TestUserDefaults defaults;
        // A well-formed id makes the first step ask for a record and wait at the gate. Without
        // one, that step could answer without reaching the store, and nothing would hold the load
        // there.
        defaults->setValue(DictationSettings::defaultProviderConfigID,
                           QUuid::createUuid().toString(QUuid::WithoutBraces));
        // Held by pointer so that it can be destroyed in mid-load, while the store and the
        // defaults live on to the end of the pass.
        auto vm = std::make_unique<DictationSettingsViewModel>(services(*defaults, nullptr, &store));
        vm->appear();
        // If the load had ended already, destroying the pane would prove nothing.
        ASSERT_TRUE(vm->isBusy()) << "the load has to be under way";
        if (destroyed)
            vm.reset();
        // Opened only after the pane is gone, so the waiting read resumes and fails with no view
        // model to report to.
        store.gate.open();
        // Lets the resumed load run as far as it will go before the listings are counted; checked
        // too early, zero would say nothing.
        drainEvents();
        EXPECT_EQ(store.listings, destroyed ? 0 : 1) << "the store was still read for a pane that is gone";
        if (!destroyed) {
            // The living pane finished the load: a list the store cannot
            // read offers None and on-device alone, as any failing store does.
            ASSERT_TRUE(settle(*vm));
            EXPECT_FALSE(vm->isBusy());
            EXPECT_EQ(vm->aiServices()->count(), 2);
            EXPECT_TRUE(vm->errorMessage().isEmpty());
        }
    }
}

// ---- drawn ---------------------------------------------------------------

TEST(DictationSettingsScreenTest, ThePaneIsDrawnInTheSettingsWindowInBothSchemes)
{
    struct Row
    {
        const char *name;
        ScreenFixture::Scheme scheme;
    };
    for (const Row &row : {Row{"settings-dictation-900x600-light", ScreenFixture::Scheme::light},
                           Row{"settings-dictation-900x600-dark", ScreenFixture::Scheme::dark}}) {
        SCOPED_TRACE(row.name);
        // Each scheme gets a fixture of its own, so the second picture owes nothing to the window
        // or the settings of the first.
        ScreenFixture fixture;
        // The settings window opens on the category stored last, so this brings up the dictation
        // pane without a click. It has to be stored before the window is shown.
        fixture.defaults().setValue(AppSettings::settingsLastCategory, QStringLiteral("dictation"));
        // The custom preset is stored so that the chord field is part of the picture; the wait
        // below depends on it.
        fixture.defaults().setValue(DictationSettings::keyPreset, QStringLiteral("custom"));
        QQuickItem *view = fixture.show(QStringLiteral("settings"), {900, 600}, row.scheme);
        ASSERT_NE(view, nullptr);
        // The pane's items may not exist yet when the window is first shown, so the test waits for
        // the chord field before it looks up other items or takes the picture.
        ASSERT_TRUE(QTest::qWaitFor([&] { return fixture.item(QStringLiteral("dictationChordField")) != nullptr; }));
        EXPECT_TRUE(fixture.item(QStringLiteral("dictationCustomShortcut"))->isVisible());
        const QImage image = fixture.grab(QString::fromLatin1(row.name));
        // The grabbed image is measured in device pixels: at a ratio of 2 the 900 by 600 window
        // gives 1800 by 1200.
        EXPECT_EQ(image.size(), QSize(900, 600) * fixture.window()->devicePixelRatio());
    }
}

} // namespace
