// A test program owns what it starts: however it ends, nothing it started
// (nor what those started and left behind) outlives it, and its folder goes.
#include "support/MarkedProcesses.h"
#include "support/TempDir.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>

#include <dirent.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Corvane::Testing;

namespace {

enum class OwnerEnd {
    Returns, // the object goes, as at the end of main()
    Crashes, // killed outright, its children left as they are
    TimesOut, // killed with its whole process tree, as CTest ends a test at its time-out
};

// Kills `pid` and every process below it, the way CTest ends a test that ran
// past its time-out: stopped first so it starts nothing more, its children
// (found by their parent) killed, then itself.
void killTree(pid_t pid)
{
    ::kill(pid, SIGSTOP);
    if (DIR *proc = ::opendir("/proc")) {
        while (const dirent *entry = ::readdir(proc)) {
            char *end = nullptr;
            const long child = std::strtol(entry->d_name, &end, 10);
            if (child <= 0 || *end != '\0')
                continue;
            QFile stat(QStringLiteral("/proc/%1/stat").arg(child));
            if (!stat.open(QIODevice::ReadOnly))
                continue;
            // pid (comm) state ppid ...: the name may hold spaces and parentheses.
            const QByteArray line = stat.readAll();
            const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
            if (fields.size() > 1 && fields[1].toLong() == pid)
                killTree(pid_t(child));
        }
        ::closedir(proc);
    }
    ::kill(pid, SIGKILL);
}

// How many of the processes carrying `mark` are the test's sleeps (the
// shell that detached one of them may not have ended yet).
size_t markedSleeps(const QByteArray &mark)
{
    size_t count = 0;
    for (const pid_t pid : MarkedProcesses::processesWith(mark)) {
        QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "sleep")
            ++count;
    }
    return count;
}

// Waits until both sleeps run.
bool bothSleepsRun(const QByteArray &mark)
{
    QDeadlineTimer deadline(30'000);
    while (markedSleeps(mark) < 2) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(10);
    }
    return true;
}

// Forks an owner that marks itself, starts a server-like child and a child
// that leaves a detached process behind (as the program's helpers do), and
// reports its mark. The owner then ends as `end` says.
pid_t startOwner(const QString &folder, OwnerEnd end, QByteArray *mark)
{
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        return -1;
    const pid_t owner = ::fork();
    if (owner == 0) {
        ::close(report[0]);
        QString reason;
        auto owned = MarkedProcesses::start(folder, &reason);
        if (!owned)
            ::_exit(2);
        const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        const QString log = folder + QStringLiteral("/children.log");
        if (!owned->spawn({QStringLiteral("sleep"), QStringLiteral("600")}, log, environment, nullptr, &reason) ||
            !owned->spawn({QStringLiteral("sh"), QStringLiteral("-c"), QStringLiteral("sleep 601 & exit 0")}, log,
                          environment, nullptr, &reason))
            ::_exit(3);
        const std::string line = std::string(MarkedProcesses::markName) + '=' + std::getenv(MarkedProcesses::markName) + '\n';
        if (::write(report[1], line.data(), line.size()) != ssize_t(line.size()))
            ::_exit(4);
        if (end == OwnerEnd::Returns) {
            // The detached process must be there to be ended.
            if (!bothSleepsRun(QByteArray::fromStdString(line).trimmed()))
                ::_exit(5);
            owned.reset();
            ::_exit(0);
        }
        ::close(report[1]);
        for (;;)
            ::pause();
    }
    ::close(report[1]);
    QByteArray line;
    char buffer[256];
    ssize_t count = 0;
    while ((count = ::read(report[0], buffer, sizeof buffer)) > 0 || (count < 0 && errno == EINTR))
        line.append(buffer, std::max<ssize_t>(count, 0));
    ::close(report[0]);
    *mark = line.trimmed();
    return owner;
}

} // namespace

TEST(MarkedProcesses, NothingTheOwnerStartedOutlivesItHoweverItEnds)
{
    const struct
    {
        const char *name;
        OwnerEnd end;
    } cases[] = {
        {"returns", OwnerEnd::Returns},
        {"crashes", OwnerEnd::Crashes},
        {"is killed with its process tree at a time-out", OwnerEnd::TimesOut},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir temp;
        const QString folder = temp.path() + QStringLiteral("/owned");
        ASSERT_TRUE(QDir().mkpath(folder));
        QByteArray mark;
        const pid_t owner = startOwner(folder, c.end, &mark);
        ASSERT_GT(owner, 0);
        ASSERT_TRUE(mark.startsWith(MarkedProcesses::markName)) << "the owner did not start: " << mark.constData();

        if (c.end != OwnerEnd::Returns) {
            // The child and the detached process both run before the end.
            ASSERT_TRUE(bothSleepsRun(mark));
            if (c.end == OwnerEnd::Crashes)
                ::kill(owner, SIGKILL);
            else
                killTree(owner);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(owner, &status, 0), owner);
        if (c.end == OwnerEnd::Returns) {
            // Ended by the time the owner's object is gone.
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
            EXPECT_EQ(MarkedProcesses::processesWith(mark).size(), 0u);
            EXPECT_FALSE(QFileInfo::exists(folder));
            continue;
        }
        // Ended by the guardian, which gives them some seconds to go.
        QDeadlineTimer ended(30'000);
        while ((!MarkedProcesses::processesWith(mark).empty() || QFileInfo::exists(folder)) && !ended.hasExpired())
            QThread::msleep(20);
        EXPECT_EQ(MarkedProcesses::processesWith(mark).size(), 0u);
        EXPECT_FALSE(QFileInfo::exists(folder));
        for (const pid_t left : MarkedProcesses::processesWith(mark))
            ::kill(left, SIGKILL);
    }
}
