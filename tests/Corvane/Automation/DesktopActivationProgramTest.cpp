// The desktop's way into the real `corvane`: the freedesktop application
// interface on the application's bus name (Activate, Open, ActivateAction
// with the desktop entry's actions), and those actions asked with the
// application closed, as a launcher or the entry's own Exec line asks them:
// the bus starts it from a service file as the package installs one, or,
// where none is installed, the command line starts the program itself.
// Either way the new instance shows the newest transcript once its library
// is open. Each case runs on a bus of its own.
#include "Corvane/Automation/AutomationErrorTable.h"
#include "Models/Recording.h"
#include "Models/Segment.h"
#include "Models/Transcript.h"
#include "Persistence/ModelContainerFactory.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/TextFormat.h"

#include "support/Screens/LibrarySeed.h"
#include "support/CorvaneProcess.h"
#include "support/PrivateDBus.h"
#include "support/RunTask.h"
#include "support/TempDir.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTextStream>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

const QString serviceName = QStringLiteral("com.norrik.Corvane");
const QString objectPath = QStringLiteral("/com/norrik/Corvane");
const QString applicationInterface = QStringLiteral("org.freedesktop.Application");

// Two transcripts; "Roadmap" is the newer.
struct Library
{
    QUuid budget;
    QUuid roadmap;
};

Library seedLibrary(const CorvaneProcess &program)
{
    const UsingProgramFolders folders(program);
    auto container = ModelContainerFactory::makePersistentContainer();
    ModelContext &context = container->mainContext();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const auto add = [&](const QString &title, const QString &text, const QDateTime &created) {
        return addDatedTranscript(context, title, text, created)->id();
    };
    Library library;
    library.budget = add(QStringLiteral("Budget review"), QStringLiteral("The budget line by line."),
                         now.addSecs(-300));
    library.roadmap = add(QStringLiteral("Roadmap"), QStringLiteral("The roadmap for the next quarter."),
                          now.addSecs(-200));
    context.save();
    return library;
}

QString readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Until the file holds `text`; what it holds then.
QString waitForText(const QString &path, const QString &text, std::chrono::milliseconds timeout = 120s)
{
    QString held;
    waitUntil(
        [&] {
            held = readAll(path);
            return held.contains(text);
        },
        timeout);
    return held;
}

