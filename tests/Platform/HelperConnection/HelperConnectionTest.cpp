// The helper connection on a real Unix socket: one record each way, the
// socket's permissions, refusal of other users, bounded waits and
// cancellation reaching the server's work.

#include "Platform/HelperConnection/HelperConnectionClient.h"
#include "Platform/HelperConnection/HelperConnectionError.h"
#include "Platform/HelperConnection/HelperConnectionServer.h"
#include "Platform/HelperConnection/HelperPeerCredentials.h"
#include "Platform/HelperConnection/HelperRecordFraming.h"

#include "support/RunTask.h"
#include "support/TempDir.h"

#include <QCoroTimer>
#include <QFileInfo>
#include <QLocalSocket>
#include <QTimer>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

// Runs an exchange to its end and turns a HelperConnectionError into its code. An exchange that
// succeeds gives nullopt, which fails a comparison with any code; other exceptions pass through.
// The 20 s limit is longer than the timeouts the callers give their exchanges, so the exchange's
// own limit acts first.
std::optional<HelperConnectionErrorCode> transportFailure(QCoro::Task<QByteArray> task)
{
    try {
        runTask(std::move(task), 20s);
    } catch (const HelperConnectionError &error) {
        return error.code();
    }
    return std::nullopt;
}

// The request is taken by value because a coroutine keeps only a reference to a reference
// parameter, which could dangle after a suspension.
QCoro::Task<QByteArray> echoUpper(QByteArray request, CancellationToken)
{
    co_return request.toUpper();
}

// A socket file that nobody answers on, as a server that died leaves it.
void makeStaleSocket(const QString &path)
{
    // bind() creates the socket file and close() does not remove it. As listen() is never called,
    // a later connect to the path finds nobody.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray encoded = QFile::encodeName(path);
    // Strictly less, so that at least one zero byte of the cleared address remains behind the path
    // as its terminator.
    ASSERT_LT(size_t(encoded.size()), sizeof(address.sun_path));
    std::memcpy(address.sun_path, encoded.constData(), size_t(encoded.size()));
    EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address)), 0);
    ::close(fd);
}

} // namespace

TEST(HelperRecordFramingTest, RecordsSplitAcrossReadsComeOutWhole)
{
    // The second record is empty, so its frame is nothing but a length. It must still come out as
    // a record and not be taken for "nothing there yet".
    const QByteArray stream = HelperRecordFraming::frame("{\"a\":1}") + HelperRecordFraming::frame("");
    QByteArray buffer;
    std::vector<QByteArray> records;
    for (const char byte : stream) {
        buffer += byte;
        // takeRecord gives no value until the buffer holds a whole record, then removes that
        // record's bytes. The first frame is 4 length bytes plus 7 of text, so the first record
        // appears at byte 11 and the empty one at byte 15.
        while (auto record = HelperRecordFraming::takeRecord(buffer))
            records.push_back(*record);
    }
    EXPECT_EQ(records, (std::vector<QByteArray>{"{\"a\":1}", ""}));
    EXPECT_TRUE(buffer.isEmpty());
}

TEST(HelperRecordFramingTest, AnAnnouncedLengthOverTheCapIsRefusedBeforeAllocating)
{
    QByteArray buffer(4, '\0');
    // Only the four big-endian length bytes are present, one over the cap and with no payload
    // behind them, so the exception can come from the announced length alone.
    qToBigEndian(quint32(HelperRecordFraming::kMaxRecordBytes + 1), buffer.data());
    EXPECT_THROW(HelperRecordFraming::takeRecord(buffer), HelperConnectionError);
}

