#include "Corvane/Automation/AutomationClient.h"

#include "Corvane/App/DesktopActions.h"
#include "Corvane/App/DesktopApplicationAdaptor.h"
#include "Corvane/App/SingleInstance.h"
#include "Corvane/Automation/AutomationBus.h"
#include "Corvane/Automation/AutomationErrorTable.h"
#include "Platform/LocalPath.h"
#include "Platform/ValueCoding.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QDir>
#include <QEventLoop>
#include <QProcess>
#include <QTextStream>
#include <QTimer>

#include <cstdlib>
#include <optional>
#include <variant>

#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace Corvane {

namespace {

// A transcription may take as long as the recording; the caller waits.
constexpr int longCallMilliseconds = 24 * 60 * 60 * 1000;
constexpr int shortCallMilliseconds = 60 * 1000;
// How long a closed application may take to claim its bus name.
constexpr int startMilliseconds = 60 * 1000;

// What Call answers for a command that opens the window when the application
// does not answer it yet (not running, or still starting): nothing printed,
// the caller goes on with the desktop action.
constexpr int opensTheWindowInstead = -1;

const QStringList subcommands = {QStringLiteral("search"), QStringLiteral("export"), QStringLiteral("transcribe"),
                                 QStringLiteral("open-last"), QStringLiteral("new-voice-memo")};

const char usage[] = "usage: corvane search <query>\n"
                     "       corvane export <id|--last> [--to <folder>]\n"
                     "       corvane transcribe <file>\n"
                     "       corvane open-last\n"
                     "       corvane new-voice-memo [title]";

struct Call
{
    QString serviceName;
    const AutomationClient::Output &err;
    // The command brings the window up (open-last, new-voice-memo): an
    // application that is closed or still starting is reached through its
    // desktop action instead (see openWithAction).
    bool opensTheWindow = false;

    // The reply's arguments, or the exit code of its failure.
    std::variant<QVariantList, int> operator()(const QString &method, const QVariantList &arguments,
                                               int timeout = shortCallMilliseconds) const
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected()) {
            err(QStringLiteral("corvane: Corvane is not running (no session bus)."));
            return AutomationErrorTable::exitNotRunning;
        }
        QDBusMessage message = QDBusMessage::createMethodCall(
            serviceName, QString::fromLatin1(AutomationBus::objectPath),
            QString::fromLatin1(AutomationBus::interfaceName), method);
        message.setArguments(arguments);
        // The subcommands ask a running instance: where the package's
        // service file is installed, letting the bus start the service would
        // open the whole application for a command line that exits.
        message.setAutoStartService(false);
        const QDBusMessage reply = bus.call(message, QDBus::Block, timeout);
        if (reply.type() == QDBusMessage::ReplyMessage)
            return reply.arguments();
        const QString name = reply.errorName();
        // Without auto-start the bus answers "no owner" for a name nobody holds.
        const bool notRunning = name == QDBusError::errorString(QDBusError::ServiceUnknown)
            || name == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner")
            || name == QDBusError::errorString(QDBusError::UnknownObject);
        const auto code = AutomationErrorTable::codeForBusErrorName(name);
        if (opensTheWindow && (notRunning || code == AutomationErrorCode::servicesNotAvailable))
            return opensTheWindowInstead;
        if (notRunning) {
            err(QStringLiteral("corvane: Corvane is not running; start it first."));
            return AutomationErrorTable::exitNotRunning;
        }
        err(QStringLiteral("corvane: ") + reply.errorMessage());
        return AutomationErrorTable::mapping(code.value_or(AutomationErrorCode::pipelineFailed)).exitCode;
    }
};

