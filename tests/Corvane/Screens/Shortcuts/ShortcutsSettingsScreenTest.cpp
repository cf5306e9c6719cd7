// The shortcuts pane's view model over a settings file of the test's own:
// which chord each row shows for what is stored, what a recorded chord
// writes, the chords that are refused, a settings file that cannot be
// written (the previous chord back in force), and the chord reaching the
// running dictation listener; and the pane drawn in the settings window in
// both schemes.
#include "Corvane/App/AppServices.h"
#include "Corvane/App/AppSettings.h"
#include "Corvane/Dictation/HotkeyServiceCoordinator.h"
#include "Corvane/Screens/Shortcuts/ShortcutsSettingsViewModel.h"
#include "Integrations/Hotkeys/DictationSettings.h"
#include "Integrations/Hotkeys/FakeHotkeyService.h"
#include "Integrations/Hotkeys/GlobalShortcutSettings.h"
#include "Platform/UserDefaults.h"
#include "support/RunTask.h"
#include "support/Screens/ScreenFixture.h"
#include "support/TempDir.h"
#include "support/TestUserDefaults.h"
#include "support/ViewModelTesting.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

// Row id of the dictation shortcut in the list model; the same text is what record, refuse and
// beginRecording take to say which row they act on.
const QString dictation = QStringLiteral("dictation");

// Looks the row up by id on each call, so the answer follows the model as it stands now and not an
// index taken before a change. An id that is not listed gives a null string, which fails a
// comparison with any chord instead of reading row -1.
QString shownChord(ShortcutsSettingsViewModel &vm, const QString &id)
{
    const int row = vm.shortcuts()->indexOf(id);
    return row < 0 ? QString() : vm.shortcuts()->value(row, "chord").toString();
}

// ---- rows ------------------------------------------------------------------

TEST(ShortcutsSettingsViewModelTest, EveryGlobalChordIsListedWithItsTexts)
{
    ScreenFixture texts; // the application's English texts
    TestUserDefaults defaults;
    ShortcutsSettingsViewModel vm(*defaults);
    // Held in a variable so that it lives to the end of the test, over all the reads below.
    auto tester = checkListModel(*vm.shortcuts());
    struct Row
    {
        const char *id;
        const char *title;
        const char *chord;
    };
    // Nothing is stored, so these are the default chords. The order counts too: the loop compares
    // entry i with row i, so adding or moving a shortcut in the pane needs the same change here.
    const Row rows[] = {
        {"startStopRecording", "Start / Stop Recording", "shift,command,r"},
        {"dictation", "Dictate Into Active App", "control,option,command,d"},
        {"quickDictate", "Quick Dictate", "control,option,command,period"},
        {"liveCaptions", "Show Live Captions", "shift,command,l"},
    };
    // An assertion and not an expectation, because the loop reads the model by position and must
    // not run past its last row.
    ASSERT_EQ(vm.shortcuts()->count(), int(std::size(rows)));
    for (int i = 0; i < int(std::size(rows)); ++i) {
        SCOPED_TRACE(rows[i].id);
        EXPECT_EQ(vm.shortcuts()->keyAt(i), QString::fromLatin1(rows[i].id));
        EXPECT_EQ(vm.shortcuts()->value(i, "title").toString(), QString::fromUtf8(rows[i].title));
        EXPECT_EQ(vm.shortcuts()->value(i, "chord").toString(), QString::fromLatin1(rows[i].chord));
        EXPECT_FALSE(vm.shortcuts()->value(i, "description").toString().isEmpty());
        EXPECT_TRUE(vm.shortcuts()->value(i, "listening").toBool());
    }
    EXPECT_EQ(vm.shortcuts()->value(0, "description").toString(),
              QStringLiteral("Toggle a global recording from anywhere on the system."));
    EXPECT_TRUE(vm.refusedShortcut().isEmpty());
}

