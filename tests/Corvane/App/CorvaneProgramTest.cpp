// The real `corvane` program on the test run's session bus and display, with
// its own temporary XDG folders: it starts and opens the library, a second
// launch hands its arguments to the first and exits 0, and a library that
// cannot be opened holds the program in its blocking error state with the
// file untouched. The program's state is read over its bus interface.
#include "Corvane/App/SingleInstance.h"
#include "Models/Recording.h"
#include "Models/Transcript.h"
#include "Persistence/CorvaneMigrationPlan.h"
#include "Persistence/ModelContainerFactory.h"
#include "Platform/AppPaths.h"
#include "Platform/Hardware/Hardware.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"
#include "Recording/RecordingBookmark.h"
#include "Transcription/SpeechModels/ModelStoragePaths.h"
#include "Transcription/SpeechModels/StoredModelStore.h"
#include "support/AudioProbe.h"
#include "support/SpeechFixture.h"
#include "support/WhisperTestModel.h"

#include "support/CorvaneProcess.h"
#include "support/RunTask.h"
#include "support/TempDir.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <iostream>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

// The program under test, its bus name and state, from the shared helper.
class Program : public CorvaneProcess
{
public:
    explicit Program(const TempDir &home)
        : CorvaneProcess(QStringLiteral(CORVANE_PROGRAM), home)
    {
    }
};

bool nameIsServed()
{
    return corvaneNameIsServed();
}

QString bootState()
{
    return corvaneBootState();
}

class CorvaneProgram : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!QDBusConnection::sessionBus().isConnected())
            GTEST_SKIP() << "no session bus in this run";
        ASSERT_FALSE(nameIsServed()) << "another Corvane already serves the bus name";
    }

    void TearDown() override
    {
        if (!QDBusConnection::sessionBus().isConnected())
            return;
        // The program is gone with its name once the test ends it.
        EXPECT_TRUE(waitUntil([] { return !nameIsServed(); }, 10s));
    }

    TempDir home;
};

} // namespace

