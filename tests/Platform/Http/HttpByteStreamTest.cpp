// Streamed answers of the shared HTTP session against a loopback server: the
// body arrives piece by piece, and a body that does not complete (cut, stalled,
// too large, cancelled) is an error, never a shorter body.
#include "Platform/Http/HttpSession.h"
#include "support/HttpTestServer.h"
#include "support/RunTask.h"

#include <gtest/gtest.h>

#include <QCoroTimer>
#include <QFile>
#include <QTimer>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

HttpRequest post(const QUrl &url, std::chrono::milliseconds timeout = 0ms)
{
    HttpRequest request;
    request.url = url;
    request.method = "POST";
    request.body = R"({"stream":true})";
    request.setHeader("Accept", "text/event-stream");
    request.timeout = timeout;
    return request;
}

// Reads the whole body; returns its pieces.
QCoro::Task<QList<QByteArray>> readAll(HttpSession &session, HttpRequest request, CancellationToken token = {})
{
    auto opening = session.openStream(std::move(request), token);
    HttpByteStream stream = co_await std::move(opening);
    QList<QByteArray> pieces;
    while (true) {
        auto next = stream.next();
        std::optional<QByteArray> piece = co_await std::move(next);
        if (!piece)
            break;
        pieces.append(*piece);
    }
    co_return pieces;
}

// A server on a thread of its own that answers one request with an endless
// chunked stream of small events, as fast as the connection takes them, up
// to `limit` bytes. It is "settled" once it wrote them all or the client has
// taken nothing for a while (it stopped reading); it keeps sending whatever
// the client takes after that.
class EndlessStreamServer
{
public:
    explicit EndlessStreamServer(qint64 limit)
        : m_limit(limit)
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(m_listener, reinterpret_cast<sockaddr *>(&address), length) != 0 || ::listen(m_listener, 1) != 0
            || ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            ADD_FAILURE() << "cannot listen";
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { run(); });
    }

    ~EndlessStreamServer()
    {
        m_stop = true;
        m_thread.join();
        ::close(m_listener);
    }

    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/events").arg(m_port)); }
    bool answering() const { return m_answering; }

    // Blocks the calling thread, and with it the event loop, until settled.
    bool waitUntilSettled()
    {
        std::unique_lock lock(m_mutex);
        return m_settledChanged.wait_for(lock, 120s, [this] { return m_settled; });
    }

private:
    bool writable(int fd, int timeoutMs)
    {
        pollfd entry{fd, POLLOUT, 0};
        return ::poll(&entry, 1, timeoutMs) > 0 && (entry.revents & POLLOUT);
    }

    void settle()
    {
        std::lock_guard lock(m_mutex);
        m_settled = true;
        m_settledChanged.notify_all();
    }

    void run()
    {
        int client = -1;
        while (!m_stop && client < 0) {
            pollfd entry{m_listener, POLLIN, 0};
            if (::poll(&entry, 1, 50) > 0)
                client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        }
        QByteArray request;
        while (!m_stop && client >= 0 && !request.contains("\r\n\r\n")) {
            pollfd entry{client, POLLIN, 0};
            char buffer[4096];
            if (::poll(&entry, 1, 50) > 0) {
                const ssize_t got = ::read(client, buffer, sizeof buffer);
                if (got <= 0)
                    break;
                request.append(buffer, got);
            }
        }
        QByteArray batch = "HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nTransfer-Encoding: chunked\r\n\r\n";
        m_answering = true;
        qint64 written = 0;
        qint64 event = 0;
        int idleMs = 0;
        while (!m_stop && client >= 0) {
            if (batch.isEmpty() && written < m_limit) {
                // Many small events, each its own chunk.
                while (batch.size() < 64 * 1024) {
                    const QByteArray data = "data: " + QByteArray::number(event++) + ' ' + QByteArray(200, 'x')
                        + "\n\n";
                    batch += QByteArray::number(data.size(), 16) + "\r\n" + data + "\r\n";
                }
            }
            if (batch.isEmpty()) {
                settle();
                std::this_thread::sleep_for(10ms);
                continue;
            }
            if (!writable(client, 100)) {
                idleMs += 100;
                if (idleMs >= 1000)
                    settle();
                continue;
            }
            const ssize_t sent = ::send(client, batch.constData(), size_t(batch.size()), MSG_NOSIGNAL);
            if (sent < 0 && (errno == EAGAIN || errno == EINTR))
                continue;
            if (sent <= 0)
                break; // the client closed
            batch.remove(0, sent);
            written += sent;
            idleMs = 0;
        }
        settle();
        if (client >= 0)
            ::close(client);
    }

    const qint64 m_limit;
    int m_listener = -1;
    quint16 m_port = 0;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_answering{false};
    std::mutex m_mutex;
    std::condition_variable m_settledChanged;
    bool m_settled = false;
};

