// An answer from a server that sends as fast as it can, while the reader's
// thread is busy: the server is held back by the connection instead of the
// answer piling up in the reader's memory, whether it is read as a stream or
// as a whole answer under the size cap.
#include "Platform/Http/HttpSession.h"
#include "support/RunTask.h"
#include "support/ThreadedLoopbackServer.h"

#include <gtest/gtest.h>

#include <QTcpSocket>

#include <unistd.h>

#include <atomic>
#include <fstream>
#include <thread>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

// Answers one request with an endless chunked stream of small events,
// written from a thread of its own whenever the connection takes more.
class FloodServer
{
public:
    quint16 port() const { return m_server.port(); }
    // Bytes of the answer handed to the kernel so far.
    qint64 written() const { return m_written; }

private:
    void serve(qintptr descriptor, const std::atomic<bool> &stop)
    {
        auto socket = std::make_unique<QTcpSocket>();
        if (!socket->setSocketDescriptor(descriptor))
            return;
        QByteArray request;
        while (!stop && !request.contains("\r\n\r\n")) {
            socket->waitForReadyRead(50);
            request += socket->readAll();
        }
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nTransfer-Encoding: chunked\r\n\r\n");
        const QByteArray event = "data: {\"delta\":\"word \"}\n\n";
        const QByteArray chunk = QByteArray::number(event.size(), 16) + "\r\n" + event + "\r\n";
        qint64 queued = 0;
        while (!stop && socket->state() == QAbstractSocket::ConnectedState) {
            // Only a little waits in our own buffer: the rest is the kernel's.
            while (socket->bytesToWrite() < 64 * 1024) {
                socket->write(chunk);
                queued += chunk.size();
            }
            socket->waitForBytesWritten(50);
            m_written = queued - socket->bytesToWrite();
        }
    }

    std::atomic<qint64> m_written = 0;
    ThreadedLoopbackServer m_server{
        [this](qintptr descriptor, const std::atomic<bool> &stop) { serve(descriptor, stop); }};
};

// What a loopback connection holds when nobody reads it: the socket's own
// read buffer and the kernel's buffers on both ends, with room to spare. An
// unbounded reader lets hundreds of megabytes through in the same time.
constexpr qint64 kConnectionHolds = 16 * 1024 * 1024;

qint64 residentBytes()
{
    std::ifstream statm("/proc/self/statm");
    qint64 pages = 0;
    qint64 resident = 0;
    statm >> pages >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

} // namespace

TEST(HttpByteStream, AFastServerIsHeldBackWhileTheReaderIsBusy)
{
    FloodServer server;
    ASSERT_NE(server.port(), 0);
    HttpSession session(HttpSession::Configuration{30s, 120s});
    HttpRequest request;
    request.url = QUrl(QStringLiteral("http://127.0.0.1:%1/events").arg(server.port()));

    HttpByteStream stream = runTask(session.openStream(request), 10s);
    ASSERT_EQ(stream.status(), 200);
    const auto nextPiece = [&] {
        const std::optional<QByteArray> piece = runTask(stream.next(), 10s);
        EXPECT_TRUE(piece && !piece->isEmpty());
        return piece.value_or(QByteArray()).size();
    };
    nextPiece();

    // The thread neither reads nor runs its event loop for a while.
    const qint64 residentBefore = residentBytes();
    std::this_thread::sleep_for(3s);
    const qint64 writtenWhileBusy = server.written();

    // Then it reads on: the stream still works, taking what it asks for.
    qint64 taken = 0;
    for (int i = 0; i < 32; ++i)
        taken += nextPiece();

    // The server filled what the connection holds and waited.
    EXPECT_GT(writtenWhileBusy, 256 * 1024);
    EXPECT_LT(writtenWhileBusy, kConnectionHolds);
    EXPECT_LT(server.written(), kConnectionHolds + taken) << "taken after: " << taken;
    EXPECT_LT(residentBytes() - residentBefore, 64 * 1024 * 1024);
}

TEST(HttpSession, AWholeAnswerStopsAtTheCapWhileTheReaderIsBusy)
{
    FloodServer server;
    ASSERT_NE(server.port(), 0);
    HttpSession session(HttpSession::Configuration{30s, 120s, 1024 * 1024});
    HttpRequest request;
    request.url = QUrl(QStringLiteral("http://127.0.0.1:%1/events").arg(server.port()));

    // The exchange begins; the answer starts flowing.
    QCoro::Task<HttpResponse> sending = session.send(request);
    ASSERT_TRUE(waitUntil([&] { return server.written() > 0; }, 10s));

    // The thread neither reads nor runs its event loop for a while.
    std::this_thread::sleep_for(3s);
    const qint64 writtenWhileBusy = server.written();
    EXPECT_LT(writtenWhileBusy, kConnectionHolds);

    try {
        runTask(std::move(sending), 10s);
        ADD_FAILURE() << "an endless answer was returned";
    } catch (const HttpTransportError &error) {
        EXPECT_EQ(error.code(), QNetworkReply::UnknownContentError);
        EXPECT_EQ(error.description(), QStringLiteral("The answer is larger than 1048576 bytes."));
        EXPECT_FALSE(error.timedOut());
    } catch (const TaskTimeout &) {
        // Failed already; what the server wrote meanwhile still tells why.
    }
    // Once over the cap, the connection is closed: nothing more is read.
    EXPECT_LT(server.written(), kConnectionHolds + 1024 * 1024);
}
