#include "support/GuardianProcess.h"

#include <cerrno>
#include <csignal>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Corvane::Testing::GuardianProcess {

bool start(const std::function<void()> &body)
{
    const pid_t parent = ::fork();
    if (parent == 0) {
        const pid_t guardian = ::fork();
        if (guardian == 0) {
            body();
            ::_exit(0);
        }
        ::_exit(guardian < 0 ? 1 : 0);
    }
    if (parent < 0)
        return false;
    int status = 0;
    while (::waitpid(parent, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void detach(std::initializer_list<int> keep)
{
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE})
        ::signal(signal, SIG_IGN);
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, STDIN_FILENO);
    ::dup2(null, STDOUT_FILENO);
    ::dup2(null, STDERR_FILENO);
    // Out of the way first, so that none lands on another's number.
    std::vector<int> copies;
    for (const int descriptor : keep)
        copies.push_back(::fcntl(descriptor, F_DUPFD, 10));
    int next = 3;
    for (const int copy : copies)
        ::dup2(copy, next++);
    ::close_range(unsigned(next), ~0U, 0);
}

} // namespace Corvane::Testing::GuardianProcess