// This process's peak resident memory since the last reset, in bytes.
qint64 peakResidentBytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong() * 1024;
    }
    return -1;
}

void resetPeakResident()
{
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    if (clearRefs.open(QIODevice::WriteOnly))
        clearRefs.write("5");
}

} // namespace

TEST(HttpByteStream, PiecesArriveAsTheyAreSent)
{
    HttpTestServer server;
    ASSERT_TRUE(server.listen());
    const std::vector<QByteArray> chunks{"data: one\r\n\r\n", "data: two\r\n\r\n", "data: three\r\n\r\n"};
    server.route("POST", QStringLiteral("/events"), HttpReply::events(chunks, 150ms));

    HttpSession session(HttpSession::Configuration{5s, 30s});
    const QList<QByteArray> pieces = runTask(readAll(session, post(server.url(QStringLiteral("/events")))), 10s);
    // Spaced out by the server, they come as separate pieces, in order.
    ASSERT_GE(pieces.size(), 3);
    EXPECT_EQ(pieces.first(), chunks[0]);
    EXPECT_EQ(pieces.join(), chunks[0] + chunks[1] + chunks[2]);
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests().at(0).header("accept"), "text/event-stream");
    EXPECT_EQ(server.requests().at(0).body, R"({"stream":true})");
}

TEST(HttpByteStream, StatusAndHeadersComeFirst)
{
    HttpTestServer server;
    ASSERT_TRUE(server.listen());
    server.route("POST", QStringLiteral("/limited"),
                 HttpReply::json(QByteArray(R"({"error":"slow down"})"), 429).withHeader("Retry-After", "3"));

    HttpSession session(HttpSession::Configuration{5s, 30s});
    const auto check = [&]() -> QCoro::Task<void> {
        auto opening = session.openStream(post(server.url(QStringLiteral("/limited"))));
        HttpByteStream stream = co_await std::move(opening);
        EXPECT_EQ(stream.status(), 429);
        EXPECT_EQ(stream.header("retry-after"), "3");
        QByteArray body;
        while (true) {
            auto next = stream.next();
            std::optional<QByteArray> piece = co_await std::move(next);
            if (!piece)
                break;
            body += *piece;
        }
        EXPECT_EQ(body, R"({"error":"slow down"})");
    };
    runTask(check(), 10s);
}

TEST(HttpByteStream, IncompleteBodiesFail)
{
    HttpTestServer server;
    ASSERT_TRUE(server.listen());
    server.route("POST", QStringLiteral("/cut"),
                 HttpReply::events({"data: a\n\n", "data: b\n\n"}, 20ms).dropAfterChunks());
    server.route("POST", QStringLiteral("/stall"), HttpReply::events({"data: a\n\n", "data: b\n\n"}, 1500ms));
    server.route("POST", QStringLiteral("/hang"), HttpReply::hang());
    server.route("POST", QStringLiteral("/big"), HttpReply::events({QByteArray(600, 'x'), QByteArray(600, 'y')}, 20ms));

    HttpSession session(HttpSession::Configuration{400ms, 30s, 1000});
    struct Case
    {
        const char *path;
        bool timedOut;
    };
    for (const Case c : {Case{"/cut", false}, Case{"/stall", true}, Case{"/hang", true}, Case{"/big", false}}) {
        SCOPED_TRACE(c.path);
        try {
            runTask(readAll(session, post(server.url(QString::fromUtf8(c.path)))), 10s);
            ADD_FAILURE() << "an incomplete body read as complete";
        } catch (const HttpTransportError &error) {
            EXPECT_EQ(error.timedOut(), c.timedOut) << error.description().toStdString();
        }
    }
}

