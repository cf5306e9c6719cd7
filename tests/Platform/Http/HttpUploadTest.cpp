// Large request bodies (minutes of audio for a speech service) sent to a
// server that takes them slowly: bytes reaching the network keep the exchange
// alive however long the upload takes; a server that stops taking them is
// given up on after the idle time. Over plain TCP and over TLS, which takes a
// whole body into its encryption at once and sends it on later.
#include "LoopbackCertificate.h"
#include "Platform/Http/HttpSession.h"
#include "support/RunTask.h"
#include "support/ThreadedLoopbackServer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSslConfiguration>
#include <QSslSocket>

#include <atomic>
#include <memory>
#include <thread>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

enum class Pace { Steady, Stops };

// Accepts one connection on a thread of its own and reads the request's body
// a little at a time (or not at all after its head), then answers "ok".
class SlowReaderServer
{
public:
    SlowReaderServer(bool tls, Pace pace)
        : m_tls(tls)
        , m_pace(pace)
    {
    }

    quint16 port() const { return m_server.port(); }
    qint64 bodyBytesRead() const { return m_read; }

private:
    void serve(qintptr descriptor, const std::atomic<bool> &stop)
    {
        auto socket = std::make_unique<QSslSocket>();
        if (!socket->setSocketDescriptor(descriptor))
            return;
        // Only a little waits in our own buffer: the rest stays with the kernel.
        socket->setReadBufferSize(128 * 1024);
        if (m_tls) {
            socket->setLocalCertificate(loopbackCertificate());
            socket->setPrivateKey(loopbackKey());
            socket->startServerEncryption();
            while (!stop && !socket->isEncrypted() && socket->state() == QAbstractSocket::ConnectedState)
                socket->waitForEncrypted(50);
        }

        QByteArray head;
        while (!stop && !head.contains("\r\n\r\n") && socket->state() == QAbstractSocket::ConnectedState) {
            socket->waitForReadyRead(50);
            head += socket->read(4096);
        }
        const qsizetype end = head.indexOf("\r\n\r\n") + 4;
        m_read = head.size() - end;
        const qsizetype lengthAt = head.toLower().indexOf("content-length:");
        const qint64 length =
            head.mid(lengthAt + 15, head.indexOf("\r\n", lengthAt) - lengthAt - 15).trimmed().toLongLong();

        if (m_pace == Pace::Stops) {
            while (!stop)
                std::this_thread::sleep_for(20ms);
            return;
        }
        while (!stop && m_read < length && socket->state() == QAbstractSocket::ConnectedState) {
            socket->waitForReadyRead(50);
            m_read += socket->read(128 * 1024).size();
            // A TLS socket with a full buffer goes on decrypting through a
            // posted call once it is read; this thread runs no event loop.
            QCoreApplication::sendPostedEvents(socket.get());
            // Paced: the body takes many idle times to arrive.
            std::this_thread::sleep_for(5ms);
        }
        if (m_read < length)
            return;
        socket->write("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok");
        while (!stop && socket->bytesToWrite() > 0 && socket->state() == QAbstractSocket::ConnectedState)
            socket->waitForBytesWritten(50);
        socket->disconnectFromHost();
        while (!stop && socket->state() != QAbstractSocket::UnconnectedState)
            socket->waitForDisconnected(50);
    }

    const bool m_tls;
    const Pace m_pace;
    std::atomic<qint64> m_read = 0;
    ThreadedLoopbackServer m_server{
        [this](qintptr descriptor, const std::atomic<bool> &stop) { serve(descriptor, stop); }};
};

// Trusts the loopback certificate for the sockets made while it lives.
class TrustedLoopbackCertificate
{
public:
    TrustedLoopbackCertificate()
        : m_saved(QSslConfiguration::defaultConfiguration())
    {
        QSslConfiguration trusting = m_saved;
        trusting.addCaCertificate(loopbackCertificate());
        QSslConfiguration::setDefaultConfiguration(trusting);
    }
    ~TrustedLoopbackCertificate() { QSslConfiguration::setDefaultConfiguration(m_saved); }

    TrustedLoopbackCertificate(const TrustedLoopbackCertificate &) = delete;
    TrustedLoopbackCertificate &operator=(const TrustedLoopbackCertificate &) = delete;

private:
    QSslConfiguration m_saved;
};

} // namespace

TEST(HttpSession, ALargeUploadStaysAliveWhileTheServerTakesIt)
{
    if (!QSslSocket::supportsSsl())
        GTEST_SKIP() << "no TLS backend";
    const TrustedLoopbackCertificate trust;
    // Far more than the kernel buffers between the two ends hold, so most of
    // it goes out only as the server reads.
    const QByteArray audio(24 * 1024 * 1024, 'a');
    struct Case
    {
        const char *name;
        bool tls;
        Pace pace;
    };
    for (const Case c : {Case{"plain, steady", false, Pace::Steady}, Case{"tls, steady", true, Pace::Steady},
                         Case{"plain, stops", false, Pace::Stops}, Case{"tls, stops", true, Pace::Stops}}) {
        SCOPED_TRACE(c.name);
        SlowReaderServer server(c.tls, c.pace);
        ASSERT_NE(server.port(), 0);
        HttpSession session(HttpSession::Configuration{2s, 120s});
        HttpRequest request;
        request.url = QUrl(QStringLiteral("%1://127.0.0.1:%2/v1/listen")
                               .arg(c.tls ? QStringLiteral("https") : QStringLiteral("http"))
                               .arg(server.port()));
        request.method = "POST";
        request.setHeader("Content-Type", "audio/wav");
        request.body = audio;
        if (c.pace == Pace::Steady) {
            try {
                const HttpResponse response = runTask(session.send(request), 60s);
                EXPECT_EQ(response.status, 200);
                EXPECT_EQ(response.body, "ok");
            } catch (const HttpTransportError &error) {
                ADD_FAILURE() << "the upload failed: " << error.description().toStdString();
            }
            EXPECT_EQ(server.bodyBytesRead(), audio.size());
        } else {
            try {
                runTask(session.send(request), 60s);
                ADD_FAILURE() << "a server that stopped reading answered";
            } catch (const HttpTransportError &error) {
                EXPECT_TRUE(error.timedOut()) << error.description().toStdString();
                EXPECT_EQ(error.code(), QNetworkReply::TimeoutError);
            }
            EXPECT_LT(server.bodyBytesRead(), audio.size());
        }
    }
}