// Until `serviceName` has an owner on `bus`; false after `timeout`, or as
// soon as the process `started` (when given) has ended without taking it.
bool waitForOwner(QDBusConnection bus, const QString &serviceName, int timeout, qint64 started = 0)
{
    const auto owned = [&] { return bus.interface()->isServiceRegistered(serviceName).value(); };
    QDBusServiceWatcher watcher(serviceName, bus, QDBusServiceWatcher::WatchForRegistration);
    QEventLoop loop;
    QObject::connect(&watcher, &QDBusServiceWatcher::serviceRegistered, &loop, &QEventLoop::quit);
    QTimer::singleShot(timeout, &loop, &QEventLoop::quit);
    // A program that could not start (no display, a library missing) says
    // so on its own error channel and ends: no need to wait the whole time.
    QTimer gone;
    QObject::connect(&gone, &QTimer::timeout, &loop, [&] {
        if (started > 0 && ::kill(pid_t(started), 0) != 0 && errno == ESRCH)
            loop.quit();
    });
    gone.start(250);
    // Registered before the watcher was: no signal comes.
    if (owned())
        return true;
    loop.exec();
    return owned();
}

// One of the desktop entry's actions, asked as the desktop asks it
// (org.freedesktop.Application.ActivateAction). A closed application is
// started: by the bus where the package installed its service file, else by
// starting this program; the action then waits in the new instance until its
// library is open, and the command ends at once.
int openWithAction(const QString &serviceName, const QString &action, const QVariantList &parameter,
                   const AutomationClient::Output &err)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        err(QStringLiteral("corvane: Corvane is not running (no session bus)."));
        return AutomationErrorTable::exitNotRunning;
    }
    const auto activate = [&](bool autoStart) {
        QDBusMessage message = QDBusMessage::createMethodCall(
            serviceName, QString::fromLatin1(SingleInstance::objectPath),
            QString::fromLatin1(DesktopApplicationAdaptor::interfaceName), QStringLiteral("ActivateAction"));
        message.setArguments({action, QVariant::fromValue(parameter), QVariant::fromValue(QVariantMap())});
        message.setAutoStartService(autoStart);
        return bus.call(message, QDBus::Block, startMilliseconds);
    };
    QDBusMessage reply = activate(true);
    if (reply.type() == QDBusMessage::ReplyMessage)
        return AutomationErrorTable::exitSuccess;
    if (reply.errorName() == QDBusError::errorString(QDBusError::ServiceUnknown)) {
        // No service file for the name (a program run from its build folder
        // or unpacked by hand): it starts itself, as its own window.
        qint64 started = 0;
        if (!QProcess::startDetached(QCoreApplication::applicationFilePath(), {}, QString(), &started)) {
            err(QStringLiteral("corvane: Corvane could not be started from %1.")
                    .arg(QCoreApplication::applicationFilePath()));
            return AutomationErrorTable::exitNotRunning;
        }
        if (!waitForOwner(bus, serviceName, startMilliseconds, started)) {
            err(QStringLiteral("corvane: Corvane was started but did not come up on the session bus."));
            return AutomationErrorTable::exitNotRunning;
        }
        reply = activate(false);
        if (reply.type() == QDBusMessage::ReplyMessage)
            return AutomationErrorTable::exitSuccess;
    }
    err(QStringLiteral("corvane: Corvane could not be started: ") + reply.errorMessage());
    return AutomationErrorTable::exitNotRunning;
}

QString firstText(const QVariantList &arguments)
{
    return arguments.isEmpty() ? QString() : arguments.constFirst().toString();
}

// The answer's JSON when it has the expected kind (an array or an object).
// The answer comes from whoever owns the bus name, so it is read like any
// other outside JSON; one that does not read is said so, not taken for an
// empty answer.
std::optional<Json> readAnswer(const QString &text, Json::value_t expected, const AutomationClient::Output &err)
{
    try {
        Json json = parseJson(text.toUtf8());
        if (json.type() == expected)
            return json;
        err(QStringLiteral("corvane: Corvane's answer could not be read: it is not the expected JSON %1.")
                .arg(QLatin1String(expected == Json::value_t::array ? "array" : "object")));
    } catch (const DecodingError &error) {
        err(QStringLiteral("corvane: Corvane's answer could not be read: ") + error.message());
    }
    return std::nullopt;
}