TEST(HttpByteStream, CancellingStopsTheExchange)
{
    HttpTestServer server;
    ASSERT_TRUE(server.listen());
    server.route("POST", QStringLiteral("/slow"), HttpReply::events({"data: a\n\n", "data: b\n\n"}, 2s));

    HttpSession session(HttpSession::Configuration{30s, 60s});
    CancellationSource cancel;
    QTimer::singleShot(200ms, [&] { cancel.cancel(); });
    EXPECT_THROW(runTask(readAll(session, post(server.url(QStringLiteral("/slow"))), cancel.token()), 10s),
                 CancelledError);

    // Dropping an open stream closes its connection.
    const auto openAndDrop = [&]() -> QCoro::Task<void> {
        auto opening = session.openStream(post(server.url(QStringLiteral("/slow"))));
        HttpByteStream stream = co_await std::move(opening);
        EXPECT_EQ(stream.status(), 200);
    };
    runTask(openAndDrop(), 10s);
    const auto settle = []() -> QCoro::Task<void> {
        QTimer timer;
        timer.setSingleShot(true);
        timer.start(200);
        co_await timer;
    };
    runTask(settle(), 5s);
    EXPECT_EQ(server.openConnectionCount(), 0);
}

TEST(HttpByteStream, NoServerIsATransportError)
{
    QUrl url;
    {
        HttpTestServer server;
        ASSERT_TRUE(server.listen());
        url = server.url(QStringLiteral("/gone"));
    }
    HttpSession session(HttpSession::Configuration{2s, 5s});
    try {
        runTask(readAll(session, post(url)), 10s);
        ADD_FAILURE() << "no server, yet an answer";
    } catch (const HttpTransportError &error) {
        EXPECT_EQ(error.code(), QNetworkReply::ConnectionRefusedError);
    }
}

// A server that streams small events faster than the app takes them (here:
// while the event loop is busy elsewhere) gets no further than the read
// buffer: the network thread stops reading instead of queueing data, memory
// stays flat, and the answer still fails at its size cap. The same holds for
// a whole answer.
TEST(HttpByteStream, AnEndlessStreamFasterThanTheReaderKeepsMemoryFlat)
{
    constexpr qint64 kServerSends = 256 * 1024 * 1024;
    constexpr qint64 kCap = 2 * 1024 * 1024;
    constexpr qint64 kAllowedGrowth = 64 * 1024 * 1024;
    for (const bool streamed : {true, false}) {
        SCOPED_TRACE(streamed ? "streamed" : "whole answer");
        EndlessStreamServer server(kServerSends);
        HttpSession session(HttpSession::Configuration{30s, 120s, kCap});
        resetPeakResident();
        const qint64 before = peakResidentBytes();
        ASSERT_GT(before, 0);

        const auto readStream = [&]() -> QCoro::Task<void> {
            auto opening = session.openStream(post(server.url()));
            HttpByteStream stream = co_await std::move(opening);
            EXPECT_EQ(stream.status(), 200);
            // The event loop is held up while the server sends.
            EXPECT_TRUE(server.waitUntilSettled());
            while (true) {
                auto next = stream.next();
                if (!co_await std::move(next))
                    break;
            }
        };
        const auto readWhole = [&]() -> QCoro::Task<void> {
            auto sending = session.send(post(server.url()));
            EXPECT_TRUE(waitUntil([&] { return server.answering(); }, 10s));
            EXPECT_TRUE(server.waitUntilSettled());
            co_await std::move(sending);
        };
        try {
            runTask(streamed ? readStream() : readWhole(), 120s);
            ADD_FAILURE() << "an endless answer ended";
        } catch (const HttpTransportError &error) {
            EXPECT_EQ(error.code(), QNetworkReply::UnknownContentError);
            EXPECT_EQ(error.description(), QStringLiteral("The answer is larger than %1 bytes.").arg(kCap));
        }
        const qint64 growth = peakResidentBytes() - before;
        EXPECT_LT(growth, kAllowedGrowth) << "peak memory grew by " << growth / (1024 * 1024) << " MB";
    }
}
