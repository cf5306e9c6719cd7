#include "Platform/HelperConnection/HelperConnectionServer.h"

#include "Platform/HelperConnection/HelperConnectionError.h"
#include "Platform/HelperConnection/HelperPeerCredentials.h"
#include "Platform/HelperConnection/HelperRecordFraming.h"
#include "Platform/Logging/Logger.h"
#include "Platform/SignalWait.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QScopeGuard>

#include <optional>

#include <cerrno>

#include <sys/stat.h>

namespace Corvane {

namespace {

const Logger &serverLog()
{
    static const auto log = Logger::make(QStringLiteral("HelperConnectionServer"));
    return log;
}

// Something answers on the path: another server owns it.
bool socketIsLive(const QString &path)
{
    QLocalSocket probe;
    probe.connectToServer(path);
    const bool live = probe.waitForConnected(500);
    probe.abort();
    return live;
}

} // namespace

HelperConnectionServer::HelperConnectionServer(Handler handler, QObject *parent)
    : QObject(parent)
    , m_handler(std::move(handler))
    , m_expectedUid(HelperPeerCredentials::currentUid())
{
}

HelperConnectionServer::~HelperConnectionServer()
{
    close();
}

void HelperConnectionServer::listen(const QString &socketPath)
{
    close();
    // A folder we make is private (0700); one that exists is left as it is
    // (it may be a shared place such as the runtime folder itself) but must
    // belong to this user.
    const QString folder = QFileInfo(socketPath).absolutePath();
    const QByteArray encodedFolder = QFile::encodeName(folder);
    if (!QFileInfo::exists(folder)) {
        if (!QDir().mkpath(QFileInfo(folder).absolutePath())
            || (::mkdir(encodedFolder.constData(), 0700) != 0 && errno != EEXIST))
            throw HelperConnectionError(HelperConnectionErrorCode::listenFailed,
                                        QStringLiteral("cannot make the socket folder %1").arg(folder));
    }
    struct stat folderStatus
    {
    };
    if (::stat(encodedFolder.constData(), &folderStatus) != 0 || !S_ISDIR(folderStatus.st_mode)
        || folderStatus.st_uid != HelperPeerCredentials::currentUid())
        throw HelperConnectionError(HelperConnectionErrorCode::listenFailed,
                                    QStringLiteral("the socket folder %1 is not this user's").arg(folder));
    // Only a socket of this user that nobody answers on is ours to replace;
    // anything else at the path (a file, a folder, a link) is left alone.
    const QByteArray encodedPath = QFile::encodeName(socketPath);
    struct stat existing
    {
    };
    if (::lstat(encodedPath.constData(), &existing) == 0) {
        if (!S_ISSOCK(existing.st_mode))
            throw HelperConnectionError(
                HelperConnectionErrorCode::listenFailed,
                QStringLiteral("%1 exists and is not a socket; it is left as it is").arg(socketPath));
        if (existing.st_uid != HelperPeerCredentials::currentUid())
            throw HelperConnectionError(HelperConnectionErrorCode::listenFailed,
                                        QStringLiteral("the socket %1 is not this user's").arg(socketPath));
        if (socketIsLive(socketPath))
            throw HelperConnectionError(HelperConnectionErrorCode::listenFailed,
                                        QStringLiteral("another helper already listens on %1").arg(socketPath));
        if (::unlink(encodedPath.constData()) != 0 && errno != ENOENT)
            throw HelperConnectionError(HelperConnectionErrorCode::listenFailed,
                                        QStringLiteral("cannot remove the stale socket %1").arg(socketPath));
    }

    auto *server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(socketPath)) {
        const QString reason = server->errorString();
        delete server;
        throw HelperConnectionError(HelperConnectionErrorCode::listenFailed, reason);
    }
    if (::chmod(QFile::encodeName(socketPath).constData(), 0600) != 0) {
        server->close();
        delete server;
        throw HelperConnectionError(HelperConnectionErrorCode::listenFailed,
                                    QStringLiteral("cannot restrict the socket %1").arg(socketPath));
    }
    m_server = server;
    m_socketPath = socketPath;
    connect(m_server, &QLocalServer::newConnection, this, &HelperConnectionServer::acceptPending);
}

void HelperConnectionServer::close()
{
    if (!m_server)
        return;
    m_server->close();
    delete m_server;
    m_server = nullptr;
}

void HelperConnectionServer::acceptPending()
{
    while (m_server && m_server->hasPendingConnections()) {
        QLocalSocket *socket = m_server->nextPendingConnection();
        socket->setParent(this);
        if (!HelperPeerCredentials::peerIsUser(int(socket->socketDescriptor()), m_expectedUid)) {
            ++m_refusedPeers;
            serverLog().error(u"Refused a connection from another user");
            socket->abort();
            socket->deleteLater();
            continue;
        }
        serve(socket);
    }
}