QDBusMessage callApplication(QDBusConnection bus, const QString &method, const QVariantList &arguments)
{
    QDBusMessage call = QDBusMessage::createMethodCall(serviceName, objectPath, applicationInterface, method);
    call.setArguments(arguments);
    call.setAutoStartService(false);
    return bus.call(call, QDBus::Block, 30'000);
}

QString bootStateOn(QDBusConnection bus)
{
    QDBusMessage call = QDBusMessage::createMethodCall(serviceName, objectPath,
                                                       QStringLiteral("com.norrik.Corvane.Application"),
                                                       QStringLiteral("BootState"));
    call.setAutoStartService(false);
    const QDBusMessage reply = bus.call(call, QDBus::Block, 5'000);
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
        ? reply.arguments().constFirst().toString()
        : QString();
}

// A program started on `bus` by someone else (the bus, the command line)
// is ready: its library is open and the automation answers.
bool waitUntilReadyOn(QDBusConnection bus)
{
    return waitUntil([&] { return bootStateOn(bus) == QLatin1String("ready"); }, 120s);
}

// The application's environment for a launch the test does not make itself:
// the lines a service file's program (or a shell) exports before it starts.
QString exportsOf(const CorvaneProcess &program, const QString &busAddress)
{
    QString lines;
    QTextStream out(&lines);
    const QProcessEnvironment &environment = program.environment();
    static const QRegularExpression shellName(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    for (const QString &name : environment.keys()) {
        if (name == QLatin1String("DBUS_SESSION_BUS_ADDRESS") || !shellName.match(name).hasMatch())
            continue;
        QString value = environment.value(name);
        value.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
        out << "export " << name << "='" << value << "'\n";
    }
    out << "export DBUS_SESSION_BUS_ADDRESS='" << busAddress << "'\n";
    return lines;
}

bool writeExecutable(const QString &path, const QString &text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0)
        return false;
    file.close();
    return file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
}

} // namespace

TEST(DesktopActivation, TheApplicationInterfaceActivatesOpensAndRunsTheEntrysActions)
{
    TempDir home;
    const QString services = home.makeDir(QStringLiteral("services"));
    QString reason;
    const auto bus = PrivateDBus::start(&reason, services);
    ASSERT_TRUE(bus) << reason.toStdString();
    QDBusConnection client = bus->connect(QStringLiteral("desktop"));

    CorvaneProcess program(QStringLiteral(CORVANE_PROGRAM), home);
    program.setEnvironmentVariable(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus->address());
    const Library library = seedLibrary(program);
    QProcess *app = program.start();
    ASSERT_TRUE(waitUntilReadyOn(client)) << app->readAllStandardError().toStdString();
    QString log;
    const auto logged = [&](const QString &text) {
        return waitUntil(
            [&] {
                log += QString::fromUtf8(app->readAllStandardError());
                return log.contains(text);
            },
            30s);
    };

    // Where that interface's rule puts it: the bus name as a path, beside our own.
    QDBusMessage introspect = QDBusMessage::createMethodCall(
        serviceName, objectPath, QStringLiteral("org.freedesktop.DBus.Introspectable"), QStringLiteral("Introspect"));
    const QString description = client.call(introspect).arguments().value(0).toString();
    EXPECT_TRUE(description.contains(QStringLiteral("<interface name=\"org.freedesktop.Application\">")))
        << description.toStdString();
    EXPECT_TRUE(description.contains(QStringLiteral("<interface name=\"com.norrik.Corvane.Application\">")));

    const QDBusMessage activated = callApplication(client, QStringLiteral("Activate"), {QVariantMap()});
    EXPECT_EQ(activated.type(), QDBusMessage::ReplyMessage) << activated.errorMessage().toStdString();

    // A link opened as a file manager opens files: the same way in as a launch's arguments.
    const QString response = program.dataFolder() + QStringLiteral("/responses/opened.json");
    const QDBusMessage opened = callApplication(
        client, QStringLiteral("Open"),
        {QStringList{QStringLiteral("corvane://search?q=budget&respond=opened.json")}, QVariantMap()});
    EXPECT_EQ(opened.type(), QDBusMessage::ReplyMessage) << opened.errorMessage().toStdString();
    ASSERT_TRUE(waitUntil([&] { return QFileInfo::exists(response); }, 30s));
    const QJsonArray hits = QJsonDocument::fromJson(readAll(response).toUtf8()).array();
    ASSERT_EQ(hits.size(), 1);
    EXPECT_EQ(hits.at(0).toObject().value(QStringLiteral("id")).toString(), uuidText(library.budget));

    struct Case
    {
        QString action;
        QVariantList parameter;
        QString logLine; // empty: refused
    };
    const Case cases[] = {
        {QStringLiteral("open-last-transcript"), {},
         QStringLiteral("Desktop action open-last-transcript: showing transcript ") + uuidText(library.roadmap)},
        {QStringLiteral("new-voice-memo"), {QStringLiteral("Standup")},
         QStringLiteral("Desktop action new-voice-memo: Home is ready for a voice memo")},
        {QStringLiteral("format-disk"), {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.action.toStdString());
        const QDBusMessage reply = callApplication(
            client, QStringLiteral("ActivateAction"),
            {c.action, QVariant::fromValue(c.parameter), QVariant::fromValue(QVariantMap())});
        if (c.logLine.isEmpty()) {
            EXPECT_EQ(reply.type(), QDBusMessage::ErrorMessage);
            EXPECT_EQ(reply.errorName(), QDBusError::errorString(QDBusError::InvalidArgs));
            continue;
        }
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        EXPECT_TRUE(logged(c.logLine)) << log.toStdString();
    }

    app->terminate();
    EXPECT_TRUE(app->waitForFinished(15'000));
}

// As a desktop starts an entry that says DBusActivatable=true, and as
// `corvane open-last` (the entry's action's Exec line) does with the
// application closed: the bus starts the program from its service file.
// Commands that only answer still start nothing.
TEST(DesktopActivation, TheEntrysActionWithTheAppClosedIsStartedByTheBusAndShowsTheNewestTranscript)
{
    TempDir home;
    const QString services = home.makeDir(QStringLiteral("services"));
    const QString log = home.filePath(QStringLiteral("activated.log"));
    QString reason;
    const auto bus = PrivateDBus::start(&reason, services);
    ASSERT_TRUE(bus) << reason.toStdString();
    CorvaneProcess program(QStringLiteral(CORVANE_PROGRAM), home);
    const Library library = seedLibrary(program);
    const QString start = home.filePath(QStringLiteral("start-corvane.sh"));
    ASSERT_TRUE(writeExecutable(start, QStringLiteral("#!/bin/sh\n") + exportsOf(program, bus->address())
                                           + QStringLiteral("exec '" CORVANE_PROGRAM "' 2>>'") + log
                                           + QStringLiteral("'\n")));
    {
        QFile service(services + QStringLiteral("/com.norrik.Corvane.service"));
        ASSERT_TRUE(service.open(QIODevice::WriteOnly));
        QTextStream(&service) << "[D-BUS Service]\nName=com.norrik.Corvane\nExec=" << start << '\n';
    }
    program.setEnvironmentVariable(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus->address());
    QDBusConnection client = bus->connect(QStringLiteral("watcher"));

    const auto search = program.run({QStringLiteral("search"), QStringLiteral("budget")});
    EXPECT_EQ(search.exitCode, AutomationErrorTable::exitNotRunning) << search.standardError.toStdString();
    EXPECT_FALSE(QFileInfo::exists(log)) << "a search started the application";

    const auto opened = program.run({QStringLiteral("open-last")}, 120s);
    EXPECT_EQ(opened.exitCode, 0) << opened.standardError.toStdString();
    const QString shown = QStringLiteral("Desktop action open-last-transcript: showing transcript ")
        + uuidText(library.roadmap);
    EXPECT_TRUE(waitForText(log, shown).contains(shown)) << readAll(log).toStdString();

    // The instance the bus started is the one that answers from now on.
    ASSERT_TRUE(waitUntilReadyOn(client));
    const auto again = program.run({QStringLiteral("open-last")});
    EXPECT_EQ(again.exitCode, 0) << again.standardError.toStdString();
    EXPECT_EQ(again.standardOutput, uuidText(library.roadmap) + QStringLiteral("\tRoadmap\n"));
}

// Where no service file is installed (the program run from its build
// folder), the command starts the program itself.
TEST(DesktopActivation, TheEntrysActionWithTheAppClosedStartsTheProgramItselfWithoutAServiceFile)
{
    TempDir home;
    const QString services = home.makeDir(QStringLiteral("no-services"));
    const QString log = home.filePath(QStringLiteral("started.log"));
    QString reason;
    const auto bus = PrivateDBus::start(&reason, services);
    ASSERT_TRUE(bus) << reason.toStdString();
    CorvaneProcess program(QStringLiteral(CORVANE_PROGRAM), home);
    const Library library = seedLibrary(program);
    program.setEnvironmentVariable(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus->address());

    // The command's error channel is a file the started program inherits,
    // as it inherits a terminal's.
    QProcess command;
    command.setProcessEnvironment(program.environment());
    command.setStandardErrorFile(log);
    command.start(QStringLiteral(CORVANE_PROGRAM), {QStringLiteral("open-last")});
    ASSERT_TRUE(waitUntil([&] { return command.state() == QProcess::NotRunning; }, 120s));
    EXPECT_EQ(command.exitCode(), 0) << readAll(log).toStdString();
    const QString shown = QStringLiteral("Desktop action open-last-transcript: showing transcript ")
        + uuidText(library.roadmap);
    EXPECT_TRUE(waitForText(log, shown).contains(shown)) << readAll(log).toStdString();
}