int unreadableAnswer()
{
    return AutomationErrorTable::mapping(AutomationErrorCode::pipelineFailed).exitCode;
}

QString textOf(const Json &entity, const char *key)
{
    if (!entity.is_object())
        return {};
    const auto it = entity.find(key);
    return it != entity.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

QString entityLine(const Json &entity)
{
    return textOf(entity, "id") + QLatin1Char('\t') + textOf(entity, "title");
}

} // namespace

QString AutomationClient::help()
{
    return QStringLiteral(
        "Usage: corvane [--demo] [corvane://link | file ...]\n"
        "       corvane <command> [arguments]\n"
        "\n"
        "Turns speech into a searchable library of transcripts. Without a command it\n"
        "opens the window, or hands the links and files to the Corvane already running.\n"
        "\n"
        "Options:\n"
        "  --demo              Runs on sample data in a private sandbox; nothing is stored.\n"
        "  -h, --help          Shows this help.\n"
        "  -v, --version       Shows the version.\n"
        "\n"
        "Commands (search, export and transcribe ask the running Corvane and never\n"
        "start it: 69 when none runs; open-last and new-voice-memo open its window,\n"
        "starting it when it is closed):\n"
        "  search <query>                      Lists matching transcripts, best first.\n"
        "  export <id|--last> [--to <folder>]  Exports a transcript; prints the note's path.\n"
        "  transcribe <file>                   Transcribes a file into the library.\n"
        "  open-last                           Shows the newest transcript.\n"
        "  new-voice-memo [title]              Opens a new voice memo.\n"
        "\n"
        "The exit codes and the D-Bus interface: corvane(1).\n");
}

bool AutomationClient::isSubcommand(const QString &firstArgument)
{
    return subcommands.contains(firstArgument);
}

