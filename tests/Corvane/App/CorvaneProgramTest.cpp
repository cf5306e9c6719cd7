// The real `corvane` program on the test run's session bus and display, with
// its own temporary XDG folders: it starts and opens the library, a second
// launch hands its arguments to the first and exits 0, and a library that
// cannot be opened holds the program in its blocking error state with the
// file untouched. The program's state is read over its bus interface.
#include "Corvane/App/SingleInstance.h"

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
