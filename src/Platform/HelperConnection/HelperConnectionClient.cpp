#include "Platform/HelperConnection/HelperConnectionClient.h"

#include "Platform/HelperConnection/HelperConnectionError.h"
#include "Platform/HelperConnection/HelperPeerCredentials.h"
#include "Platform/HelperConnection/HelperRecordFraming.h"
#include "Platform/SignalWait.h"

#include <QCoroLocalSocket>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QLocalSocket>

#include <optional>

namespace Corvane {

namespace {

// What is left of the deadline for one wait. A wait longer than an hour is
// cut to an hour (and waited again): a timer takes 32 bits of milliseconds,
// so a longer one would end far too early.
std::chrono::milliseconds remaining(const QDeadlineTimer &deadline)
{
    constexpr qint64 longestWait = std::chrono::milliseconds(std::chrono::hours(1)).count();
    return std::chrono::milliseconds(std::clamp<qint64>(deadline.remainingTime(), 0, longestWait));
}

HelperConnectionError timedOutError(std::chrono::milliseconds timeout)
{
    return HelperConnectionError(HelperConnectionErrorCode::timedOut,
                                 QStringLiteral("no answer within %1 ms").arg(timeout.count()));
}

} // namespace

QCoro::Task<QByteArray> HelperConnectionClient::exchange(QString socketPath, QByteArray record,
                                                         std::chrono::milliseconds timeout, CancellationToken token)
{
    const QByteArray framed = HelperRecordFraming::frame(record);
    token.throwIfCancelled();

    // No socket file: no helper. Said at once, without the socket's retries.
    if (!QFileInfo::exists(socketPath))
        throw HelperConnectionError(HelperConnectionErrorCode::connectFailed,
                                    QStringLiteral("no helper socket at %1").arg(socketPath));

    const QDeadlineTimer deadline(timeout);
    QLocalSocket socket;
    // Declared after the socket, so it is unregistered before the socket goes.
    // The abort is queued to the socket's thread: the token may fire anywhere.
    const auto registration = token.onCancelled([&socket] {
        QMetaObject::invokeMethod(
            &socket, [&socket] { socket.abort(); }, Qt::QueuedConnection);
    });

    auto connecting = qCoro(socket).connectToServer(socketPath, QIODevice::ReadWrite, remaining(deadline));
    const bool connected = co_await std::move(connecting);
    token.throwIfCancelled();
    if (!connected) {
        if (deadline.hasExpired())
            throw timedOutError(timeout);
        throw HelperConnectionError(HelperConnectionErrorCode::connectFailed, socket.errorString());
    }
    if (!HelperPeerCredentials::peerIsUser(int(socket.socketDescriptor()), HelperPeerCredentials::currentUid())) {
        socket.abort();
        throw HelperConnectionError(HelperConnectionErrorCode::peerRefused,
                                    QStringLiteral("the helper socket belongs to another user"));
    }

    SignalWait readable;
    readable.watch(&socket, &QLocalSocket::readyRead);
    readable.watch(&socket, &QLocalSocket::disconnected);
    socket.write(framed);
    QByteArray buffer;
    for (;;) {
        if (socket.isOpen())
            buffer += socket.readAll();
        if (std::optional<QByteArray> answer = HelperRecordFraming::takeRecord(buffer)) {
            socket.disconnectFromServer();
            co_return std::move(*answer);
        }
        if (socket.state() != QLocalSocket::ConnectedState && socket.bytesAvailable() == 0)
            throw HelperConnectionError(HelperConnectionErrorCode::closed,
                                        QStringLiteral("the helper closed the connection without an answer"));
        if (deadline.hasExpired()) {
            socket.abort();
            throw timedOutError(timeout);
        }
        auto waiting = readable.wait(remaining(deadline));
        co_await std::move(waiting);
        token.throwIfCancelled();
    }
}

} // namespace Corvane
