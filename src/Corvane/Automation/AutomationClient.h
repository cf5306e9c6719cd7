#pragma once

// The `corvane` subcommands: a small client that asks the running
// application over its automation bus interface, prints the answer and exits
// with the code of AutomationErrorTable. The commands that only answer never
// start the application: without a running one they say so and exit with
// exitNotRunning. The two that bring the window up are the desktop entry's
// actions: with the application closed (or still starting) they ask for the
// action as the desktop does, which starts it, and exit 0 without output.
//
//   corvane search <query>                 one "<id>\t<title>" line per transcript
//   corvane export <id|--last> [--to <folder>]   the written note's path
//   corvane transcribe <file>              "<id>\t<title>" of the new transcript
//   corvane open-last                      shows the newest transcript ("<id>\t<title>")
//   corvane new-voice-memo [title]         opens Home for a new voice memo
//
// Decided before any application object exists: isSubcommand() looks only at
// the first argument; run() makes its own QCoreApplication.

#include <QString>
#include <QStringList>

#include <functional>

namespace Corvane {

class AutomationClient
{
public:
    using Output = std::function<void(const QString &)>;

    static bool isSubcommand(const QString &firstArgument);
    // `arguments` without the program name; `workingDirectory` resolves
    // relative file and folder names.
    static int run(const QStringList &arguments, const QString &workingDirectory, const Output &out, const Output &err,
                   const QString &serviceName = QStringLiteral("com.norrik.Corvane"));

    // `corvane --help`: the program's options and every subcommand.
    static QString help();

    // For main(): builds the core application and prints to stdout/stderr.
    static int runFromMain(int argc, char *argv[]);

    // The arguments after the program name, each as the system gave its bytes
    // (LocalPath): a file name that is not UTF-8 stays the file it names.
    static QStringList argumentsOf(int argc, char *argv[]);
    // What `transcribe` sends for a file name typed in `workingDirectory`: the
    // absolute path, or, when the name is not UTF-8 (D-Bus carries only
    // UTF-8 text), its file: URL with the exact bytes.
    static QString transcribeTarget(const QString &workingDirectory, const QString &name);
};

} // namespace Corvane
