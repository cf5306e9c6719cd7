// A local AI command run in the real program through the real command helper.
// The settings' integrations pane makes the command from the shell preset (a
// /bin/sh script that appends "Note: <note>" to log.md in the vault). The
// queue then transcribes a pending recording of espeak-ng speech with the
// whisper test model; the saved transcript is exported as a note into the
// vault and the command runs against that note in the helper the program
// started. The command's file is read back from the vault, and the run is
// listed in the run history sheet of the pane, drawn in both schemes.
#include "Corvane/App/AppSettings.h"
#include "Corvane/Pipeline/PipelineSettings.h"
#include "Integrations/LocalAICommands/LocalAIIngestRunHistoryStore.h"
#include "Models/InstalledModel.h"
#include "Models/Recording.h"
#include "Platform/Bookmark.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/UserDefaults.h"
#include "Recording/RecordingBookmark.h"

#include "support/RunTask.h"
#include "support/SpeechFixture.h"
#include "support/TempDir.h"
#include "support/WhisperTestModel.h"
#include "support/Screens/ScreenProgram.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

// Window coordinates, measured from the program's screenshots: the settings
// window's add button, the editor's shell preset and Save; the main window's
// first queue row's Transcribe.
const QPoint kAddCommandButton{335, 522};
const QPoint kShellPresetButton{243, 153};
const QPoint kSaveButton{701, 539};
const QPoint kRunHistoryButton{328, 441};
const QPoint kFirstTranscribe{1203, 114};
// The run history's first run (its chevron), which opens the run's commands.
const QPoint kFirstRun{712, 144};

QString readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The transcript notes the export wrote (beside them: the source and
// speaker pages under "wiki").
QStringList notes(const QString &vault)
{
    QStringList found;
    QDirIterator it(vault + QStringLiteral("/raw"), {QStringLiteral("*.md")}, QDir::Files);
    while (it.hasNext())
        found << it.next();
    return found;
}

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
    ASSERT_FALSE(makeWhisperTestModelFolder(program.dataFolder() + QStringLiteral("/Models"), QStringLiteral("tiny.en"))
                     .isEmpty());
    const QString recordings = program.dataFolder() + QStringLiteral("/recordings");
    ASSERT_TRUE(QDir().mkpath(recordings));
    const QString speech = recordings + QStringLiteral("/standup.wav");
    ASSERT_TRUE(speakToWav(QStringLiteral("The budget meeting moves to Friday."), speech));
    program.seed([&](ModelContext &context) {
        context.insert(InstalledModel::make(QUuid::createUuid(), QStringLiteral("tiny.en"), QStringLiteral("Tiny"), 75,
                                            QDateTime::currentDateTimeUtc(), QStringLiteral("tiny.en"), std::nullopt,
                                            true));
        auto waiting = Recording::make(QUuid::createUuid(), QDateTime::currentDateTimeUtc().addSecs(-600), 4.0,
                                       RecordingBookmark::makeBookmark(QUrl::fromLocalFile(speech)),
                                       RecordingSource::microphone, QStringLiteral("Standup"));
        waiting->setTranscriptionPending(true);
        context.insert(waiting);
    });
    program.configure([&vault](UserDefaults &defaults) {
        defaults.setValue(AppSettings::settingsLastCategory, QStringLiteral("integrations"));
        defaults.setValue(SettingKey<QByteArray>{"export.folder.bookmark", {}}, Bookmark::make(vault.path()));
        defaults.setValue(PipelineSettings::autoExportEnabled, true);
    });
    ASSERT_TRUE(program.start());

    // The command, from the shell preset.
    program.press(QStringLiteral("ctrl+comma"));
    QString settings = program.waitForWindow(QStringLiteral("^Settings$"));
    ASSERT_FALSE(settings.isEmpty()) << program.log().toStdString();
    program.click(settings, kAddCommandButton);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Sheet shown: editor"))) << program.log().toStdString();
    program.click(settings, kShellPresetButton);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Preset applied: customShell"))) << program.log().toStdString();
    program.click(settings, kSaveButton);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Command save finished: saved"))) << program.log().toStdString();
    program.screenshot(QStringLiteral("command-run-program-listed-") + scheme, settings);

    // A transcript saved by the queue is exported as a note, and the command
    // runs against it in the helper.
    program.press(QStringLiteral("ctrl+2"));
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Selected queue"))) << program.log().toStdString();
    program.click(kFirstTranscribe);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Queue transcribe completed"), 180s)) << program.log().toStdString();
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Local AI ingest finished: succeeded=1 failed=0"), 60s))
        << program.log().toStdString();

    const QStringList written = notes(vault.path());
    ASSERT_EQ(written.size(), 1) << written.join(u' ').toStdString();
    EXPECT_EQ(readAll(vault.filePath(QStringLiteral("log.md"))),
              QStringLiteral("Note: %1\n").arg(written.front()));
    // The run is recorded in the vault's history (written once the run has
    // been logged), by the command's name.
    const QString historyFile = vault.filePath(LocalAIIngestRunHistoryStore::folderName + QLatin1Char('/')
                                               + LocalAIIngestRunHistoryStore::fileName);
    ASSERT_TRUE(waitUntil([&] { return readAll(historyFile).endsWith(u'\n'); }, 20s));
    const QString history = readAll(historyFile);
    const QStringList lines = history.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 1) << history.toStdString();
    const QJsonObject run = QJsonDocument::fromJson(lines.front().toUtf8()).object();
    EXPECT_EQ(run.value(QStringLiteral("succeeded")).toInt(), 1);
    EXPECT_EQ(run.value(QStringLiteral("failed")).toInt(), 0);
    EXPECT_TRUE(lines.front().contains(QStringLiteral("Custom shell script"))) << history.toStdString();

    // The run history sheet of the pane lists it.
    program.press(QStringLiteral("ctrl+comma"));
    settings = program.waitForWindow(QStringLiteral("^Settings$"));
    ASSERT_FALSE(settings.isEmpty()) << program.log().toStdString();
    program.screenshot(QStringLiteral("command-run-program-pane-") + scheme, settings);
    program.click(settings, kRunHistoryButton);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Sheet shown: runHistory"))) << program.log().toStdString();
    program.screenshot(QStringLiteral("command-run-program-history-") + scheme, settings);
    program.click(settings, kFirstRun);
    program.screenshot(QStringLiteral("command-run-program-history-open-") + scheme, settings);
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
