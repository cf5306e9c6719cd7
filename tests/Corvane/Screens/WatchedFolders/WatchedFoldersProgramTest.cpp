// The watched-folders pane in the real program: Ctrl+, opens the settings at
// the pane (the empty list, the add row and background watching off), and a
// folder chosen in the pane's folder dialog is watched at once, with no other
// setting touched: a spoken file (held-out sentences) moved into it is
// imported and transcribed with the tiny Whisper model into the words the
// batch engine reads in that file, listed in the library and found by the
// search screen. Drawn in both schemes.
#include "Corvane/App/AppSettings.h"
#include "Models/Recording.h"
#include "Models/Transcript.h"
#include "Persistence/CorvaneMigrationPlan.h"
#include "Persistence/ModelContainerFactory.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/UserDefaults.h"

#include "support/RunTask.h"
#include "support/Screens/ScreenProgram.h"
#include "support/Screens/StoredWords.h"
#include "support/SpeechFixture.h"
#include "support/TempDir.h"
#include "support/TestDisplay.h"
#include "support/HeldOutSpeech.h"
#include "support/Screens/SpokenSentences.h"
#include "support/Screens/StreamingTestModel.h"
#include "support/WordErrorRate.h"

#include <QFile>
#include <QRegularExpression>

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
    if (!speechToolsAvailable(true))
        GTEST_SKIP() << "espeak-ng and sox are needed";
    ScreenProgram program({QStringLiteral("com.norrik.Corvane.WatchedFoldersSettings"),
                           QStringLiteral("com.norrik.Corvane.WatchFolderIngest"),
                           QStringLiteral("com.norrik.Corvane.Pipeline"),
                           QStringLiteral("com.norrik.Corvane.Sidebar"),
                           QStringLiteral("com.norrik.Corvane.SearchViewModel")});
    if (dark && !program.preferDarkScheme())
        GTEST_SKIP() << "the session already has a settings portal";
    ASSERT_TRUE(installSpeechTestStreamingModel(program));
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
    // Two held-out sentences in the two voices.
    const QList<HeldOutUtterance> heldOut = heldOutSpeech();
    ASSERT_GE(heldOut.size(), 85);
    const QList<HeldOutUtterance> said{heldOut[10], heldOut[84]};
    ASSERT_TRUE(speakUtterancesToWav(said, spoken, 1.0));
    const QString reference = spokenText(said);
    const WordErrorRate batch = WordErrorRate::of(reference, batchWords(spoken));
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
    // The transcript holds the words that were said, as the batch engine
    // reads them in the file: the same file through the same engine.
    const QString heard = storedWords(program.dataFolder());
    const WordErrorRate wer = WordErrorRate::of(reference, heard);
    std::printf("imported %s, batch %s: %s\n", qPrintable(wer.summary()), qPrintable(batch.summary()),
                qPrintable(WordErrorRate::alignment(reference, heard)));
    EXPECT_LE(wer.rate(), storedErrorLimit(batch)) << WordErrorRate::alignment(reference, heard).toStdString();

    // The search screen finds it by the longest word that was said and heard.
    QString word;
    const QStringList heardWords = WordErrorRate::normalisedWords(heard);
    for (const QString &w : WordErrorRate::normalisedWords(reference)) {
        if (w.size() > word.size() && heardWords.contains(w))
            word = w;
    }
    ASSERT_FALSE(word.isEmpty()) << heard.toStdString();
    program.press(QStringLiteral("ctrl+5"));
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Selected search")));
    program.type(word);
    // Each keystroke may publish; the last publication answers the whole word.
    const QRegularExpression published(QStringLiteral("Published \\d+ hits by meaning and \\d+ by words \\((\\d+) matched the words\\)"));
    const auto hitsByWords = [&] {
        int hits = -1;
        for (auto it = published.globalMatch(program.log()); it.hasNext();)
            hits = it.next().captured(1).toInt();
        return hits;
    };
    EXPECT_TRUE(waitUntil([&] { return hitsByWords() >= 1; }, 20s))
        << "a spoken word is found by its words\n" << program.log().toStdString();
    program.screenshot(QStringLiteral("watchedFolders-program-search-") + schemeName(dark));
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
