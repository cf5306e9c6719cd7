#pragma once

// A helper program's side of the connection: listens on a Unix socket that
// only its own user can reach and answers each connection's one request
// record with one answer record.
//
// What the server guarantees:
//  - a missing socket folder is made with mode 0700 (an existing one must
//    belong to this user) and the socket gets 0600; a stale socket of this
//    user (nobody answering) is replaced; a live one, or anything at the
//    path that is not a socket (a file, a folder, a link), is left alone and
//    listen() fails;
//  - a peer whose user id (SO_PEERCRED) differs from the expected one is
//    disconnected before anything is read;
//  - a peer that sends no whole request within the read timeout, or a length
//    over the cap, is disconnected;
//  - the requests of all connections together hold at most
//    maxBufferedBytes(): a record is counted in whole as soon as its length
//    is known, and a peer whose record does not fit is disconnected unheard;
//  - the handler's token is cancelled when the peer goes away before the
//    answer, so long work (a running command) can stop;
//  - an answer is written whole (however many chunks it takes) before the
//    connection is closed; a peer that takes none of it for kWriteStall is
//    given up;
//  - connections are served concurrently, each in its own coroutine.

#include "Platform/Cancellation.h"
#include "Platform/HelperConnection/HelperRecordFraming.h"

#include <QByteArray>
#include <QCoroTask>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

#include <sys/types.h>

class QLocalServer;
class QLocalSocket;

namespace Corvane {

class HelperConnectionServer : public QObject
{
    Q_OBJECT

public:
    using Handler = std::function<QCoro::Task<QByteArray>(QByteArray request, CancellationToken token)>;

    HelperConnectionServer(Handler handler, QObject *parent = nullptr);
    ~HelperConnectionServer() override;

    // Throws HelperConnectionError(listenFailed).
    void listen(const QString &socketPath);
    void close();
    QString socketPath() const { return m_socketPath; }

    // The user peers must run as; this process's user unless set.
    void setExpectedPeerUid(uid_t uid) { m_expectedUid = uid; }
    void setReadTimeout(std::chrono::milliseconds timeout) { m_readTimeout = timeout; }
    // What the requests of all connections may hold together; one record's
    // cap unless set.
    void setMaxBufferedBytes(qsizetype bytes) { m_budget->limit = bytes; }
    qsizetype maxBufferedBytes() const { return m_budget->limit; }
    // What the connections hold now (counted in whole records).
    qsizetype bufferedBytes() const { return m_budget->used; }

    // Connections refused for their peer's user id, for tests and logs.
    int refusedPeerCount() const { return m_refusedPeers; }

private:
    // Requests held by all connections; shared with their coroutines, which
    // may outlive the server.
    struct Budget
    {
        qsizetype limit = qsizetype(HelperRecordFraming::kMaxRecordBytes);
        qsizetype used = 0;
    };
    static constexpr qsizetype kReadChunkBytes = 64 * 1024;
    // A single wait is kept short of a timer's 32-bit milliseconds.
    static constexpr std::chrono::milliseconds kLongestWait = std::chrono::hours(1);
    // How long a peer may take none of an answer before it is given up.
    static constexpr std::chrono::milliseconds kWriteStall = std::chrono::seconds(30);

    void acceptPending();
    QCoro::Task<void> serve(QLocalSocket *socket);

    Handler m_handler;
    QLocalServer *m_server = nullptr;
    QString m_socketPath;
    uid_t m_expectedUid;
    std::chrono::milliseconds m_readTimeout{std::chrono::seconds(30)};
    int m_refusedPeers = 0;
    std::shared_ptr<Budget> m_budget = std::make_shared<Budget>();
};

} // namespace Corvane
