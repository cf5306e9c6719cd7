// The real program on the test display: a spoken file (espeak-ng) that lands
// in a watched folder goes through the full pipeline with the whisper test
// model, and the main window then suggests exporting transcripts
// automatically. A screenshot of the window with the suggestion is kept under
// build/artefacts/shell for a person to look at.
#include "Corvane/App/AppSettings.h"
#include "Integrations/WatchFolders/WatchFolderStore.h"
#include "Integrations/WatchFolders/WatchFolderStorePersistence.h"
#include "Models/InstalledModel.h"
#include "Persistence/ModelContainerFactory.h"
#include "Platform/AppPaths.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/UserDefaults.h"

#include "support/CorvaneProcess.h"
#include "support/RunTask.h"
#include "support/SpeechFixture.h"
#include "support/TempDir.h"
#include "support/TestDisplay.h"
#include "support/WhisperTestModel.h"

#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

// The program's XDG folders with onboarding done, the whisper test model
// installed as the default and `watched` watched.
void prepare(const CorvaneProcess &program, const QString &watched)
{
    const UsingProgramFolders folders(program);
    auto container = ModelContainerFactory::makePersistentContainer();
    ModelContext &context = container->mainContext();
    ASSERT_FALSE(
        makeWhisperTestModelFolder(AppPaths::appDataDir() + QStringLiteral("/Models"), QStringLiteral("tiny.en"))
            .isEmpty());
    context.insert(InstalledModel::make(QUuid::createUuid(), QStringLiteral("tiny.en"), QStringLiteral("Tiny"), 75,
                                        QDateTime::currentDateTimeUtc(), QStringLiteral("tiny.en"), std::nullopt,
                                        true));
    context.save();

    UserDefaults defaults(UserDefaults::defaultFilePath());
    defaults.setValue(AppSettings::hasCompletedOnboarding, true);
    defaults.setValue(AppSettings::watchEnabled, true);
    const QString group = QString::fromLatin1(WatchFolderStorePersistence::defaultAppGroupIdentifier);
    WatchFolderStore store(group, WatchFolderStorePersistence::forAppGroup(group));
    store.addFolder(watched);
    ASSERT_TRUE(defaults.sync());
}

QImage screenshot(const QString &name)
{
    return TestDisplay::screenshot(QStringLiteral(CORVANE_ARTEFACTS_DIR "/") + name + QStringLiteral(".png"));
}

} // namespace

TEST(AutoExportNudgeProgram, AWatchedFileThatIsTranscribedLeadsToTheSuggestion)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "no test display";
    if (!QDBusConnection::sessionBus().isConnected())
        GTEST_SKIP() << "no session bus in this run";
    ASSERT_FALSE(corvaneNameIsServed()) << "another Corvane already serves the bus name";
    QDir().mkpath(QStringLiteral(CORVANE_ARTEFACTS_DIR));

    TempDir home;
    const QByteArray rules = qgetenv("QT_LOGGING_RULES");
    qputenv("QT_LOGGING_RULES", "com.norrik.Corvane.AutoExportNudge.info=true");
    CorvaneProcess program(QStringLiteral(CORVANE_PROGRAM), home);
    qputenv("QT_LOGGING_RULES", rules);
    const QString watched = home.makeDir(QStringLiteral("watched"));
    prepare(program, watched);
    ASSERT_FALSE(HasFatalFailure());

    QProcess *app = program.start();
    ASSERT_EQ(waitForSettledState(*app), QStringLiteral("ready"));

    // Spoken elsewhere, then moved in whole.
    const QString spoken = home.filePath(QStringLiteral("standup.wav"));
    ASSERT_TRUE(speakToWav(QStringLiteral("the weekly standup, with notes for the team"), spoken));
    ASSERT_TRUE(QFile::rename(spoken, watched + QStringLiteral("/standup.wav")));

    QString log;
    const bool suggested = waitUntil(
        [&] {
            log += QString::fromUtf8(app->readAllStandardError());
            return log.contains(QStringLiteral("suggesting automatic export"));
        },
        120s);
    EXPECT_TRUE(suggested) << log.right(4000).toStdString();
    QTest::qWait(600); // the card's entrance
    EXPECT_FALSE(screenshot(QStringLiteral("auto-export-nudge-program")).isNull());
}
