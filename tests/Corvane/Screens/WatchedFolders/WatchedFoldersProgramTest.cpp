// The watched-folders pane in the real program: Ctrl+, opens the settings at
// the pane (the empty list, the add row and background watching off), and a
// folder chosen in the pane's folder dialog is watched at once, with no other
// setting touched: a spoken file (espeak-ng) moved into it is imported and
// transcribed with the whisper test model and listed in the library. Drawn in
// both schemes.
#include "Corvane/App/AppSettings.h"
#include "Models/Recording.h"
#include "Models/Transcript.h"
#include "Persistence/CorvaneMigrationPlan.h"
#include "Persistence/ModelContainerFactory.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/UserDefaults.h"

#include "support/Screens/ScreenProgram.h"
#include "support/SpeechFixture.h"
#include "support/TempDir.h"
#include "support/TestDisplay.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

QString schemeName(bool dark)
{
    return dark ? QStringLiteral("dark") : QStringLiteral("light");
}

// Opens the program's settings at the watched-folders pane; the window's id.
QString openThePane(ScreenProgram &program)
{
    program.configure([](UserDefaults &defaults) {
        defaults.setValue(AppSettings::settingsLastCategory, QStringLiteral("watchedFolders"));
        defaults.setValue(AppSettings::openFilesEnabled, true);
    });
    if (!program.start())
        return {};
    return program.openSettings();
}

// Positions in the 900×600 settings window, measured on the program's
// screenshots: the pane's "Add Folder…" button, and in the folder dialog
// (a sheet centred over the window) its first folder row and its Open button.
constexpr QPoint addFolderButton{322, 169};
constexpr QPoint dialogFirstFolder{450, 212};
constexpr QPoint dialogOpenButton{700, 463};

void addAFolderAndImportASpokenFile(bool dark)
{
    if (!speechToolsAvailable())
        GTEST_SKIP() << "espeak-ng is not installed";
    ScreenProgram program({QStringLiteral("com.norrik.Corvane.WatchedFoldersSettings"),
                           QStringLiteral("com.norrik.Corvane.WatchFolderIngest"),
                           QStringLiteral("com.norrik.Corvane.Pipeline"),
                           QStringLiteral("com.norrik.Corvane.Sidebar")});
    if (dark && !program.preferDarkScheme())
        GTEST_SKIP() << "the session already has a settings portal";
    ASSERT_TRUE(program.installTestSpeechModel());
    // The dialog lists the folders of `parent`: only the one to watch.
    TempDir parent;
    const QString watched = parent.makeDir(QStringLiteral("Dropbox Recordings"));

    const QString window = openThePane(program);
    ASSERT_FALSE(window.isEmpty()) << program.log().toStdString();
    program.click(window, addFolderButton);
    // The dialog's path field (Ctrl+L) goes to the parent folder.
    program.press(QStringLiteral("ctrl+l"), window);
    program.press(QStringLiteral("ctrl+a"), window);
    program.type(parent.path(), window);
    program.press(QStringLiteral("Return"), window);
    program.screenshot(QStringLiteral("watchedFolders-program-dialog-") + schemeName(dark), window);
    program.click(window, dialogFirstFolder);
    program.click(window, dialogOpenButton);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Added Watch Folder via picker. Count now 1.")))
        << program.log().toStdString();
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Multi-watcher reapplied — 1 folder(s) active.")))
        << "the running program watches the added folder\n"
        << program.log().toStdString();
    program.screenshot(QStringLiteral("watchedFolders-program-folder-") + schemeName(dark), window);

    // Spoken elsewhere, then moved in whole, as a file manager would.
    TempDir elsewhere;
    const QString spoken = elsewhere.filePath(QStringLiteral("Weekly standup.wav"));
    ASSERT_TRUE(speakToWav(QStringLiteral("the weekly standup, with notes for the team"), spoken));
    ASSERT_TRUE(QFile::rename(spoken, watched + QStringLiteral("/Weekly standup.wav")));
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Pipeline completed: persisted transcript"), 180s))
        << program.log().toStdString();

    // The library lists it (the settings window set aside).
    TestDisplay::xdotool({QStringLiteral("windowminimize"), QStringLiteral("--sync"), window});
    program.press(QStringLiteral("ctrl+3"));
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Selected transcriptions")));
    program.screenshot(QStringLiteral("watchedFolders-program-library-") + schemeName(dark));

    ModelContainer library(ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
                           ModelConfiguration::file(program.dataFolder() + QStringLiteral("/Corvane.sqlite")));
    const auto recordings = library.mainContext().fetch<Recording>();
    ASSERT_EQ(recordings.size(), 1u);
    EXPECT_EQ(recordings.front()->title(), QStringLiteral("Weekly standup"));
    EXPECT_EQ(recordings.front()->source(), RecordingSource::imported);
    EXPECT_EQ(library.mainContext().fetch<Transcript>().size(), 1u);
}

} // namespace

TEST(WatchedFoldersProgram, CtrlCommaOpensTheEmptyPane)
{
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(schemeName(dark).toStdString());
        ScreenProgram program({QStringLiteral("com.norrik.Corvane.WatchedFoldersSettings")});
        if (dark && !program.preferDarkScheme())
            GTEST_SKIP() << "the session already has a settings portal";
        const QString window = openThePane(program);
        ASSERT_FALSE(window.isEmpty()) << program.log().toStdString();
        program.screenshot(QStringLiteral("watchedFolders-program-empty-") + schemeName(dark), window);
    }
}

TEST(WatchedFoldersProgram, AFolderAddedInThePaneImportsASpokenFileLight)
{
    addAFolderAndImportASpokenFile(false);
}

TEST(WatchedFoldersProgram, AFolderAddedInThePaneImportsASpokenFileDark)
{
    addAFolderAndImportASpokenFile(true);
}