TEST_F(CorvaneProgram, StartsOpensTheLibraryAndASecondLaunchReachesTheFirst)
{
    Program program(home);
    QProcess *first = program.start();
    ASSERT_TRUE(first->waitForStarted());
    ASSERT_EQ(waitForSettledState(*first), QStringLiteral("ready")) << first->readAllStandardError().toStdString();
    EXPECT_TRUE(QFileInfo(program.dataFolder() + "/Corvane.sqlite").isFile());

    QProcess *second = program.start({QStringLiteral("corvane://search?q=standup")});
    ASSERT_TRUE(second->waitForFinished(30'000));
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0) << second->readAllStandardError().toStdString();
    EXPECT_EQ(first->state(), QProcess::Running);
    EXPECT_EQ(bootState(), QStringLiteral("ready"));

    // The version is printed without starting anything.
    QProcess *version = program.start({QStringLiteral("--version")});
    ASSERT_TRUE(version->waitForFinished(30'000));
    EXPECT_EQ(version->exitCode(), 0);
    EXPECT_TRUE(version->readAllStandardOutput().startsWith("Corvane "));

    first->terminate();
    EXPECT_TRUE(first->waitForFinished(15'000));
}

TEST_F(CorvaneProgram, ALibraryThatCannotOpenHoldsTheBlockingErrorAndIsKept)
{
    struct Case
    {
        const char *name;
        QString blocked;  // relative to the data home
        QByteArray bytes; // what it holds
        const char *reason;
    };
    const std::vector<Case> cases{
        {"a store that is not a database", QStringLiteral("Corvane/Corvane.sqlite"), QByteArray(10'000, 'g'),
         "Corvane.sqlite"},
        {"a file in place of the data folder", QStringLiteral("Corvane"), QByteArray("in the way"),
         "a file is in the way"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir caseHome;
        Program program(caseHome);
        const QString dataHome = caseHome.filePath(QStringLiteral("xdg_data_home"));
        const QString blocked = dataHome + QLatin1Char('/') + c.blocked;
        QDir().mkpath(QFileInfo(blocked).path());
        {
            QFile file(blocked);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.bytes);
        }
        QProcess *process = program.start();
        ASSERT_TRUE(process->waitForStarted());
        const QString state = waitForSettledState(*process);
        EXPECT_TRUE(state.startsWith(QLatin1String("failed: "))) << state.toStdString();
        EXPECT_TRUE(state.contains(QLatin1String(c.reason))) << state.toStdString();
        // It waits for the user, it does not quit or carry on with a stand-in.
        spinFor(500ms);
        EXPECT_EQ(process->state(), QProcess::Running);
        EXPECT_TRUE(bootState().startsWith(QLatin1String("failed: ")));

        process->terminate();
        EXPECT_TRUE(process->waitForFinished(15'000));
        EXPECT_TRUE(waitUntil([] { return !nameIsServed(); }, 10s));
        QFile file(blocked);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), c.bytes);
    }
}

// A meeting capture the last run stored but did not finish transcribing: the
// program is killed while it transcribes, and the next start transcribes it,
// once. The library is prepared with this process pointed at the program's
// folders: a generated speech model installed as the default, a two-track
// capture of espeak-ng speech in the recordings folder, and its Recording row
// waiting for the transcript.
TEST_F(CorvaneProgram, AMeetingLeftPendingByAKilledRunIsTranscribedOnceAtTheNextStart)
{
    if (!Hardware::isCapableHost())
        GTEST_SKIP() << "this processor does not run the on-device engine";
    Program program(home);
    QUuid rowID;
    {
        std::vector<std::pair<const char *, QByteArray>> saved;
        for (const char *name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"}) {
            saved.emplace_back(name, qgetenv(name));
            qputenv(name, home.filePath(QString::fromLatin1(name).toLower()).toLocal8Bit());
        }
        const auto container = ModelContainerFactory::makePersistentContainer();
        auto &context = container->mainContext();
        const QUrl modelsRoot = ModelStoragePaths::defaultModelsRoot();
        makeWhisperTestModelFolder(modelsRoot.toLocalFile(), QStringLiteral("tiny.en"));
        StoredModelStore models(context, modelsRoot);
        runTask(models.registerModel({QStringLiteral("tiny.en"), QStringLiteral("Tiny (English)"), 39, {}, false},
                                     QUrl::fromLocalFile(modelsRoot.toLocalFile() + QStringLiteral("/tiny.en"))));

        const QDir recordings(AppPaths::recordingsDir());
        QDir().mkpath(recordings.path());
        const QString mic = recordings.filePath(QStringLiteral("sync-mic.wav"));
        const QString system = recordings.filePath(QStringLiteral("sync-sys.wav"));
        const QString text = QStringLiteral("Good morning everyone, thank you for joining the quarterly planning "
                                            "meeting. The remote office closed three new contracts this month.");
        ASSERT_TRUE(speakToWav(text, mic));
        ASSERT_TRUE(speakToWav(text, system, QStringLiteral("en-us+f4")));
        const double seconds = double(decodeAudio(mic).value_or(std::vector<float>{}).size()) / 44100.0;
        ASSERT_GT(seconds, 3.0);
        const QString sidecar = QStringLiteral("sync.meta.json");
        QFile meta(recordings.filePath(sidecar));
        ASSERT_TRUE(meta.open(QIODevice::WriteOnly));
        meta.write(
            QStringLiteral(
                R"({"id":"%1","startedAt":"2026-12-13T10:00:00Z","sources":[)"
                R"({"audioSource":"microphone","fileName":"sync-mic.wav","startSeconds":0,"durationSeconds":%2},)"
                R"({"audioSource":"systemAudio","fileName":"sync-sys.wav","startSeconds":0,"durationSeconds":%2}]})")
                .arg(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper())
                .arg(seconds)
                .toUtf8());
        meta.close();
        const auto row = Recording::make(QUuid::createUuid(), QDateTime::currentDateTimeUtc(), seconds,
                                         RecordingBookmark::makeBookmark(QUrl::fromLocalFile(mic)),
                                         RecordingSource::mixed, QStringLiteral("Quarterly sync"), std::nullopt,
                                         std::nullopt, std::nullopt, sidecar, true);
        rowID = row->id();
        context.insert(row);
        context.save();
        for (const auto &[name, value] : saved)
            qputenv(name, value);
    }
    const QString storePath = program.dataFolder() + QStringLiteral("/Corvane.sqlite");
    const auto storedRow = [&]() -> std::pair<bool, qint64> {
        ModelContainer reader(ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
                              ModelConfiguration::file(storePath));
        // The meeting's own row: waiting for its transcript, or holding it.
        std::shared_ptr<Recording> meeting;
        for (const auto &row : reader.mainContext().fetch<Recording>()) {
            if (row->id() == rowID)
                meeting = row;
            else
                std::cerr << "another recording in the library: " << row->title().toStdString() << " ("
                          << int(row->source()) << ")\n";
        }
        EXPECT_TRUE(meeting);
        const bool pending = meeting && meeting->transcriptionPending();
        return {pending, meeting && meeting->transcript() ? qint64(1) : qint64(0)};
    };

    // Killed as soon as it takes the meeting up.
    QProcess *first = program.start();
    ASSERT_TRUE(first->waitForStarted());
    QByteArray firstLog;
    ASSERT_TRUE(waitUntil(
        [&] {
            firstLog += first->readAllStandardError();
            return firstLog.contains("Transcribing meeting recording");
        },
        60s))
        << firstLog.toStdString();
    first->kill();
    ASSERT_TRUE(first->waitForFinished(10'000));
    EXPECT_TRUE(waitUntil([] { return !nameIsServed(); }, 10s));
    EXPECT_EQ(storedRow(), std::make_pair(true, qint64(0)));

    // The next start takes it up once; the file is read back after the quit.
    QProcess *second = program.start();
    ASSERT_TRUE(second->waitForStarted());
    QByteArray secondLog;
    ASSERT_TRUE(waitUntil(
        [&] {
            secondLog += second->readAllStandardError();
            return secondLog.contains("Mixed pipeline completed");
        },
        180s))
        << secondLog.toStdString();
    spinFor(500ms);
    secondLog += second->readAllStandardError();
    EXPECT_EQ(secondLog.count("Transcribing meeting recording"), 1) << secondLog.toStdString();
    second->terminate();
    EXPECT_TRUE(second->waitForFinished(15'000));
    EXPECT_EQ(storedRow(), std::make_pair(false, qint64(1)));
}
