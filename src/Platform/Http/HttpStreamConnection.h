#pragma once

// One HTTP/1.1 exchange over a socket of its own, for whole answers and
// streamed ones alike.
//
// The body is read only as fast as the reader takes it: the socket's read
// buffer is bounded and nothing else holds body bytes, so a server that
// sends faster than we read is held back by TCP flow control instead of
// piling its answer up in our memory (the network access manager's own HTTP
// thread keeps reading whatever its read-buffer limit says).
//
// The status line and headers are read as soon as they come; the body stays
// in the socket until takeBody(). Every failure (connection, TLS, a malformed
// or truncated answer) is recorded and reported through failure(), never
// thrown from a socket's signal. progressed() tells the reader to look again;
// activity() tells of bytes moving either way, an upload's included.
//
// https verifies the peer against the system's certificate authorities. The
// route says whether a proxy stands between: plain http is then sent to the
// proxy with the whole address as its target, anything else is tunnelled
// through it (CONNECT to an http proxy is spoken here, so that the proxy's
// answer is read under the same head bound as a server's; SOCKS5 is the
// socket's). The connection is closed after the exchange (no keep-alive),
// and redirects are answers like any other.

#include "Platform/Http/HttpProxyRoute.h"
#include "Platform/Http/HttpRequest.h"

#include <QByteArray>
#include <QList>
#include <QNetworkReply>
#include <QObject>
#include <QPair>
#include <QString>

#include <optional>

class QTcpSocket;

namespace Corvane {

class HttpStreamConnection : public QObject
{
    Q_OBJECT

public:
    struct Head
    {
        int status = 0;
        // As a network reply shows them: a repeated header once, its values
        // joined by ", " ("\n" for Set-Cookie).
        QList<QPair<QByteArray, QByteArray>> headers;
    };

    struct Failure
    {
        QNetworkReply::NetworkError code;
        QString message;
    };

    // Longest status line and header block accepted.
    static constexpr qsizetype kMaxHeadBytes = 64 * 1024;
    // Longest chunk-size line (extensions included) and trailer block.
    static constexpr qsizetype kMaxChunkLineBytes = 4 * 1024;
    // Bytes the socket reads ahead of the reader.
    static constexpr qint64 kReadBufferBytes = 256 * 1024;

    explicit HttpStreamConnection(QObject *parent = nullptr);
    ~HttpStreamConnection() override;

    // Connects to the request's host (or its proxy) and sends the request.
    void start(const HttpRequest &request, const HttpProxyRoute &route);

    // The status line and headers, once all of them came.
    const std::optional<Head> &head() const { return m_head; }
    // Body bytes that are here now, framing removed: at most `limit`, empty
    // when none are. May end the body or find it broken.
    QByteArray takeBody(qsizetype limit);
    bool bodyComplete() const { return m_stage == Stage::Done; }
    const std::optional<Failure> &failure() const { return m_failure; }

    // Closes the connection; the exchange reads nothing more.
    void abort();

Q_SIGNALS:
    // The head came, body bytes arrived, the exchange ended or failed.
    void progressed();
    // Bytes moved one way or the other.
    void activity();

private:
    enum class Stage {
        Connecting,
        Tunnel, // the http proxy's answer to CONNECT
        Head,
        LengthBody,
        CloseBody,
        ChunkSize,
        ChunkData,
        ChunkDataEnd,
        Trailers,
        Done,
        Failed,
    };

    void send();
    // Asks the http proxy for a tunnel to the server, then reads its answer
    // under the same bound as any head.
    void openTunnel();
    void readTunnelAnswer();
    void readHead();
    // A whole line from the socket without its terminator, nullopt when none
    // is complete yet; fails when a line would outgrow `budget`.
    std::optional<QByteArray> takeLine(qsizetype &budget, const QString &tooLong);
    bool takeStatusLine(const QByteArray &line);
    bool takeHeaderLine(const QByteArray &line);
    void beginBody();
    void onSocketError();
    void onClosed();
    void fail(QNetworkReply::NetworkError code, QString message);

    QTcpSocket *m_socket = nullptr; // child of this
    HttpRequest m_request;
    HttpProxyRoute m_route = HttpProxyRoute::through(QNetworkProxy(QNetworkProxy::NoProxy), {});
    Stage m_stage = Stage::Connecting;
    std::optional<Head> m_head;
    std::optional<Head> m_reading; // the head while its lines come in
    // Raw header lines of the head being read, before folding repeats.
    QList<QPair<QByteArray, QByteArray>> m_lines;
    qsizetype m_headBudget = kMaxHeadBytes;
    qsizetype m_chunkLineBudget = kMaxChunkLineBytes;
    qint64 m_remaining = 0; // of the Content-Length body, or of the current chunk
    bool m_closed = false;  // the server closed its side
    std::optional<Failure> m_failure;
};

} // namespace Corvane