TEST(ShortcutsSettingsViewModelTest, AChordRecordedForAnAppShortcutIsItsOwnSetting)
{
    TestUserDefaults defaults;
    ShortcutsSettingsViewModel vm(*defaults);
    const QString record = QStringLiteral("startStopRecording");
    // The modifier comes in as "alt" and is stored as "option": record writes the storage
    // spelling, so "control,alt,r" becomes "control,option,r".
    EXPECT_TRUE(vm.record(record, QStringLiteral("control,alt,r")));
    EXPECT_EQ(defaults->value(GlobalShortcutSettings::startStopRecording), QStringLiteral("control,option,r"));
    EXPECT_EQ(shownChord(vm, record), QStringLiteral("control,option,r"));
    EXPECT_FALSE(defaults->contains(DictationSettings::hotkey)) << "dictation's chord is left alone";
    // Shift alone does not make a global chord. The refusal marks this row and leaves the chord
    // recorded above in the store.
    EXPECT_FALSE(vm.record(record, QStringLiteral("shift,r")));
    EXPECT_EQ(vm.refusedShortcut(), record);
    EXPECT_EQ(defaults->value(GlobalShortcutSettings::startStopRecording), QStringLiteral("control,option,r"));
    // Written elsewhere (an older file, a hand edit): the row shows the chord in force.
    defaults->setValue(GlobalShortcutSettings::startStopRecording, QStringLiteral("shift,q"));
    // "shift,q" has no Ctrl, Alt or Super, so the row falls back to the shortcut's default and not
    // to the "control,option,r" recorded earlier.
    EXPECT_EQ(shownChord(vm, record), QStringLiteral("shift,command,r"));
}

// ---- app shortcuts ---------------------------------------------------------

TEST(BundledShortcutTest, TheFolderListsItsScriptsInFileNameOrderWithTitlesAndSummaries)
{
    ScreenFixture texts; // the application's English texts
    TempDir dir;
    // Each file is closed when its QFile goes out of scope, so the bytes are on disk before load
    // reads the folder. A failed open only leaves the lambda; the test goes on to the comparisons
    // below.
    const auto write = [&](const char *name, const QByteArray &bytes) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    // Zebra is written before Alpha so that the expected order has to come from load and not from
    // the order of creation.
    write("Zebra.sh", "#!/bin/sh\n");
    write("Zebra.txt", "  Stripes.\n\n");
    write("Alpha.sh", "#!/bin/sh\n");
    // Only white space: the companion is readable but trims to nothing, which gives an empty
    // summary and not the default one.
    write("Alpha.txt", " \n\t ");
    // Differs from Alpha.sh by case alone, so the temporary folder has to be on a file system that
    // tells the two apart. It has no companion of its own and must not pick up Alpha.txt.
    write("alpha.sh", "#!/bin/sh\n");
    write("OpenURLInBrowser.sh", "#!/bin/sh\n");
    // The bytes 0xff and 0xfe occur nowhere in valid UTF-8, so this companion counts as unreadable
    // and the default summary is used.
    write("OpenURLInBrowser.txt", "\xff\xfe not UTF-8");
    // From here on nothing may be listed: a suffix in capitals, a hidden file, a summary with no
    // script beside it, and a folder whose name ends in .sh.
    write("Shouting.SH", "#!/bin/sh\n");
    write(".Hidden.sh", "#!/bin/sh\n");
    write("Notes.txt", "a summary without a script");
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Folder.sh")));

    const auto shortcuts = BundledShortcut::load(dir.path());
    QStringList ids, titles, summaries;
    for (const BundledShortcut &shortcut : shortcuts) {
        ids << shortcut.id;
        titles << shortcut.title;
        summaries << shortcut.summary;
        // The id is the file name without ".sh", its case kept, so the file can be found again
        // from the id.
        EXPECT_EQ(shortcut.fileURL, QUrl::fromLocalFile(dir.filePath(shortcut.id + QStringLiteral(".sh"))));
    }
    // The order is by character code: "Z" (90) sorts before "a" (97), which puts Zebra ahead of
    // alpha.
    EXPECT_EQ(ids, (QStringList{"Alpha", "OpenURLInBrowser", "Zebra", "alpha"})) << "capitals before small letters";
    // A space goes before every capital after the first letter, also within a run of them, so
    // "URL" comes out as "U R L". A name without capitals is left as it is.
    EXPECT_EQ(titles, (QStringList{"Alpha", "Open U R L In Browser", "Zebra", "alpha"}));
    const QString fallback = QStringLiteral("A script for the command line.");
    EXPECT_EQ(summaries, (QStringList{QString(), fallback, QStringLiteral("Stripes."), fallback}))
        << "blank companion: empty; unreadable or missing: the default";

    // A folder that does not exist and an empty path both give an empty list. To QDir an empty
    // path means the current directory, whose scripts must not turn up here.
    EXPECT_TRUE(BundledShortcut::load(dir.filePath(QStringLiteral("missing"))).empty());
    EXPECT_TRUE(BundledShortcut::load(QString()).empty());
}

