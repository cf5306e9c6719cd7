#pragma once

// A server on a thread of its own, for tests whose other end must go on
// while the test's own thread is busy or blocked (a flood of bytes, a slow
// reader). It listens on loopback, takes one connection and hands its socket
// descriptor to `serve`, which wraps it in the socket it needs (plain or TLS)
// and runs until it is done or `stop` turns true. The destructor sets `stop`
// and waits for the thread, so declare the server after the members `serve`
// uses: it goes first.
//
//   ThreadedLoopbackServer server([](qintptr descriptor, const std::atomic<bool> &stop) { ... });
//   ASSERT_NE(server.port(), 0);

#include <QtGlobal>

#include <atomic>
#include <functional>
#include <future>
#include <thread>

namespace Corvane::Testing {

class ThreadedLoopbackServer
{
public:
    using Serve = std::function<void(qintptr descriptor, const std::atomic<bool> &stop)>;

    explicit ThreadedLoopbackServer(Serve serve);
    ~ThreadedLoopbackServer();

    ThreadedLoopbackServer(const ThreadedLoopbackServer &) = delete;
    ThreadedLoopbackServer &operator=(const ThreadedLoopbackServer &) = delete;

    // The port it listens on; 0 when it could not listen.
    quint16 port() const { return m_port.get(); }

private:
    void run(std::promise<quint16> &listening);

    Serve m_serve;
    std::shared_future<quint16> m_port;
    std::atomic<bool> m_stop = false;
    std::thread m_thread;
};

} // namespace Corvane::Testing