TEST(HelperConnectionTest, OneRecordEachWayOverAPrivateSocket)
{
    TempDir dir;
    const QString path = dir.filePath(QStringLiteral("run/helper.sock"));
    HelperConnectionServer server(echoUpper);
    // The "run" folder does not exist yet; listen() has to create it, and its mode is checked
    // below.
    server.listen(path);

    EXPECT_EQ(runTask(HelperConnectionClient::exchange(path, "hello", 5s)), QByteArray("HELLO"));

    // The struct keyword is needed because the stat() function has the same name; the empty braces
    // zero the result.
    struct stat socketStatus
    {
    };
    struct stat folderStatus
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &socketStatus), 0);
    ASSERT_EQ(::stat(QFile::encodeName(dir.filePath(QStringLiteral("run"))).constData(), &folderStatus), 0);
    // The mask drops the file type bits that st_mode also carries. What remains must give the
    // owner alone access to the socket and to its folder.
    EXPECT_EQ(socketStatus.st_mode & 0777, 0600u);
    EXPECT_EQ(folderStatus.st_mode & 0777, 0700u);
}

TEST(HelperConnectionTest, NobodyListeningIsConnectFailed)
{
    TempDir dir;
    // The path has no socket file at all, and the failure must be told apart from a timeout even
    // though a 2 s limit is given.
    EXPECT_EQ(transportFailure(HelperConnectionClient::exchange(dir.filePath(QStringLiteral("none.sock")), "x", 2s)),
              HelperConnectionErrorCode::connectFailed);
}

TEST(HelperConnectionTest, AServerThatNeverAnswersEndsInTimedOut)
{
    TempDir dir;
    const QString path = dir.filePath(QStringLiteral("slow.sock"));
    // The handler waits on its token, so it has no answer to give while the client is waiting; the
    // client's 300 ms limit must end the exchange.
    HelperConnectionServer server([](QByteArray, CancellationToken token) -> QCoro::Task<QByteArray> {
        co_await token.cancelled();
        co_return QByteArray();
    });
    server.listen(path);
    EXPECT_EQ(transportFailure(HelperConnectionClient::exchange(path, "x", 300ms)),
              HelperConnectionErrorCode::timedOut);
}

