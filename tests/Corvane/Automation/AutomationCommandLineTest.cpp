// The command line as a person meets it in a terminal: the help and the
// version answer without a display; the commands that only answer ask a
// running Corvane and never start one, even where the bus could: with the
// package's D-Bus service file installed, a call that lets the bus start the
// service would open the whole application (and then fail as "still
// starting"). The two that open the window (the desktop entry's actions) do
// ask the bus to start it. Here the bus activates a stand-in that leaves a
// mark and never takes the name, so the test sees whether anything was
// started, and that a start that fails is said so.
#include "Corvane/Automation/AutomationErrorTable.h"

#include "support/CorvaneProcess.h"
#include "support/PrivateDBus.h"
#include "support/TempDir.h"

#include <QFile>
#include <QProcess>
#include <QFileInfo>
#include <QTextStream>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

TEST(AutomationAutoStart, OnlyTheCommandsThatOpenTheWindowAskTheBusToStartTheApp)
{
    TempDir home;
    const QString services = home.makeDir(QStringLiteral("services"));
    const QString mark = home.filePath(QStringLiteral("activated"));
    const QString standIn = home.filePath(QStringLiteral("stand-in.sh"));
    {
        QFile script(standIn);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        QTextStream(&script) << "#!/bin/sh\ntouch '" << mark << "'\nexit 1\n";
        script.close();
        ASSERT_TRUE(script.setPermissions(script.permissions() | QFileDevice::ExeOwner));
        QFile service(services + QStringLiteral("/com.norrik.Corvane.service"));
        ASSERT_TRUE(service.open(QIODevice::WriteOnly));
        QTextStream(&service) << "[D-BUS Service]\nName=com.norrik.Corvane\nExec=" << standIn << '\n';
    }
    QString reason;
    const auto bus = PrivateDBus::start(&reason, services);
    ASSERT_TRUE(bus) << reason.toStdString();

    CorvaneProcess program(QStringLiteral(CORVANE_PROGRAM), home);
    program.setEnvironmentVariable(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus->address());
    struct Case
    {
        QStringList arguments;
        bool startsTheApp;
        QString said;
    };
    const Case cases[] = {
        {{QStringLiteral("search"), QStringLiteral("budget")}, false, QStringLiteral("not running")},
        {{QStringLiteral("export"), QStringLiteral("--last")}, false, QStringLiteral("not running")},
        {{QStringLiteral("open-last")}, true, QStringLiteral("could not be started")},
        {{QStringLiteral("new-voice-memo"), QStringLiteral("Standup")}, true, QStringLiteral("could not be started")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        QFile::remove(mark);
        const auto finished = program.run(c.arguments);
        EXPECT_EQ(finished.exitCode, AutomationErrorTable::exitNotRunning) << finished.standardError.toStdString();
        EXPECT_TRUE(finished.standardError.contains(c.said)) << finished.standardError.toStdString();
        EXPECT_EQ(QFileInfo::exists(mark), c.startsTheApp);
    }
}

TEST(AutomationCommandLine, HelpAndVersionAnswerWithoutADisplay)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "DBUS_SESSION_BUS_ADDRESS"})
        environment.remove(QString::fromLatin1(name));
    struct Case
    {
        QString argument;
        QStringList expected;
    };
    const Case cases[] = {
        {QStringLiteral("--help"),
         {QStringLiteral("--demo"), QStringLiteral("search <query>"), QStringLiteral("export <id|--last>"),
          QStringLiteral("transcribe <file>"), QStringLiteral("open-last"), QStringLiteral("new-voice-memo")}},
        {QStringLiteral("-h"), {QStringLiteral("Usage: corvane")}},
        {QStringLiteral("--version"), {QStringLiteral("Corvane ")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.argument.toStdString());
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(CORVANE_PROGRAM), {c.argument});
        ASSERT_TRUE(process.waitForFinished(30'000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        const QString output = QString::fromUtf8(process.readAllStandardOutput());
        for (const QString &expected : c.expected)
            EXPECT_TRUE(output.contains(expected)) << expected.toStdString() << " missing from:\n" << output.toStdString();
    }
}
