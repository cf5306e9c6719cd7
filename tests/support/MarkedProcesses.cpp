#include "support/MarkedProcesses.h"

#include "support/GuardianProcess.h"

#include <QRandomGenerator>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include <dirent.h>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Corvane::Testing {

namespace {

using Clock = std::chrono::steady_clock;

// Whether the NUL-separated environment `block` holds `mark` as one entry.
bool holdsEntry(const std::string &block, const QByteArray &mark)
{
    const std::string_view wanted(mark.constData(), size_t(mark.size()));
    for (size_t at = 0; at < block.size();) {
        const size_t end = std::min(block.find('\0', at), block.size());
        if (std::string_view(block).substr(at, end - at) == wanted)
            return true;
        at = end + 1;
    }
    return false;
}

// Terminates the marked processes, waits up to `grace` for them to go, then
// kills what is left. `betweenRounds` runs while waiting (reaping children:
// a zombie's environment reads empty, so it no longer counts as marked).
template<typename Between>
void endMarked(const QByteArray &mark, std::chrono::milliseconds grace, Between betweenRounds)
{
    std::vector<pid_t> signalled;
    const auto deadline = Clock::now() + grace;
    for (;;) {
        const std::vector<pid_t> marked = MarkedProcesses::processesWith(mark);
        if (marked.empty())
            return;
        if (Clock::now() >= deadline)
            break;
        // Each round also reaches what the marked processes started meanwhile.
        for (const pid_t pid : marked) {
            if (std::find(signalled.begin(), signalled.end(), pid) == signalled.end()) {
                ::kill(pid, SIGTERM);
                signalled.push_back(pid);
            }
        }
        betweenRounds();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    for (int round = 0; round < 100; ++round) {
        const std::vector<pid_t> marked = MarkedProcesses::processesWith(mark);
        if (marked.empty())
            return;
        for (const pid_t pid : marked)
            ::kill(pid, SIGKILL);
        betweenRounds();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

[[noreturn]] void guard(int pipe, int done, const QByteArray &mark, const std::string &folder)
{
    GuardianProcess::detach({pipe, done});
    char byte = 0;
    // The test program never writes: the read ends when its last copy of the
    // write end closes, that is when it ends.
    for (;;) {
        const ssize_t count = ::read(3, &byte, 1);
        if (count == 0 || (count < 0 && errno != EINTR))
            break;
    }
    endMarked(mark, std::chrono::seconds(3), [] {});
    if (!folder.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    ::_exit(0);
}

} // namespace

std::unique_ptr<MarkedProcesses> MarkedProcesses::start(const QString &folder, QString *reason)
{
    std::unique_ptr<MarkedProcesses> owned(new MarkedProcesses);
    const QByteArray token = QByteArray::number(::getpid()) + '-' +
                             QByteArray::number(QRandomGenerator::system()->generate64(), 16);
    if (::setenv(markName, token.constData(), 1) != 0) {
        *reason = QStringLiteral("the environment cannot be changed");
        return nullptr;
    }
    owned->m_mark = QByteArray(markName) + '=' + token;

    // `watch` ends for the guardian when the test program does; `done` ends
    // for the test program when the guardian does.
    int watch[2];
    int done[2];
    if (::pipe2(watch, O_CLOEXEC) != 0) {
        *reason = QStringLiteral("no pipe for the guardian: ") + QString::fromLocal8Bit(std::strerror(errno));
        return nullptr;
    }
    if (::pipe2(done, O_CLOEXEC) != 0) {
        *reason = QStringLiteral("no pipe for the guardian: ") + QString::fromLocal8Bit(std::strerror(errno));
        ::close(watch[0]);
        ::close(watch[1]);
        return nullptr;
    }
    const std::string folderPath = folder.toStdString();
    // The guardian is a grandchild, handed to init (or the nearest
    // subreaper) when its parent exits at once: CTest ends a test that
    // overran its time-out with the whole tree of processes below it, and the
    // guardian has to outlive exactly that to end what the tree left behind
    // (the program's detached helpers) and remove the folder.
    const bool forked = GuardianProcess::start([&] { guard(watch[0], done[1], owned->m_mark, folderPath); });
    ::close(watch[0]);
    ::close(done[1]);
    if (!forked) {
        *reason = QStringLiteral("the guardian was not forked: ") + QString::fromLocal8Bit(std::strerror(errno));
        ::close(watch[1]);
        ::close(done[0]);
        return nullptr;
    }
    owned->m_guardianPipe = watch[1];
    owned->m_guardianDone = done[0];
    return owned;
}

MarkedProcesses::~MarkedProcesses()
{
    endAll(std::chrono::seconds(5));
    ::close(m_guardianPipe);
    // It finds nothing left, removes the folder and ends, closing its end.
    char byte = 0;
    while (::read(m_guardianDone, &byte, 1) < 0 && errno == EINTR) {
    }
    ::close(m_guardianDone);
}

std::optional<pid_t> MarkedProcesses::spawn(const QStringList &arguments, const QString &logPath,
                                            const QProcessEnvironment &environment, int *readyFd, QString *reason)
{
    const QString program = QStandardPaths::findExecutable(arguments.value(0));
    if (program.isEmpty()) {
        *reason = arguments.value(0) + QStringLiteral(" is not installed");
        return std::nullopt;
    }
    // Everything the child needs is made before the fork: between fork and
    // exec it may only make async-signal-safe calls.
    std::vector<QByteArray> argumentBytes{program.toLocal8Bit()};
    for (qsizetype i = 1; i < arguments.size(); ++i)
        argumentBytes.push_back(arguments[i].toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &argument : argumentBytes)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    QProcessEnvironment marked = environment;
    marked.insert(QString::fromLatin1(markName), QString::fromLocal8Bit(m_mark.mid(qstrlen(markName) + 1)));
    std::vector<QByteArray> environmentBytes;
    for (const QString &entry : marked.toStringList())
        environmentBytes.push_back(entry.toLocal8Bit());
    std::vector<char *> envp;
    for (QByteArray &entry : environmentBytes)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    const int log = ::open(logPath.toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (log < 0) {
        *reason = QStringLiteral("no log file %1: %2").arg(logPath, QString::fromLocal8Bit(std::strerror(errno)));
        return std::nullopt;
    }
    int ready[2] = {-1, -1};
    if (readyFd && ::pipe2(ready, O_CLOEXEC) != 0) {
        *reason = QStringLiteral("no pipe: ") + QString::fromLocal8Bit(std::strerror(errno));
        ::close(log);
        return std::nullopt;
    }
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    if (child == 0) {
        // Terminated, not killed, so that a server removes its lock and
        // socket files; the guardian kills what does not end.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != parent)
            ::_exit(127);
        const int null = ::open("/dev/null", O_RDONLY);
        ::dup2(null, STDIN_FILENO);
        ::dup2(log, STDOUT_FILENO);
        ::dup2(log, STDERR_FILENO);
        if (readyFd)
            ::dup2(ready[1], 3);
        ::close_range(readyFd ? 4 : 3, ~0U, 0);
        sigset_t none;
        ::sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(log);
    if (readyFd)
        ::close(ready[1]);
    if (child < 0) {
        *reason = QStringLiteral("%1 was not started: %2").arg(program, QString::fromLocal8Bit(std::strerror(errno)));
        if (readyFd)
            ::close(ready[0]);
        return std::nullopt;
    }
    if (readyFd)
        *readyFd = ready[0];
    m_children.push_back(child);
    return child;
}

bool MarkedProcesses::isRunning(pid_t child)
{
    reapChildren();
    return std::find(m_children.begin(), m_children.end(), child) != m_children.end();
}

void MarkedProcesses::endAll(std::chrono::milliseconds grace)
{
    endMarked(m_mark, grace, [this] { reapChildren(); });
    // What is left was killed: wait for the children's ends.
    for (const pid_t child : m_children) {
        while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    m_children.clear();
}

void MarkedProcesses::reapChildren()
{
    std::erase_if(m_children, [](pid_t child) { return ::waitpid(child, nullptr, WNOHANG) == child; });
}

std::vector<pid_t> MarkedProcesses::processesWith(const QByteArray &mark)
{
    std::vector<pid_t> found;
    DIR *proc = ::opendir("/proc");
    if (!proc)
        return found;
    const pid_t self = ::getpid();
    while (const dirent *entry = ::readdir(proc)) {
        char *end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        if (pid <= 0 || *end != '\0' || pid == self)
            continue;
        const std::string path = "/proc/" + std::string(entry->d_name) + "/environ";
        const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (file < 0)
            continue; // gone, or not ours to read
        std::string block;
        char buffer[8192];
        ssize_t count = 0;
        while ((count = ::read(file, buffer, sizeof buffer)) > 0)
            block.append(buffer, size_t(count));
        ::close(file);
        if (holdsEntry(block, mark))
            found.push_back(pid_t(pid));
    }
    ::closedir(proc);
    return found;
}

} // namespace Corvane::Testing