QCoro::Task<void> HelperConnectionServer::serve(QLocalSocket *rawSocket)
{
    QPointer<QLocalSocket> socket(rawSocket);
    // Qt keeps no more than this much unread; the rest waits in the kernel
    // until this connection has room for it.
    socket->setReadBufferSize(kReadChunkBytes);
    const QDeadlineTimer readDeadline(m_readTimeout);
    QByteArray buffer;
    std::optional<QByteArray> request;
    // The whole record a peer announces is counted against the server's
    // total before any of it is read, and handed back when this connection
    // is done with it.
    const std::shared_ptr<Budget> budget = m_budget;
    qsizetype reserved = 0;
    const auto giveBack = qScopeGuard([&budget, &reserved] { budget->used -= reserved; });
    SignalWait readable;
    readable.watch(socket.data(), &QLocalSocket::readyRead);
    readable.watch(socket.data(), &QLocalSocket::disconnected);
    try {
        for (;;) {
            if (reserved == 0 && buffer.size() >= HelperRecordFraming::kHeaderBytes) {
                const qsizetype announced = HelperRecordFraming::announcedBytes(buffer);
                const qsizetype need = HelperRecordFraming::kHeaderBytes + announced;
                if (budget->used + need > budget->limit)
                    throw HelperConnectionError(
                        HelperConnectionErrorCode::malformed,
                        QStringLiteral("a record of %1 bytes does not fit: %2 of the %3 bytes the helper reads at "
                                       "once are taken")
                            .arg(announced)
                            .arg(budget->used)
                            .arg(budget->limit));
                reserved = need;
                budget->used += reserved;
            }
            request = HelperRecordFraming::takeRecord(buffer);
            if (request)
                break;
            // Only what the record still lacks is read (the header first).
            const qsizetype lacking = reserved > 0 ? reserved - buffer.size()
                                                   : HelperRecordFraming::kHeaderBytes - buffer.size();
            if (socket->bytesAvailable() > 0) {
                buffer += socket->read(std::min(lacking, kReadChunkBytes));
                continue;
            }
            if (socket->state() != QLocalSocket::ConnectedState || readDeadline.hasExpired())
                break;
            auto waiting = readable.wait(std::chrono::milliseconds(
                std::clamp<qint64>(readDeadline.remainingTime(), 1, kLongestWait.count())));
            co_await std::move(waiting);
            if (!socket)
                co_return;
        }
    } catch (const HelperConnectionError &error) {
        serverLog().error(u"Dropped a connection: %1", pub(error.message()));
    }
    // The record is taken out of the buffer: what stays counted is the
    // request itself, until the answer is sent.
    buffer.clear();
    if (!request) {
        if (socket) {
            socket->abort();
            socket->deleteLater();
        }
        co_return;
    }

    // The peer leaving before the answer cancels the work.
    CancellationSource peerGone;
    const auto watch = connect(socket.data(), &QLocalSocket::disconnected, this, [&peerGone] { peerGone.cancel(); });
    QByteArray answer;
    try {
        auto handling = m_handler(std::move(*request), peerGone.token());
        answer = co_await std::move(handling);
    } catch (const std::exception &error) {
        serverLog().error(u"Request handler failed: %1", pub(QString::fromUtf8(error.what())));
    }
    disconnect(watch);
    if (!socket)
        co_return;
    if (!answer.isEmpty() && socket->state() == QLocalSocket::ConnectedState) {
        try {
            SignalWait written;
            written.watch(socket.data(), &QLocalSocket::bytesWritten);
            written.watch(socket.data(), &QLocalSocket::disconnected);
            socket->write(HelperRecordFraming::frame(answer));
            // A large answer leaves in many chunks: the connection is closed
            // only once all of it is written, or the peer stopped taking it.
            while (socket && socket->state() == QLocalSocket::ConnectedState && socket->bytesToWrite() > 0) {
                auto flushing = written.wait(kWriteStall);
                if (!co_await std::move(flushing)) {
                    if (socket && socket->bytesToWrite() > 0)
                        serverLog().error(
                            u"Answer not sent: the peer took nothing for %1 s",
                            qint64(std::chrono::duration_cast<std::chrono::seconds>(kWriteStall).count()));
                    break;
                }
            }
        } catch (const HelperConnectionError &error) {
            serverLog().error(u"Answer not sent: %1", pub(error.message()));
        }
    }
    if (socket) {
        socket->disconnectFromServer();
        socket->deleteLater();
    }
}

} // namespace Corvane

#include "moc_HelperConnectionServer.cpp"
