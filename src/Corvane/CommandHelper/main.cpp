// corvane-command-helper: runs the user's local AI commands for the app.
//
//   corvane-command-helper [--socket PATH]
//
// Listens on PATH, else $CORVANE_COMMAND_HELPER_SOCKET, else
// $XDG_RUNTIME_DIR/corvane/command-helper.sock, for the app's requests (one
// per connection). Ends on SIGTERM, SIGINT or SIGHUP, and when its own program
// file is removed; exits with 1 when the socket
// cannot be made (another helper already listening, for one).

#include "CommandHelperService.h"
#include "CommandProcessRunner.h"

#include "Integrations/LocalAICommands/CommandHelperWire.h"
#include "Platform/HelperConnection/HelperConnectionError.h"
#include "Platform/HelperConnection/HelperConnectionServer.h"
#include "Platform/Logging/Logger.h"
#include "Platform/ProgramRemovalWatch.h"
#include "Platform/TerminationSignals.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <csignal>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("corvane-command-helper"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Runs Corvane's local AI commands."));
    parser.addHelpOption();
    const QCommandLineOption socketOption(QStringLiteral("socket"), QStringLiteral("The socket to listen on."),
                                          QStringLiteral("path"));
    parser.addOption(socketOption);
    parser.process(app);
    const QString socketPath = parser.isSet(socketOption) ? parser.value(socketOption)
                                                          : Corvane::CommandHelperWire::socketPath();

    // Signals become a quit on the event loop, so the server closes its socket.
    Corvane::TerminationSignals termination;
    QObject::connect(&termination, &Corvane::TerminationSignals::requested, &app, &QCoreApplication::quit);
    std::signal(SIGPIPE, SIG_IGN);
    // It runs at log-in, apart from the app: once its program is removed
    // (the package went away), it goes too.
    Corvane::ProgramRemovalWatch removal;
    QObject::connect(&removal, &Corvane::ProgramRemovalWatch::removed, &app, &QCoreApplication::quit);

    Corvane::HelperConnectionServer server(&Corvane::CommandHelperService::handle);
    try {
        server.listen(socketPath);
    } catch (const Corvane::HelperConnectionError &error) {
        std::fprintf(stderr, "corvane-command-helper: %s\n", qPrintable(error.message()));
        return 1;
    }
    static const auto log = Corvane::Logger::make(QStringLiteral("CommandHelper"));
    log.info(u"Command helper listening on %1", Corvane::priv(socketPath));
    std::printf("listening\n");
    std::fflush(stdout);
    const int status = app.exec();
    server.close();
    Corvane::CommandProcessRunner::killAll();
    return status;
}
