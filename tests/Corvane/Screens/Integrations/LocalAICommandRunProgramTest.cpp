// A local AI command run in the real program through the real command helper.
// The settings' integrations pane makes the command from the shell preset (a
// /bin/sh script that appends "Note: <note>" to log.md in the vault). The
// queue then transcribes a pending recording of espeak-ng speech with the
// whisper test model; the saved transcript is exported as a note into the
// vault and the command runs against that note in the helper the program
// started. The command's file is read back from the vault, and the run is
// listed in the run history sheet of the pane, drawn in both schemes.
#include "LocalAICommandProgramSteps.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace Corvane::Testing::LocalAICommandSteps;
using namespace std::chrono_literals;

namespace {

void runACommandAgainstANote(bool dark)
{
    const QString scheme = dark ? QStringLiteral("dark") : QStringLiteral("light");
    if (!speechToolsAvailable())
        GTEST_SKIP() << "espeak-ng is not installed";
    ScreenProgram program({QStringLiteral("com.norrik.Corvane.IntegrationsSettings"),
                           QStringLiteral("com.norrik.Corvane.LocalAIIngestSettings"),
                           QStringLiteral("com.norrik.Corvane.LocalAIIngestRunner"),
                           QStringLiteral("com.norrik.Corvane.Queue")});
    if (dark && !program.preferDarkScheme())
        GTEST_SKIP() << "the session already has a settings portal";
    TempDir vault;
    ASSERT_TRUE(prepareQueuedSpeech(program, vault.path(), QStringLiteral("Standup"),
                                    QStringLiteral("The budget meeting moves to Friday.")));
    ASSERT_TRUE(program.start());

    // The command, from the shell preset.
    QString settings = openSettings(program);
    ASSERT_FALSE(settings.isEmpty());
    ASSERT_TRUE(startCommandFromPreset(program, settings, kAddCommandButton, QStringLiteral("customShell")));
    ASSERT_TRUE(saveCommand(program, settings));
    program.screenshot(QStringLiteral("command-run-program-listed-") + scheme, settings);

    // A transcript saved by the queue is exported as a note, and the command
    // runs against it in the helper.
    ASSERT_TRUE(transcribeAndRunCommands(program, QStringLiteral("Local AI ingest finished: succeeded=1 failed=0")));

    const QStringList written = exportedNotes(vault.path());
    ASSERT_EQ(written.size(), 1) << written.join(u' ').toStdString();
    EXPECT_EQ(readAll(vault.filePath(QStringLiteral("log.md"))),
              QStringLiteral("Note: %1\n").arg(written.front()));
    // The run is recorded in the vault's history (written once the run has
    // been logged), by the command's name.
    const std::vector<LocalAIIngestRunRecord> runs = recordedRuns(vault.path());
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs.front().succeeded, 1);
    EXPECT_EQ(runs.front().failed, 0);
    ASSERT_EQ(runs.front().commands.size(), 1u);
    EXPECT_EQ(runs.front().commands.front().commandName, QStringLiteral("Custom shell script"));

    // The run history sheet of the pane lists it.
    settings = openSettings(program);
    ASSERT_FALSE(settings.isEmpty());
    showNewestRun(program, settings, QStringLiteral("command-run-program-"), scheme);
}

} // namespace

TEST(LocalAICommandRunProgram, ACommandRunsAgainstTheExportedNoteAndIsListedLight)
{
    runACommandAgainstANote(false);
}

TEST(LocalAICommandRunProgram, ACommandRunsAgainstTheExportedNoteAndIsListedDark)
{
    runACommandAgainstANote(true);
}
