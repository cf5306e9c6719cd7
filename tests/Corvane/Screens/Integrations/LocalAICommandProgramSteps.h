#pragma once

// Steps the local AI command program tests share: where the settings
// window's controls are, making a command in the editor from a preset, a
// queued recording of speech that the queue transcribes and exports as a
// note into a vault (which runs the commands), and reading back what the run
// left in the vault.

#include "Corvane/App/AppSettings.h"
#include "Corvane/Pipeline/PipelineSettings.h"
#include "Integrations/LocalAICommands/LocalAIIngestRunHistoryStore.h"
#include "Integrations/LocalAICommands/StoredLocalAICommandConfigStore.h"
#include "Models/InstalledModel.h"
#include "Models/Recording.h"
#include "Persistence/CorvaneMigrationPlan.h"
#include "Persistence/ModelContainerFactory.h"
#include "Platform/Bookmark.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/UserDefaults.h"
#include "Recording/RecordingBookmark.h"

#include "support/RunTask.h"
#include "support/SpeechFixture.h"
#include "support/TestDisplay.h"
#include "support/WhisperTestModel.h"
#include "support/Screens/QueueProgramPoints.h"
#include "support/Screens/ScreenProgram.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QPoint>

#include <chrono>
#include <cstdlib>
#include <vector>

namespace Corvane::Testing::LocalAICommandSteps {

using namespace std::chrono_literals;

// Window coordinates in the settings window (opened at the integrations
// pane), measured from the program's screenshots.
inline const QPoint kAddCommandButton{335, 522}; // with no command listed yet
inline const QPoint kRunHistoryButton{328, 441}; // the pane scrolled to its top
inline const QPoint kSaveButton{701, 539};
inline const QPoint kEditorNameField{451, 238};
// A point inside the pane, for turning the mouse wheel over it.
inline const QPoint kPaneMiddle{700, 350};
// The run history's first run (its chevron), which opens the run's commands.
inline const QPoint kFirstRun{712, 144};

// The editor's preset buttons: the first row holds three, the shell preset
// wraps onto the second.
inline QPoint presetButton(const QString &presetId)
{
    if (presetId == u"claude")
        return {252, 110};
    if (presetId == u"codex")
        return {411, 110};
    if (presetId == u"ollama")
        return {581, 110};
    return {243, 153};
}

inline QString readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The commands in the program's library. Read once per step, after the
// program's write finished: opening it over and over while the program
// writes could hold off the program's own write.
inline std::vector<LocalAICommand> storedCommands(ScreenProgram &program)
{
    ModelContainer reader(ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
                          ModelConfiguration::file(program.dataFolder() + QStringLiteral("/Corvane.sqlite")));
    StoredLocalAICommandConfigStore store(reader.mainContext());
    return runTask(store.list());
}

// Turns the mouse wheel `steps` notches over `at` in `window`: down for a
// positive count, up for a negative one (X reports the wheel as buttons 5
// and 4).
inline void scroll(const QString &window, QPoint at, int steps)
{
    TestDisplay::activate(window);
    TestDisplay::xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QStringLiteral("--window"), window,
                          QString::number(at.x()), QString::number(at.y())});
    TestDisplay::xdotool({QStringLiteral("click"), QStringLiteral("--repeat"), QString::number(std::abs(steps)),
                          steps > 0 ? QStringLiteral("5") : QStringLiteral("4")});
}

// Puts `folder` first on this process's PATH while it lives; a program
// object made meanwhile starts the program with that PATH.
class PathFirst
{
public:
    explicit PathFirst(const QString &folder)
        : m_saved(qgetenv("PATH"))
    {
        qputenv("PATH", QFile::encodeName(folder) + ':' + m_saved);
    }
    ~PathFirst() { qputenv("PATH", m_saved); }
    PathFirst(const PathFirst &) = delete;
    PathFirst &operator=(const PathFirst &) = delete;

private:
    QByteArray m_saved;
};

// Opens the settings window (Ctrl+,) at the pane it was left on.
inline QString openSettings(ScreenProgram &program)
{
    const QString window = program.openSettings();
    EXPECT_FALSE(window.isEmpty()) << program.log().toStdString();
    return window;
}

// Opens the command editor with the add button at `addButton` and fills it
// from the preset. `editorsBefore`: how many times an editor was shown
// before in this program (the log line repeats).
[[nodiscard]] inline bool startCommandFromPreset(ScreenProgram &program, const QString &window, QPoint addButton,
                                                 const QString &presetId, int editorsBefore = 0)
{
    program.click(window, addButton);
    if (!program.waitForLog(QStringLiteral("Sheet shown: editor"), editorsBefore + 1))
        return false;
    program.click(window, presetButton(presetId));
    return program.waitForLog(QStringLiteral("Preset applied: ") + presetId);
}

