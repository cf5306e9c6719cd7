#pragma once

// The real `corvane` program for tests, on the test's session bus and display
// (those of its own desktop, when it has one), with XDG folders of its own under a test folder: started with
// arguments, ended (terminated, then killed) when the object goes, and its
// state read over its bus interface. Helpers it started go with it.
//
//   CorvaneProcess program(QStringLiteral(CORVANE_PROGRAM), home);
//   QProcess *first = program.start();
//   ASSERT_EQ(waitForSettledState(*first), "ready");

#include "support/TempDir.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>
#include <vector>

namespace Corvane::Testing {

class CorvaneProcess
{
public:
    CorvaneProcess(QString program, const TempDir &home);
    ~CorvaneProcess();
    CorvaneProcess(const CorvaneProcess &) = delete;
    CorvaneProcess &operator=(const CorvaneProcess &) = delete;

    QProcess *start(const QStringList &arguments = {});
    // Runs a short-lived launch (a subcommand, a second launch) to its end.
    struct Finished
    {
        int exitCode = -1;
        QString standardOutput;
        QString standardError;
    };
    Finished run(const QStringList &arguments, std::chrono::milliseconds timeout = std::chrono::seconds(60));

    const QProcessEnvironment &environment() const { return m_environment; }
    // For the launches that follow.
    void setEnvironmentVariable(const QString &name, const QString &value) { m_environment.insert(name, value); }
    QString dataHome() const { return m_environment.value(QStringLiteral("XDG_DATA_HOME")); }
    QString dataFolder() const { return dataHome() + QStringLiteral("/Corvane"); }

private:
    QString m_program;
    QProcessEnvironment m_environment;
    std::vector<std::unique_ptr<QProcess>> m_started;
};

// Ends every process started with `dataHome` as its XDG_DATA_HOME: the
// helpers a program under test started (they are login agents and outlive
// it). Returns how many there were. The program itself ends them this way
// when its CorvaneProcess goes.
int endProcessesUsingDataHome(const QString &dataHome);

// The application's bus name is served (by some process).
bool corvaneNameIsServed();
// Its BootState(), or empty when it does not answer.
QString corvaneBootState();
// Waits (up to a minute) until the program is ready, failed, or gone;
// returns the last state read.
QString waitForSettledState(QProcess &process);

// Sets the XDG folders of this process to those of `program` while it lives,
// so that the test can prepare the program's files with the app's own code
// (a seeded library, say) before starting it.
class UsingProgramFolders
{
public:
    explicit UsingProgramFolders(const CorvaneProcess &program);
    ~UsingProgramFolders();
    UsingProgramFolders(const UsingProgramFolders &) = delete;
    UsingProgramFolders &operator=(const UsingProgramFolders &) = delete;

private:
    std::vector<std::pair<QByteArray, std::optional<QByteArray>>> m_saved;
};

} // namespace Corvane::Testing