TEST(ShortcutsSettingsViewModelTest, TheShippedScriptsAreListedAndOpenedWithTheDefaultApplication)
{
    TestUserDefaults defaults;
    QList<QUrl> opened;
    const QString folder = QStringLiteral(CORVANE_SOURCE_DIR "/data/shortcuts");
    // The opener is passed in, so the test collects the URLs and no application is launched. The
    // list is declared before the view model because the lambda keeps a reference to it.
    ShortcutsSettingsViewModel vm(*defaults, {folder, [&opened](const QUrl &url) { opened.append(url); }});
    auto tester = checkListModel(*vm.appShortcuts());
    ASSERT_GE(vm.appShortcuts()->count(), 1);
    for (int row = 0; row < vm.appShortcuts()->count(); ++row) {
        const QString id = vm.appShortcuts()->keyAt(row);
        SCOPED_TRACE(id.toStdString());
        // Fails for a shipped script whose companion text is blank, since that leaves the summary
        // empty.
        EXPECT_FALSE(vm.appShortcuts()->value(row, "summary").toString().isEmpty()) << "every script says what it does";
        // The scripts are read from the source tree, so their executable bit has to be set there.
        // QFileInfo wants a path, hence the conversion from the URL.
        EXPECT_TRUE(QFileInfo(vm.appShortcuts()->value(row, "fileUrl").toUrl().toLocalFile()).isExecutable());
    }
    const QString first = vm.appShortcuts()->keyAt(0);
    EXPECT_TRUE(vm.openAppShortcut(first));
    EXPECT_EQ(opened, QList<QUrl>{vm.appShortcuts()->value(0, "fileUrl").toUrl()});
    // An unknown id is answered with false and never reaches the opener, so the count below stays
    // at one.
    EXPECT_FALSE(vm.openAppShortcut(QStringLiteral("NoSuchScript")));
    EXPECT_EQ(opened.size(), 1);

    // Without a folder the section is empty (its text says so).
    ShortcutsSettingsViewModel bare(*defaults);
    EXPECT_EQ(bare.appShortcuts()->count(), 0);
    // The id is a real one from the other view model; it is refused here because this one lists no
    // scripts.
    EXPECT_FALSE(bare.openAppShortcut(first));
}

// One stored text and the chord the dictation row must show for it.
struct StoredChordCase
{
    // Becomes the last part of the test's name, so it has to be unique and made of letters, digits
    // or underscores.
    const char *name;
    const char *stored; // nullptr: nothing stored
    const char *shown;
};

class ShortcutsStoredChord : public testing::TestWithParam<StoredChordCase>
{
};

// The row shows the chord the listener installs, never a stored text it ignores.
TEST_P(ShortcutsStoredChord, TheRowShowsTheChordInForce)
{
    TestUserDefaults defaults;
    // For a null pointer the key stays absent, which is a different case from storing an empty
    // text. The write comes before the view model is made, so this covers its first read; later
    // writes are covered by WritesFromElsewhereAreFollowed.
    if (GetParam().stored)
        defaults->setValue(DictationSettings::hotkey, QString::fromLatin1(GetParam().stored));
    ShortcutsSettingsViewModel vm(*defaults);
    EXPECT_EQ(shownChord(vm, dictation), QString::fromLatin1(GetParam().shown));
}

// "ctrl,shift,k" is accepted and shown in the storage spelling, "control,shift,k". "hyper,q" names
// an unknown modifier and "shift,a" has only Shift, so both show the default chord.
INSTANTIATE_TEST_SUITE_P(
    Stored, ShortcutsStoredChord,
    testing::Values(StoredChordCase{"nothing", nullptr, "control,option,command,d"},
                    StoredChordCase{"custom", "ctrl,shift,k", "control,shift,k"},
                    StoredChordCase{"rightSuperPreset", "command,right", "command,right"},
                    StoredChordCase{"unparsable", "hyper,q", "control,option,command,d"},
                    StoredChordCase{"shiftOnly", "shift,a", "control,option,command,d"}),
    [](const testing::TestParamInfo<StoredChordCase> &info) { return std::string(info.param.name); });

