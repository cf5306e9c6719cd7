#include "support/TestTempRoot.h"

#include "support/GuardianProcess.h"
#include "support/MarkedProcesses.h"
#include "support/RemoveTree.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Corvane::Testing {

namespace {

[[noreturn]] void guard(int pipe, const std::string &root)
{
    GuardianProcess::detach({pipe});
    char byte = 0;
    // The test program never writes: the read ends when it ends.
    for (;;) {
        const ssize_t count = ::read(3, &byte, 1);
        if (count == 0 || (count < 0 && errno != EINTR))
            break;
    }
    if (::access(root.c_str(), F_OK) == 0) {
        // Ended without removing it: what it started may still be writing
        // there (and is ended by its own owner, when it has one).
        const QByteArray inherited = "TMPDIR=" + QByteArray::fromStdString(root);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!MarkedProcesses::processesWith(inherited).empty() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        removeTree(root.c_str());
    }
    ::_exit(0);
}

} // namespace

std::unique_ptr<TestTempRoot> TestTempRoot::start(QString *reason)
{
    const char *parent = std::getenv("TMPDIR");
    std::string pattern = (parent && *parent ? std::string(parent) : std::string("/tmp")) + "/corvane-test-XXXXXX";
    if (!::mkdtemp(pattern.data())) {
        *reason = QStringLiteral("no temporary folder in %1: %2")
                      .arg(QString::fromStdString(pattern), QString::fromLocal8Bit(std::strerror(errno)));
        return nullptr;
    }
    std::unique_ptr<TestTempRoot> root(new TestTempRoot);
    root->m_path = QByteArray::fromStdString(pattern);
    int watch[2];
    if (::pipe2(watch, O_CLOEXEC) != 0) {
        *reason = QStringLiteral("no pipe for the guardian: ") + QString::fromLocal8Bit(std::strerror(errno));
        removeTree(pattern.c_str());
        return nullptr;
    }
    // A grandchild, handed to init when its parent exits at once: CTest
    // kills a test that overran its time-out with the tree below it.
    const bool forked = GuardianProcess::start([&] { guard(watch[0], pattern); });
    ::close(watch[0]);
    if (!forked) {
        *reason = QStringLiteral("the guardian was not forked: ") + QString::fromLocal8Bit(std::strerror(errno));
        ::close(watch[1]);
        removeTree(pattern.c_str());
        return nullptr;
    }
    root->m_guardianPipe = watch[1];
    ::setenv("TMPDIR", pattern.c_str(), 1);
    return root;
}

TestTempRoot::~TestTempRoot()
{
    removeTree(m_path.constData());
    // The guardian finds it gone and ends.
    ::close(m_guardianPipe);
}

} // namespace Corvane::Testing
