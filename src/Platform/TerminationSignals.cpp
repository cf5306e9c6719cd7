#include "Platform/TerminationSignals.h"

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Corvane {

namespace {

constexpr std::array handledSignals{SIGTERM, SIGINT, SIGHUP};

// The write end for the handler; -1 while no object is installed.
volatile sig_atomic_t writeSocket = -1;

void onSignal(int signalNumber)
{
    // The next one of its kind ends the process the default way.
    std::signal(signalNumber, SIG_DFL);
    const int socket = writeSocket;
    if (socket < 0)
        return;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    [[maybe_unused]] const ssize_t written = ::write(socket, &byte, 1);
}

} // namespace

TerminationSignals::TerminationSignals(QObject *parent)
    : QObject(parent)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, m_sockets.data()) != 0) {
        m_sockets = {-1, -1};
        return;
    }
    m_notifier = std::make_unique<QSocketNotifier>(m_sockets[1], QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &TerminationSignals::readSignal);
    writeSocket = m_sockets[0];
    struct sigaction action{};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // A system call the signal interrupts goes on: the rest of the program
    // never sees EINTR because of this handler.
    action.sa_flags = SA_RESTART;
    m_installed = true;
    for (const int signalNumber : handledSignals)
        m_installed = ::sigaction(signalNumber, &action, nullptr) == 0 && m_installed;
}

TerminationSignals::~TerminationSignals()
{
    for (const int signalNumber : handledSignals)
        std::signal(signalNumber, SIG_DFL);
    writeSocket = -1;
    m_notifier.reset();
    for (const int socket : m_sockets) {
        if (socket >= 0)
            ::close(socket);
    }
}

void TerminationSignals::readSignal()
{
    unsigned char byte = 0;
    while (::read(m_sockets[1], &byte, 1) == 1)
        Q_EMIT requested(int(byte));
}

} // namespace Corvane

#include "moc_TerminationSignals.cpp"