TEST(ShortcutsSettingsViewModelTest, WritesFromElsewhereAreFollowed)
{
    TestUserDefaults defaults;
    ShortcutsSettingsViewModel vm(*defaults);
    // Has to stay alive across the writes below, which change rows while the model is in use.
    auto tester = checkListModel(*vm.shortcuts());
    defaults->setValue(DictationSettings::hotkey, QStringLiteral("option,space"));
    // The view model is not called between the write and this check: it has to notice the change
    // in the store by itself.
    EXPECT_EQ(shownChord(vm, dictation), QStringLiteral("option,space"));
    defaults->setValue(DictationSettings::enabled, false);
    // The listening column follows the enabled setting; with nothing stored it is true, as the
    // first test shows.
    EXPECT_FALSE(vm.shortcuts()->value(vm.shortcuts()->indexOf(dictation), "listening").toBool());
}

// ---- recording ---------------------------------------------------------------

TEST(ShortcutsSettingsViewModelTest, ARecordedChordIsStoredAsTheCustomDictationKey)
{
    TestUserDefaults defaults;
    defaults->setValue(DictationSettings::keyPreset, QStringLiteral("commandRight"));
    defaults->setValue(DictationSettings::hotkey, QStringLiteral("command,right"));
    ShortcutsSettingsViewModel vm(*defaults);
    // The modifiers arrive as option, control and are stored as control, option: record puts them
    // in a fixed order. The preset starts as "commandRight", so "custom" below can only come from
    // this call.
    EXPECT_TRUE(vm.record(dictation, QStringLiteral("option,control,k")));
    EXPECT_EQ(defaults->value(DictationSettings::keyPreset), QStringLiteral("custom"));
    EXPECT_EQ(defaults->value(DictationSettings::hotkey), QStringLiteral("control,option,k"));
    EXPECT_EQ(shownChord(vm, dictation), QStringLiteral("control,option,k"));
    // What a later launch reads.
    auto reopened = defaults.reopened();
    EXPECT_EQ(reopened->value(DictationSettings::hotkey), QStringLiteral("control,option,k"));
    EXPECT_TRUE(vm.errorMessage().isEmpty());
}

TEST(ShortcutsSettingsViewModelTest, AChordWithoutCtrlAltOrSuperIsRefusedAndNothingIsStored)
{
    TestUserDefaults defaults;
    ShortcutsSettingsViewModel vm(*defaults);
    QSignalSpy refusedChanged(&vm, &ShortcutsSettingsViewModel::refusedShortcutChanged);
    // In turn: Shift alone, a bare key, no chord, an unknown modifier, and two keys after one
    // modifier.
    for (const char *refused : {"shift,a", "a", "", "hyper,q", "control,a,b"}) {
        SCOPED_TRACE(refused);
        EXPECT_FALSE(vm.record(dictation, QString::fromLatin1(refused)));
        EXPECT_EQ(vm.refusedShortcut(), dictation);
    }
    // Five refusals, one signal: the property changes from empty to "dictation" once and then
    // keeps the same value.
    EXPECT_EQ(refusedChanged.count(), 1);
    EXPECT_FALSE(defaults->contains(DictationSettings::hotkey));
    EXPECT_FALSE(defaults->contains(DictationSettings::keyPreset));

    // An unknown row stores nothing either.
    EXPECT_FALSE(vm.record(QStringLiteral("globalRecord"), QStringLiteral("control,shift,r")));
    EXPECT_FALSE(defaults->contains(DictationSettings::hotkey));

    // Starting again clears the refusal; a good chord is taken.
    vm.beginRecording(dictation);
    EXPECT_TRUE(vm.refusedShortcut().isEmpty());
    // A refusal can also be reported without a chord; it sets the same property as a failed
    // record, and the next accepted chord clears it.
    vm.refuse(dictation);
    EXPECT_EQ(vm.refusedShortcut(), dictation);
    EXPECT_TRUE(vm.record(dictation, QStringLiteral("control,space")));
    EXPECT_TRUE(vm.refusedShortcut().isEmpty());
}