TEST(HelperConnectionTest, TheClientGoingAwayCancelsTheServersWork)
{
    TempDir dir;
    const QString path = dir.filePath(QStringLiteral("cancel.sock"));
    // Declared before the server, so it outlives the handler that holds a reference to it.
    bool workCancelled = false;
    HelperConnectionServer server([&workCancelled](QByteArray, CancellationToken token) -> QCoro::Task<QByteArray> {
        co_await token.cancelled();
        workCancelled = true;
        co_return QByteArray("late");
    });
    server.listen(path);

    CancellationSource source;
    // The delay lets the request reach the handler first. Cancelled too early, the work would
    // never start and the flag would stay false.
    QTimer::singleShot(200ms, [&source] { source.cancel(); });
    EXPECT_THROW(runTask(HelperConnectionClient::exchange(path, "x", 10s, source.token()), 10s), CancelledError);
    // The client's exception can arrive before the server has noticed the lost connection, so
    // events are processed until the handler resumes, for at most about 5 s.
    QDeadlineTimer deadline(5s);
    while (!workCancelled && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_TRUE(workCancelled);
}

TEST(HelperConnectionTest, ALiveSocketIsNotTakenOverAndAStaleOneIsReplaced)
{
    TempDir dir;
    const QString path = dir.filePath(QStringLiteral("one.sock"));
    HelperConnectionServer first(echoUpper);
    first.listen(path);
    HelperConnectionServer second(echoUpper);
    // The first server is still listening here, so the second must fail instead of replacing its
    // socket file.
    EXPECT_THROW(second.listen(path), HelperConnectionError);

    // A socket file nobody listens on any more.
    first.close();
    makeStaleSocket(dir.filePath(QStringLiteral("stale.sock")));
    HelperConnectionServer third(echoUpper);
    EXPECT_NO_THROW(third.listen(dir.filePath(QStringLiteral("stale.sock"))));
    // Listening without an exception is not enough; an answered exchange shows that the new server
    // really owns the path.
    EXPECT_EQ(runTask(HelperConnectionClient::exchange(dir.filePath(QStringLiteral("stale.sock")), "ok", 5s)),
              QByteArray("OK"));
}

TEST(HelperConnectionTest, AnythingButAStaleSocketAtThePathIsLeftAlone)
{
    TempDir dir, elsewhere;
    // The link targets live in a separate folder, so damage done by following a link shows up
    // there.
    const QString target = elsewhere.writeFile(QStringLiteral("precious"), "keep me");
    makeStaleSocket(elsewhere.filePath(QStringLiteral("stale.sock")));
    struct Case
    {
        const char *name;
        std::function<QString(const QString &)> make; // makes the thing at the path
    };
    const Case cases[] = {
        {"a regular file", [&](const QString &p) { return dir.writeFile(p, "keep me"); }},
        {"a folder", [&](const QString &p) { return dir.makeDir(p); }},
        {"a link to a file", [&](const QString &p) { return dir.makeLink(p, target); }},
        {"a link to a stale socket",
         [&](const QString &p) { return dir.makeLink(p, elsewhere.filePath(QStringLiteral("stale.sock"))); }},
    };
    int number = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own name, helper-1.sock to helper-4.sock, so nothing left by one case
        // affects the next.
        const QString path = c.make(QStringLiteral("helper-%1.sock").arg(++number));
        const QFileInfo before(path);
        HelperConnectionServer server(echoUpper);
        try {
            server.listen(path);
            // ADD_FAILURE records the failure without leaving the test, so the remaining cases
            // still run.
            ADD_FAILURE() << "listened in place of " << c.name;
        } catch (const HelperConnectionError &error) {
            EXPECT_EQ(error.code(), HelperConnectionErrorCode::listenFailed);
        }
        const QFileInfo after(path);
        EXPECT_EQ(after.isSymLink(), before.isSymLink());
        EXPECT_EQ(after.isDir(), before.isDir());
        if (before.isFile() && !before.isSymLink()) {
            // "keep me" is 7 bytes long; a truncated or rewritten file would differ.
            EXPECT_EQ(QFile(path).size(), 7);
        }
    }
    EXPECT_EQ(elsewhere.readFile(QStringLiteral("precious")), QByteArray("keep me"));
    // listen() has to judge the path itself: the link leads to a stale socket, which would be
    // replaceable if it stood at the path directly.
    EXPECT_TRUE(QFileInfo::exists(elsewhere.filePath(QStringLiteral("stale.sock"))));
}

TEST(HelperConnectionTest, TheRequestsOfAllConnectionsTogetherStayWithinTheBudget)
{
    TempDir dir;
    const QString path = dir.filePath(QStringLiteral("budget.sock"));
    QList<qsizetype> handled;
    HelperConnectionServer server([&handled](QByteArray request, CancellationToken) -> QCoro::Task<QByteArray> {
        handled << request.size();
        co_return QByteArray::number(request.size());
    });
    // The budget is 1048576 bytes. One framed request takes 716800 + 4 = 716804 and fits, while
    // two take 1433608 and do not.
    server.setMaxBufferedBytes(1024 * 1024);
    server.listen(path);
    const QByteArray large(700 * 1024, 'x');

    // The first peer announces a large record and sends part of it: the
    // whole record is counted at once.
    QLocalSocket first;
    first.connectToServer(path);
    ASSERT_TRUE(first.waitForConnected(2000));
    const QByteArray framed = HelperRecordFraming::frame(large);
    first.write(framed.left(100 * 1024));
    first.flush();
    // Only 102400 bytes have been sent, yet the count must already be 716804. Counting just the
    // received bytes would let several peers start records that cannot all be finished.
    ASSERT_TRUE(waitUntil([&] { return server.bufferedBytes() == framed.size(); }));

    // A second one that does not fit beside it is turned away unheard.
    EXPECT_EQ(transportFailure(HelperConnectionClient::exchange(path, large, 10s)), HelperConnectionErrorCode::closed);
    // Neither request has reached the handler: the first is incomplete and the second was refused.
    EXPECT_TRUE(handled.isEmpty());

    // The first one still gets its answer, and then the room is free again.
    first.write(framed.mid(100 * 1024));
    first.flush();
    QByteArray answer;
    // The answer may come in pieces, so it is gathered across calls. A dropped connection also
    // ends the wait, and the check of handled below then tells whether the request got through.
    ASSERT_TRUE(waitUntil([&] {
        answer += first.readAll();
        return HelperRecordFraming::takeRecord(answer).has_value() || first.state() != QLocalSocket::ConnectedState;
    }));
    EXPECT_EQ(handled, QList<qsizetype>{large.size()});
    // The room may be released slightly after the answer arrives, so this waits for zero before
    // sending a request of the same size again.
    EXPECT_TRUE(waitUntil([&] { return server.bufferedBytes() == 0; }));
    EXPECT_EQ(runTask(HelperConnectionClient::exchange(path, large, 10s)), QByteArray::number(large.size()));
}