// Types `name` over the name in the open editor.
inline void renameInEditor(ScreenProgram &program, const QString &window, const QString &name)
{
    program.click(window, kEditorNameField);
    program.press(QStringLiteral("ctrl+a"), window);
    program.type(name, window);
}

// Saves the open editor and waits for the store. `savesBefore`: saves done
// before in this program.
[[nodiscard]] inline bool saveCommand(ScreenProgram &program, const QString &window, int savesBefore = 0)
{
    program.click(window, kSaveButton);
    return program.waitForLog(QStringLiteral("Command save finished: saved"), savesBefore + 1);
}

// A vault folder for exports and a speech recording waiting in the queue,
// with the whisper test model to transcribe it; exports switched on, and the
// settings window set to open at the integrations pane. False (with the
// reason in a failed expectation) when the fixture cannot be made.
[[nodiscard]] inline bool prepareQueuedSpeech(ScreenProgram &program, const QString &vault, const QString &title,
                                              const QString &words)
{
    if (makeWhisperTestModelFolder(program.dataFolder() + QStringLiteral("/Models"), QStringLiteral("tiny.en"))
            .isEmpty()) {
        ADD_FAILURE() << "no whisper test model";
        return false;
    }
    const QString recordings = program.dataFolder() + QStringLiteral("/recordings");
    const QString speech = recordings + QStringLiteral("/speech.wav");
    if (!QDir().mkpath(recordings) || !speakToWav(words, speech)) {
        ADD_FAILURE() << "no speech recording";
        return false;
    }
    program.seed([&](ModelContext &context) {
        context.insert(InstalledModel::make(QUuid::createUuid(), QStringLiteral("tiny.en"), QStringLiteral("Tiny"), 75,
                                            QDateTime::currentDateTimeUtc(), QStringLiteral("tiny.en"), std::nullopt,
                                            true));
        auto waiting = Recording::make(QUuid::createUuid(), QDateTime::currentDateTimeUtc().addSecs(-600), 4.0,
                                       RecordingBookmark::makeBookmark(QUrl::fromLocalFile(speech)),
                                       RecordingSource::microphone, title);
        waiting->setTranscriptionPending(true);
        context.insert(waiting);
    });
    program.configure([&vault](UserDefaults &defaults) {
        defaults.setValue(AppSettings::settingsLastCategory, QStringLiteral("integrations"));
        defaults.setValue(SettingKey<QByteArray>{"export.folder.bookmark", {}}, Bookmark::make(vault));
        defaults.setValue(PipelineSettings::autoExportEnabled, true);
    });
    return true;
}

// The queue transcribes the waiting recording; the transcript is exported as
// a note and the commands run against it. Waits for the run's summary line.
[[nodiscard]] inline bool transcribeAndRunCommands(ScreenProgram &program, const QString &summary)
{
    program.press(QStringLiteral("ctrl+2"));
    if (!program.waitForLog(QStringLiteral("Selected queue")))
        return false;
    program.click(kQueueFirstTranscribe);
    return program.waitForLog(QStringLiteral("Queue transcribe completed"), 180s)
        && program.waitForLog(summary, 60s);
}

// The transcript notes the export wrote (beside them: the source and
// speaker pages under "wiki").
inline QStringList exportedNotes(const QString &vault)
{
    QStringList found;
    QDirIterator it(vault + QStringLiteral("/raw"), {QStringLiteral("*.md")}, QDir::Files);
    while (it.hasNext())
        found << it.next();
    return found;
}

// The runs recorded in the vault's history, read with the app's store, the
// newest first, once the history holds at least one complete line.
inline std::vector<LocalAIIngestRunRecord> recordedRuns(const QString &vault)
{
    const QString file = LocalAIIngestRunHistoryStore::historyPath(vault);
    EXPECT_TRUE(waitUntil([&] { return readAll(file).endsWith(u'\n'); }, 20s)) << "no run recorded";
    return LocalAIIngestRunHistoryStore().latestNow(50, vault);
}

// Opens Run History from the pane (scrolled to its top) and the newest run in
// it, with a screenshot of each: "<shots>pane-", "<shots>history-" and
// "<shots>history-open-", followed by the scheme.
inline void showNewestRun(ScreenProgram &program, const QString &window, const QString &shots,
                          const QString &scheme)
{
    program.screenshot(shots + QStringLiteral("pane-") + scheme, window);
    program.click(window, kRunHistoryButton);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Sheet shown: runHistory"))) << program.log().toStdString();
    program.screenshot(shots + QStringLiteral("history-") + scheme, window);
    program.click(window, kFirstRun);
    program.screenshot(shots + QStringLiteral("history-open-") + scheme, window);
}

} // namespace Corvane::Testing::LocalAICommandSteps