int AutomationClient::run(const QStringList &arguments, const QString &workingDirectory, const Output &out,
                          const Output &err, const QString &serviceName)
{
    const auto usageError = [&] {
        err(QString::fromLatin1(usage));
        return AutomationErrorTable::exitUsage;
    };
    if (arguments.isEmpty() || !isSubcommand(arguments.constFirst()))
        return usageError();
    const QString command = arguments.constFirst();
    const QStringList rest = arguments.mid(1);
    const QDir here(workingDirectory);
    const Call call{serviceName, err};

    if (command == QLatin1String("search")) {
        if (rest.isEmpty() || rest.join(QLatin1Char(' ')).trimmed().isEmpty())
            return usageError();
        const auto reply = call(QStringLiteral("Search"), {rest.join(QLatin1Char(' '))});
        if (const int *code = std::get_if<int>(&reply))
            return *code;
        const auto hits = readAnswer(firstText(std::get<QVariantList>(reply)), Json::value_t::array, err);
        if (!hits)
            return unreadableAnswer();
        for (const Json &hit : *hits)
            out(entityLine(hit));
        return AutomationErrorTable::exitSuccess;
    }
    if (command == QLatin1String("export")) {
        if (rest.isEmpty())
            return usageError();
        QString folder;
        if (rest.size() == 3 && rest.at(1) == QLatin1String("--to"))
            folder = QDir::cleanPath(here.absoluteFilePath(rest.at(2)));
        else if (rest.size() != 1)
            return usageError();
        QString id = rest.constFirst();
        if (id == QLatin1String("--last")) {
            const auto reply = call(QStringLiteral("Suggest"), {QStringLiteral("transcripts")});
            if (const int *code = std::get_if<int>(&reply))
                return *code;
            const auto newest = readAnswer(firstText(std::get<QVariantList>(reply)), Json::value_t::array, err);
            if (!newest)
                return unreadableAnswer();
            if (newest->empty()) {
                err(QStringLiteral("corvane: The library has no transcripts."));
                return AutomationErrorTable::mapping(AutomationErrorCode::transcriptNotFound).exitCode;
            }
            id = textOf(newest->front(), "id");
        }
        const auto reply = call(QStringLiteral("Export"), {id, folder}, longCallMilliseconds);
        if (const int *code = std::get_if<int>(&reply))
            return *code;
        out(firstText(std::get<QVariantList>(reply)));
        return AutomationErrorTable::exitSuccess;
    }
    if (command == QLatin1String("transcribe")) {
        if (rest.size() != 1)
            return usageError();
        const auto reply = call(QStringLiteral("Transcribe"), {transcribeTarget(workingDirectory, rest.constFirst())},
                                longCallMilliseconds);
        if (const int *code = std::get_if<int>(&reply))
            return *code;
        const auto transcript = readAnswer(firstText(std::get<QVariantList>(reply)), Json::value_t::object, err);
        if (!transcript)
            return unreadableAnswer();
        out(entityLine(*transcript));
        return AutomationErrorTable::exitSuccess;
    }
    const Call opening{serviceName, err, true};
    if (command == QLatin1String("open-last")) {
        if (!rest.isEmpty())
            return usageError();
        const auto reply = opening(QStringLiteral("OpenLastTranscript"), {});
        if (const int *code = std::get_if<int>(&reply)) {
            return *code == opensTheWindowInstead
                ? openWithAction(serviceName, QString::fromLatin1(DesktopActions::openLastTranscript), {}, err)
                : *code;
        }
        const QString shown = firstText(std::get<QVariantList>(reply));
        if (shown.isEmpty()) {
            err(QStringLiteral("corvane: The library has no transcripts."));
            return AutomationErrorTable::mapping(AutomationErrorCode::transcriptNotFound).exitCode;
        }
        const auto transcript = readAnswer(shown, Json::value_t::object, err);
        if (!transcript)
            return unreadableAnswer();
        out(entityLine(*transcript));
        return AutomationErrorTable::exitSuccess;
    }
    // new-voice-memo
    const QString title = rest.join(QLatin1Char(' '));
    const auto reply = opening(QStringLiteral("NewVoiceMemo"), {title});
    if (const int *code = std::get_if<int>(&reply)) {
        if (*code != opensTheWindowInstead)
            return *code;
        const QVariantList parameter = title.isEmpty() ? QVariantList() : QVariantList{title};
        return openWithAction(serviceName, QString::fromLatin1(DesktopActions::newVoiceMemo), parameter, err);
    }
    return AutomationErrorTable::exitSuccess;
}

QStringList AutomationClient::argumentsOf(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(LocalPath::decode(QByteArray(argv[i])));
    return arguments;
}

QString AutomationClient::transcribeTarget(const QString &workingDirectory, const QString &name)
{
    // Joined as text: QDir would pass the name through the locale's codec.
    const QString path = QDir::cleanPath(
        name.startsWith(QLatin1Char('/')) ? name : workingDirectory + QLatin1Char('/') + name);
    if (!LocalPath::hasEscapedBytes(path))
        return path;
    return LocalPath::toUrl(path).toString(QUrl::FullyEncoded);
}

int AutomationClient::runFromMain(int argc, char *argv[])
{
    // Qt's own argument list decodes names through the locale and replaces
    // bytes that are not UTF-8: read them as the system gave them.
    const QStringList arguments = argumentsOf(argc, argv);
    QCoreApplication application(argc, argv);
    QString workingDirectory = QDir::currentPath();
    if (char *here = ::getcwd(nullptr, 0)) {
        workingDirectory = LocalPath::decode(QByteArray(here));
        std::free(here);
    }
    QTextStream standardOutput(stdout);
    QTextStream standardError(stderr);
    return run(
        arguments, workingDirectory, [&](const QString &line) { standardOutput << line << Qt::endl; },
        [&](const QString &line) { standardError << line << Qt::endl; });
}

} // namespace Corvane