TEST(HelperPeerCredentialsTest, TheKernelsRecordOfThePeerDecides)
{
    // Both ends are made by this process, so the kernel must report this process's own user for
    // the peer.
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    EXPECT_EQ(HelperPeerCredentials::peerUid(pair[0]), ::getuid());
    EXPECT_TRUE(HelperPeerCredentials::peerIsUser(pair[0], ::getuid()));
    EXPECT_FALSE(HelperPeerCredentials::peerIsUser(pair[0], ::getuid() + 1));
    ::close(pair[0]);
    ::close(pair[1]);
}

TEST(HelperConnectionTest, APeerOfAnotherUserIsDisconnectedUnheard)
{
    TempDir dir;
    const QString path = dir.filePath(QStringLiteral("uid.sock"));
    int handled = 0;
    HelperConnectionServer server([&handled](QByteArray, CancellationToken) -> QCoro::Task<QByteArray> {
        ++handled;
        co_return QByteArray("secret");
    });
    // The server expects a user this test does not run as.
    server.setExpectedPeerUid(::getuid() + 1);
    server.listen(path);
    // The code must be closed, not timedOut: the server hangs up itself and does not leave the
    // peer waiting out its 3 s.
    EXPECT_EQ(transportFailure(HelperConnectionClient::exchange(path, "x", 3s)), HelperConnectionErrorCode::closed);
    // The refusal has to come before the handler runs, so neither the request is processed nor the
    // reply produced.
    EXPECT_EQ(handled, 0);
    EXPECT_EQ(server.refusedPeerCount(), 1);
}

TEST(HelperConnectionTest, APeerThatSendsHalfARecordIsDroppedAfterTheReadTimeout)
{
    TempDir dir;
    const QString path = dir.filePath(QStringLiteral("half.sock"));
    int handled = 0;
    HelperConnectionServer server([&handled](QByteArray, CancellationToken) -> QCoro::Task<QByteArray> {
        ++handled;
        co_return QByteArray("x");
    });
    // Shortened so the drop comes well within the 5 s that the loop below allows.
    server.setReadTimeout(200ms);
    server.listen(path);
    QLocalSocket socket;
    socket.connectToServer(path);
    ASSERT_TRUE(socket.waitForConnected(2000));
    // The whole frame is 4 length bytes plus 6 of text. The first 6 bytes announce a record but
    // carry only "ab", which leaves the server waiting for four more.
    socket.write(HelperRecordFraming::frame("abcdef").left(6));
    socket.flush();
    QDeadlineTimer deadline(5s);
    // waitForDisconnected attends to this socket alone, so processEvents must also run to let the
    // server's side of the connection and its read timeout proceed.
    while (socket.state() == QLocalSocket::ConnectedState && !deadline.hasExpired()) {
        socket.waitForDisconnected(50);
        QCoreApplication::processEvents();
    }
    EXPECT_NE(socket.state(), QLocalSocket::ConnectedState);
    EXPECT_EQ(handled, 0);
}
