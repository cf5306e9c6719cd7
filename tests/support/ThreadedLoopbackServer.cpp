#include "support/ThreadedLoopbackServer.h"

#include <QHostAddress>
#include <QTcpServer>

#include <optional>

namespace Corvane::Testing {

namespace {

// Keeps an accepted connection as its descriptor, so the serving side can
// make whatever socket it needs of it (a TLS server socket among them).
class DescriptorServer : public QTcpServer
{
public:
    std::optional<qintptr> accepted;

protected:
    void incomingConnection(qintptr descriptor) override { accepted = descriptor; }
};

} // namespace

ThreadedLoopbackServer::ThreadedLoopbackServer(Serve serve)
    : m_serve(std::move(serve))
{
    std::promise<quint16> listening;
    m_port = listening.get_future().share();
    m_thread = std::thread([this, promise = std::move(listening)]() mutable { run(promise); });
}

ThreadedLoopbackServer::~ThreadedLoopbackServer()
{
    m_stop = true;
    m_thread.join();
}

void ThreadedLoopbackServer::run(std::promise<quint16> &listening)
{
    DescriptorServer server;
    if (!server.listen(QHostAddress::LocalHost)) {
        listening.set_value(0);
        return;
    }
    listening.set_value(server.serverPort());
    while (!m_stop && !server.accepted)
        server.waitForNewConnection(50);
    if (server.accepted)
        m_serve(*server.accepted, m_stop);
}

} // namespace Corvane::Testing
