// The sleep and shutdown delay follows the captures, against a login manager
// of the test's own on a private bus (the manager's documented Inhibit call
// and its PrepareForShutdown / PrepareForSleep signals): taken when a capture
// starts, kept while one records or is paused, let go when the last one is
// transcribing or gone; a shutdown quits (keeping the capture) and lets the
// lock go after the quit ran, a sleep does not quit.
#include "Corvane/App/RecordingShutdownGuard.h"
#include "Corvane/AppState/ActiveRecordingsCoordinator.h"

#include "support/PrivateDBus.h"
#include "support/RunTask.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

// The login manager's side: hands out the read end of a pipe per lock; the
// lock is let go when every copy of that end is closed, which the manager
// sees as the write end's POLLERR.
class FakeLoginManager : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
public:
    ~FakeLoginManager() override
    {
        for (const Lock &lock : locks)
            ::close(lock.writeEnd);
    }

    struct Lock
    {
        QString what, who, why, mode;
        int writeEnd = -1;
    };
    std::vector<Lock> locks;

    // True while the lock's read end is open somewhere.
    bool isHeld(const Lock &lock) const
    {
        pollfd poll{lock.writeEnd, POLLOUT, 0};
        return ::poll(&poll, 1, 0) >= 0 && !(poll.revents & POLLERR);
    }
    int heldCount() const
    {
        return int(std::count_if(locks.begin(), locks.end(), [this](const Lock &lock) { return isHeld(lock); }));
    }

public Q_SLOTS:
    QDBusUnixFileDescriptor Inhibit(const QString &what, const QString &who, const QString &why, const QString &mode)
    {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0)
            return {};
        locks.push_back({what, who, why, mode, ends[1]});
        QDBusUnixFileDescriptor readEnd(ends[0]); // keeps its own copy
        ::close(ends[0]);
        return readEnd;
    }
};

ActiveRecordingDescriptor capture(ActiveRecordingDescriptor::State state)
{
    ActiveRecordingDescriptor descriptor;
    descriptor.id = QUuid::createUuid();
    descriptor.title = QStringLiteral("Standup");
    descriptor.startedAt = QDateTime::currentDateTimeUtc();
    descriptor.state = state;
    return descriptor;
}

class RecordingShutdownGuardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString reason;
        bus = PrivateDBus::start(&reason);
        ASSERT_TRUE(bus) << reason.toStdString();
        manager = bus->connect(QStringLiteral("login-manager"));
        ASSERT_TRUE(manager.registerService(QStringLiteral("org.freedesktop.login1")));
        ASSERT_TRUE(manager.registerObject(QStringLiteral("/org/freedesktop/login1"), &fake,
                                           QDBusConnection::ExportAllSlots));
    }

    void announce(const char *signal, bool starting)
    {
        QDBusMessage message = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/login1"),
                                                          QStringLiteral("org.freedesktop.login1.Manager"),
                                                          QString::fromLatin1(signal));
        message << starting;
        ASSERT_TRUE(manager.send(message));
    }

    std::unique_ptr<PrivateDBus> bus;
    QDBusConnection manager{QString()};
    FakeLoginManager fake;
    ActiveRecordingsCoordinator recordings;
};

} // namespace

TEST_F(RecordingShutdownGuardTest, HoldsTheDelayWhileACaptureRecordsAndQuitsOnShutdown)
{
    int quits = 0;
    bool heldWhileQuitting = false;
    RecordingShutdownGuard guard(recordings, std::make_unique<ShutdownInhibitor>(bus->address()), [&] {
        ++quits;
        heldWhileQuitting = fake.heldCount() == 1;
    });
    EXPECT_TRUE(fake.locks.empty()) << "nothing records: nothing is held";

    const ActiveRecordingDescriptor memo = capture(ActiveRecordingDescriptor::State::recording());
    recordings.add(memo);
    ASSERT_TRUE(waitUntil([&] { return guard.inhibitor().isHeld(); }, 5s));
    ASSERT_EQ(fake.locks.size(), 1u);
    EXPECT_EQ(fake.locks[0].what, QStringLiteral("sleep:shutdown"));
    EXPECT_EQ(fake.locks[0].who, QStringLiteral("Corvane"));
    EXPECT_EQ(fake.locks[0].mode, QStringLiteral("delay"));
    EXPECT_EQ(fake.heldCount(), 1);

    // Paused still holds; transcribing is no capture any more.
    recordings.update(memo.id, [](ActiveRecordingDescriptor &d) { d.state = ActiveRecordingDescriptor::State::paused(); });
    EXPECT_TRUE(guard.inhibitor().isHeld());
    recordings.markTranscribing(memo.id, std::nullopt);
    EXPECT_FALSE(guard.inhibitor().isHeld());
    // The last copy of the descriptor (the bus's reply) goes with the event loop's next turn.
    EXPECT_TRUE(waitUntil([&] { return fake.heldCount() == 0; }, 5s));

    // A meeting records; the machine goes to sleep and wakes: no quit, and
    // the delay is taken again for the next time.
    recordings.add(capture(ActiveRecordingDescriptor::State::recording()));
    ASSERT_TRUE(waitUntil([&] { return guard.inhibitor().isHeld(); }, 5s));
    announce("PrepareForSleep", true);
    ASSERT_TRUE(waitUntil([&] { return fake.heldCount() == 0; }, 5s)) << "the sleep may go on";
    announce("PrepareForSleep", false);
    ASSERT_TRUE(waitUntil([&] { return fake.heldCount() == 1; }, 5s)) << "taken again after waking";
    EXPECT_EQ(quits, 0);

    // The system shuts down: the application quits first, then lets go.
    announce("PrepareForShutdown", true);
    ASSERT_TRUE(waitUntil([&] { return quits == 1; }, 5s));
    EXPECT_TRUE(heldWhileQuitting) << "the lock is let go only after the quit ran";
    EXPECT_TRUE(waitUntil([&] { return fake.heldCount() == 0; }, 5s));
}

TEST_F(RecordingShutdownGuardTest, WithoutALoginManagerNothingIsHeldAndCapturesGoOn)
{
    manager.unregisterService(QStringLiteral("org.freedesktop.login1"));
    RecordingShutdownGuard guard(recordings, std::make_unique<ShutdownInhibitor>(bus->address()), [] {});
    recordings.add(capture(ActiveRecordingDescriptor::State::recording()));
    EXPECT_TRUE(guard.inhibitor().wantsHeld());
    // The refusal comes back; nothing is held and nothing breaks.
    ASSERT_TRUE(waitUntil([&] { return !guard.inhibitor().isAsking(); }, 5s));
    EXPECT_FALSE(guard.inhibitor().isHeld());
}

#include "RecordingShutdownGuardTest.moc"