// A settings file whose folder has become a plain file: every write fails.
TEST(ShortcutsSettingsViewModelTest, AChordThatCannotBeSavedIsRolledBackAndExplained)
{
    ScreenFixture texts; // the application's English texts
    TempDir dir;
    const QString folder = dir.filePath(QStringLiteral("config"));
    UserDefaults defaults(folder + QStringLiteral("/defaults.json"));
    defaults.setValue(DictationSettings::hotkey, QStringLiteral("control,shift,k"));
    // The old chord has to reach the disk while the folder can still be written; from the next
    // step on no write succeeds.
    ASSERT_TRUE(defaults.sync());
    ASSERT_TRUE(QDir(folder).removeRecursively());
    // A plain file where the folder was stops every write below that path, even for root, whom
    // permission bits would not hold back.
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    ShortcutsSettingsViewModel vm(defaults);
    // False stands for a failed save as well as for a refused chord; the error message is what
    // tells this case apart.
    EXPECT_FALSE(vm.record(dictation, QStringLiteral("control,option,j")));
    EXPECT_EQ(defaults.value(DictationSettings::hotkey), QStringLiteral("control,shift,k"));
    // The rollback covers both keys record writes. The preset was not stored before, so it has to
    // be absent again and not left at "custom".
    EXPECT_FALSE(defaults.contains(DictationSettings::keyPreset));
    EXPECT_EQ(shownChord(vm, dictation), QStringLiteral("control,shift,k"));
    EXPECT_EQ(vm.errorMessage(),
              QStringLiteral("The shortcut could not be saved because the settings file cannot be written. The previous "
                             "shortcut is still in use."));
    // Recording again starts without the old message.
    vm.beginRecording(dictation);
    EXPECT_TRUE(vm.errorMessage().isEmpty());
}

// The running listener of the app (the demo container's, over the fake
// keyboard) installs what the pane records, and nothing for a refused chord.
TEST(ShortcutsSettingsViewModelTest, ARecordedChordReachesTheRunningDictationListener)
{
    ScreenFixture fixture;
    auto &lifecycle = fixture.services().lifecycle;
    // The cast checks that the container really runs on the fake keyboard; with another service it
    // gives null and the test stops here.
    auto *keyboard = dynamic_cast<FakeHotkeyService *>(lifecycle.hotkeyService.get());
    ASSERT_NE(keyboard, nullptr);
    // The coordinator has to be running before anything is recorded. With nothing stored it
    // installs the default chord, which is the starting point for the change below.
    runTask(lifecycle.hotkeyServiceCoordinator->start());
    ASSERT_EQ(keyboard->activeChord(), KeystrokeChord::defaultHotkey());

    auto *vm = fixture.makeViewModel<ShortcutsSettingsViewModel>(QStringLiteral("settings.shortcuts"));
    ASSERT_NE(vm, nullptr);
    const auto expected = KeystrokeChord::fromStorageString(u"control,option,space");
    ASSERT_TRUE(vm->record(dictation, QStringLiteral("control,option,space")));
    // The listener may take up the new chord only after record has returned, so the test runs the
    // event loop until it is installed.
    EXPECT_TRUE(QTest::qWaitFor([&] { return keyboard->activeChord() == expected; }));

    // Taken once the good chord is in force, so that any later start could only come from the
    // refused one.
    const int starts = keyboard->startCount();
    EXPECT_FALSE(vm->record(dictation, QStringLiteral("shift,x")));
    // Gives a queued reinstall the chance to run; without this the count could match simply
    // because nothing had happened yet.
    drainEvents();
    EXPECT_EQ(keyboard->startCount(), starts);
    EXPECT_EQ(keyboard->activeChord(), expected);
    // Stopped while the fixture, whose services the coordinator belongs to, is still alive.
    runTask(lifecycle.hotkeyServiceCoordinator->stop());
}

// ---- drawn -------------------------------------------------------------------

TEST(ShortcutsSettingsScreenTest, ThePaneIsDrawnInTheSettingsWindowInBothSchemes)
{
    struct Row
    {
        const char *name;
        ScreenFixture::Scheme scheme;
    };
    for (const Row &row : {Row{"settings-shortcuts-900x600-light", ScreenFixture::Scheme::light},
                           Row{"settings-shortcuts-900x600-dark", ScreenFixture::Scheme::dark}}) {
        SCOPED_TRACE(row.name);
        ScreenFixture fixture;
        // Has to be stored before the window is shown, which then opens at this category.
        fixture.defaults().setValue(AppSettings::settingsLastCategory, QStringLiteral("shortcuts"));
        QQuickItem *view = fixture.show(QStringLiteral("settings"), {900, 600}, row.scheme);
        ASSERT_NE(view, nullptr);
        // Waits for the dictation row's field, so that the picture is not taken before the list is
        // there.
        ASSERT_TRUE(QTest::qWaitFor([&] { return fixture.item(QStringLiteral("shortcutField-dictation")) != nullptr; }));
        const QImage image = fixture.grab(QString::fromLatin1(row.name));
        // The grab is in device pixels: at a pixel ratio of 2 the image is 1800×1200.
        EXPECT_EQ(image.size(), QSize(900, 600) * fixture.window()->devicePixelRatio());
    }
}

} // namespace
