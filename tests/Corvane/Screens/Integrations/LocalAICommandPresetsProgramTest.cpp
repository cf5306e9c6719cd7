// Commands made from the presets of command-line AI tools, run in the real
// program through the real command helper. Stand-ins for the tools
// ("claude", "codex", "ollama": shell scripts that write down how they were
// run) lie first on the program's PATH, where the editor's presets find
// them. Each preset fills a new command in the editor, which is edited (a
// new name, or the model in the arguments) and saved. The queue then
// transcribes a recording of espeak-ng speech, the transcript is exported as
// a note into the vault and the three commands run against it. Each
// stand-in's record shows the command's arguments with the note and the
// vault filled in, and that it ran in the vault in a process group of its
// own, started by the helper rather than the app; the vault's history holds
// the one run with the three commands, and the run history sheet lists it.
// Drawn in both schemes.
#include "LocalAICommandProgramSteps.h"

#include "support/TempDir.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace Corvane::Testing::LocalAICommandSteps;
using namespace std::chrono_literals;

namespace {

// The add button once the pane is scrolled to its end (below the listed
// commands), measured from the program's screenshots.
const QPoint kAddCommandButtonAtEnd{335, 540};
// More wheel notches than the pane has to scroll.
constexpr int kWheelToEnd = 20;

// In the editor with a preset applied: the end of the arguments' second line.
const QPoint kSecondArgumentLineEnd{640, 413};

// The one edit made to a preset's command before it is saved.
struct Edit
{
    enum class Field { name, secondArgument };
    Field field;
    // A new name, or text added to the end of the second argument.
    QString text;
};

struct PresetCase
{
    QString presetId;
    QString tool;
    Edit edit;
    // The command as saved: its name, and the arguments its tool is given,
    // "%note" and "%vault" standing for the note's path and the vault root.
    QString name;
    QStringList arguments;
};

const std::vector<PresetCase> &presetCases()
{
    static const std::vector<PresetCase> cases{
        {QStringLiteral("claude"),
         QStringLiteral("claude"),
         {Edit::Field::name, QStringLiteral("Wiki keeper")},
         QStringLiteral("Wiki keeper"),
         {QStringLiteral("--print"), QStringLiteral("Read %note and update related entries in %vault.")}},
        {QStringLiteral("codex"),
         QStringLiteral("codex"),
         {Edit::Field::name, QStringLiteral("Daily log")},
         QStringLiteral("Daily log"),
         {QStringLiteral("exec"), QStringLiteral("Append a one-line summary of %note to log.md.")}},
        // The model named, the preset's name kept.
        {QStringLiteral("ollama"),
         QStringLiteral("ollama"),
         {Edit::Field::secondArgument, QStringLiteral(":1b")},
         QStringLiteral("Ollama \u2014 local summary"),
         {QStringLiteral("run"), QStringLiteral("llama3.2:1b"),
          QStringLiteral("Summarize the note at %note in 3 bullets.")}},
    };
    return cases;
}

void makeEdit(ScreenProgram &program, const QString &window, const Edit &edit)
{
    if (edit.field == Edit::Field::name) {
        renameInEditor(program, window, edit.text);
        return;
    }
    program.click(window, kSecondArgumentLineEnd);
    program.press(QStringLiteral("End"), window);
    program.type(edit.text, window);
}

// A stand-in for `tool`: writes "<tool>.run" into the folder it runs in
// (its process id and group, its parent's name, the folder, one line per
// argument) and says something on its standard output.
bool writeStandIn(const QString &folder, const QString &tool)
{
    const QString path = folder + u'/' + tool;
    QFile script(path);
    if (!script.open(QIODevice::WriteOnly))
        return false;
    script.write(QStringLiteral("#!/bin/sh\n"
                                "{\n"
                                "  printf 'pid=%s\\n' \"$$\"\n"
                                "  printf 'pgid=%s\\n' \"$(cut -d' ' -f5 /proc/$$/stat)\"\n"
                                "  printf 'parent=%s\\n' \"$(cat /proc/$PPID/comm)\"\n"
                                "  printf 'cwd=%s\\n' \"$(pwd -P)\"\n"
                                "  for argument in \"$@\"; do printf 'arg=%s\\n' \"$argument\"; done\n"
                                "} > %1.run\n"
                                "echo '%1 read the note'\n")
                     .arg(tool)
                     .toUtf8());
    script.close();
    return script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// The values of one key in a stand-in's record, in order.
QStringList recorded(const QString &record, const QString &key)
{
    QStringList values;
    for (const QString &line : record.split(u'\n', Qt::SkipEmptyParts)) {
        if (line.startsWith(key + u'='))
            values << line.mid(key.size() + 1);
    }
    return values;
}

void runACommandFromEachPreset(bool dark)
{
    const QString scheme = dark ? QStringLiteral("dark") : QStringLiteral("light");
    if (!speechToolsAvailable())
        GTEST_SKIP() << "espeak-ng is not installed";
    TempDir tools;
    for (const PresetCase &preset : presetCases())
        ASSERT_TRUE(writeStandIn(tools.path(), preset.tool)) << preset.tool.toStdString();
    std::optional<PathFirst> standInsFirst(std::in_place, tools.path());
    ScreenProgram program({QStringLiteral("com.norrik.Corvane.IntegrationsSettings"),
                           QStringLiteral("com.norrik.Corvane.LocalAIIngestSettings"),
                           QStringLiteral("com.norrik.Corvane.LocalAIIngestRunner"),
                           QStringLiteral("com.norrik.Corvane.Queue")});
    // The program took its environment when it was made.
    standInsFirst.reset();
    if (dark && !program.preferDarkScheme())
        GTEST_SKIP() << "the session already has a settings portal";
    TempDir vault;
    ASSERT_TRUE(prepareQueuedSpeech(program, vault.path(), QStringLiteral("Planning"),
                                    QStringLiteral("The budget meeting moves to Friday.")));
    ASSERT_TRUE(program.start());

    // A command from each preset, edited before it is saved.
    const QString settings = openSettings(program);
    ASSERT_FALSE(settings.isEmpty());
    int made = 0;
    for (const PresetCase &preset : presetCases()) {
        SCOPED_TRACE(preset.presetId.toStdString());
        QPoint add = kAddCommandButton;
        if (made > 0) {
            scroll(settings, kPaneMiddle, kWheelToEnd);
            program.screenshot(QStringLiteral("command-presets-program-scrolled-%1-%2").arg(made).arg(scheme),
                               settings);
            add = kAddCommandButtonAtEnd;
        }
        ASSERT_TRUE(startCommandFromPreset(program, settings, add, preset.presetId, made));
        program.screenshot(QStringLiteral("command-presets-program-editor-%1-%2").arg(preset.presetId, scheme),
                           settings);
        makeEdit(program, settings, preset.edit);
        program.screenshot(QStringLiteral("command-presets-program-edited-%1-%2").arg(preset.presetId, scheme),
                           settings);
        ASSERT_TRUE(saveCommand(program, settings, made));
        ++made;
    }
    scroll(settings, kPaneMiddle, kWheelToEnd);
    program.screenshot(QStringLiteral("command-presets-program-listed-") + scheme, settings);

    // Stored as edited, with the stand-in the preset found on the PATH.
    const std::vector<LocalAICommand> stored = storedCommands(program);
    ASSERT_EQ(stored.size(), presetCases().size());
    for (size_t i = 0; i < stored.size(); ++i) {
        const PresetCase &preset = presetCases()[i];
        SCOPED_TRACE(preset.presetId.toStdString());
        EXPECT_EQ(stored[i].name, preset.name);
        EXPECT_EQ(stored[i].executablePath, tools.filePath(preset.tool));
        QStringList templates = preset.arguments;
        templates.replaceInStrings(QStringLiteral("%note"), QStringLiteral("{{notePath}}"));
        templates.replaceInStrings(QStringLiteral("%vault"), QStringLiteral("{{vaultRoot}}"));
        EXPECT_EQ(stored[i].argumentsTemplate, templates);
    }

    // The note is exported and the three commands run against it.
    ASSERT_TRUE(transcribeAndRunCommands(program, QStringLiteral("Local AI ingest finished: succeeded=3 failed=0")));
    const QStringList notes = exportedNotes(vault.path());
    ASSERT_EQ(notes.size(), 1) << notes.join(u' ').toStdString();
    const QString vaultFolder = QFileInfo(vault.path()).canonicalFilePath();
    for (const PresetCase &preset : presetCases()) {
        SCOPED_TRACE(preset.presetId.toStdString());
        const QString record = readAll(vault.filePath(preset.tool + QStringLiteral(".run")));
        ASSERT_FALSE(record.isEmpty()) << "the stand-in did not run";
        QStringList expected = preset.arguments;
        expected.replaceInStrings(QStringLiteral("%note"), notes.front());
        expected.replaceInStrings(QStringLiteral("%vault"), vault.path());
        EXPECT_EQ(recorded(record, QStringLiteral("arg")), expected);
        EXPECT_EQ(recorded(record, QStringLiteral("cwd")), QStringList{vaultFolder});
        // Its own process, leading a group of its own, a child of the helper.
        const QStringList pid = recorded(record, QStringLiteral("pid"));
        ASSERT_EQ(pid.size(), 1);
        EXPECT_NE(pid.front().toLongLong(), program.processId());
        EXPECT_EQ(recorded(record, QStringLiteral("pgid")), pid);
        const QStringList parent = recorded(record, QStringLiteral("parent"));
        ASSERT_EQ(parent.size(), 1);
        // The kernel keeps 15 characters of a program's name.
        EXPECT_EQ(parent.front(), QStringLiteral("corvane-command-helper").left(15));
    }

    // One run in the vault's history, the commands by their names in the
    // order they are listed, each with what its tool said.
    const std::vector<LocalAIIngestRunRecord> runs = recordedRuns(vault.path());
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs.front().transcriptTitle, QStringLiteral("Planning"));
    EXPECT_EQ(runs.front().succeeded, 3);
    EXPECT_EQ(runs.front().failed, 0);
    ASSERT_EQ(runs.front().commands.size(), presetCases().size());
    for (size_t i = 0; i < presetCases().size(); ++i) {
        const LocalAIIngestRunCommand &command = runs.front().commands[i];
        EXPECT_EQ(command.commandName, presetCases()[i].name);
        EXPECT_EQ(command.outcome, LocalAIIngestOutcome::succeeded);
        EXPECT_EQ(command.exitCode, 0);
        EXPECT_EQ(command.stdoutSample.trimmed(), presetCases()[i].tool + QStringLiteral(" read the note"));
    }

    // The run history sheet of the pane lists the run; opening the run shows
    // its three commands.
    const QString again = openSettings(program);
    ASSERT_FALSE(again.isEmpty());
    scroll(again, kPaneMiddle, -kWheelToEnd);
    showNewestRun(program, again, QStringLiteral("command-presets-program-"), scheme);
}

} // namespace

TEST(LocalAICommandPresetsProgram, ACommandFromEachToolPresetRunsThroughTheHelperLight)
{
    runACommandFromEachPreset(false);
}

TEST(LocalAICommandPresetsProgram, ACommandFromEachToolPresetRunsThroughTheHelperDark)
{
    runACommandFromEachPreset(true);
}
