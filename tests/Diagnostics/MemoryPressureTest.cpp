// Memory pressure from the kernel's figures (fixture files standing in for
// /proc/pressure/memory and /proc/meminfo), handed to every reader, and the
// chat-history cache that shrinks under it.
#include "Diagnostics/ChatHistoryEvictor.h"
#include "Diagnostics/MemoryPressureMonitor.h"
#include "Models/ChatMessage.h"
#include "Platform/Diagnostics/MemoryPressureReading.h"

#include "support/LogCapture.h"
#include "support/Pause.h"
#include "support/RunTask.h"
#include "support/TempDir.h"

#include <QCoroTimer>
#include <QFile>
#include <gtest/gtest.h>

using namespace Corvane;
using namespace std::chrono_literals;
using Corvane::Testing::pause;
using Corvane::Testing::LogCapture;
using Corvane::Testing::runTask;
using Corvane::Testing::TempDir;

namespace {

// Two decimals, as the kernel prints them: 12.5 becomes "12.50". Only the avg10 figures vary; the
// others are fixed filler.
QByteArray psi(double someAvg10, double fullAvg10)
{
    return QStringLiteral("some avg10=%1 avg60=0.00 avg300=0.00 total=1234\n"
                          "full avg10=%2 avg60=0.00 avg300=0.00 total=567\n")
        .arg(someAvg10, 0, 'f', 2)
        .arg(fullAvg10, 0, 'f', 2)
        .toUtf8();
}

// With the default total, 1'200'000 KiB available is 7.5 percent and 500'000 is about 3.1. MemFree
// stays at 100'000, so a parser that picked the wrong line would give itself away.
QByteArray meminfo(qint64 availableKiB, qint64 totalKiB = 16'000'000)
{
    return QStringLiteral("MemTotal:       %1 kB\nMemFree:          100000 kB\nMemAvailable:   %2 kB\n")
        .arg(totalKiB)
        .arg(availableKiB)
        .toUtf8();
}

using Severity = MemoryPressureReading::Severity;

} // namespace

TEST(MemoryPressureReadingTest, ClassifiesStallsAndAvailableMemory)
{
    struct Case
    {
        const char *name;
        QByteArray psi;
        QByteArray meminfo;
        Severity expected;
    };
    // Either source can raise the level alone, and the worse one wins: 55 for "some" is critical
    // though "full" is only 2, and 500'000 KiB is critical with no stalls at all. Missing or
    // unreadable figures count as no pressure.
    const std::vector<Case> cases = {
        {"idle", psi(0.5, 0), meminfo(8'000'000), Severity::none},
        {"some stalls", psi(12, 1), meminfo(8'000'000), Severity::warning},
        {"heavy some stalls", psi(55, 2), meminfo(8'000'000), Severity::critical},
        {"full stalls", psi(30, 15), meminfo(8'000'000), Severity::critical},
        {"little memory left", psi(0, 0), meminfo(1'200'000), Severity::warning},
        {"almost none left", psi(0, 0), meminfo(500'000), Severity::critical},
        {"no PSI file, plenty left", {}, meminfo(8'000'000), Severity::none},
        {"no PSI file, none left", {}, meminfo(100'000), Severity::critical},
        {"garbage everywhere", "some avg10=lots\nfull\n", "MemTotal: many kB\n", Severity::none},
        {"zero total is not a ratio", psi(0, 0), meminfo(0, 0), Severity::none},
    };
    for (const Case &c : cases) {
        const MemoryPressureReading reading = MemoryPressureReading::parse(c.psi, c.meminfo);
        EXPECT_EQ(reading.severity({}), c.expected) << c.name;
    }
    const MemoryPressureReading reading = MemoryPressureReading::parse(psi(12.5, 3.25), meminfo(42));
    // Exact comparison works because 12.5 and 3.25 have exact binary forms and lose nothing when
    // printed with two decimals.
    EXPECT_EQ(reading.someAvg10, 12.5);
    EXPECT_EQ(reading.fullAvg10, 3.25);
    EXPECT_EQ(reading.memAvailableKiB, 42);
    EXPECT_EQ(reading.memTotalKiB, 16'000'000);
}

class MemoryPressureMonitorTest : public ::testing::Test
{
protected:
    TempDir tmp;
    // The fixture starts calm, with no stalls and half the memory available, and both files exist
    // before a monitor is built.
    QString psiPath = tmp.writeFile(QStringLiteral("pressure/memory"), psi(0, 0));
    QString meminfoPath = tmp.writeFile(QStringLiteral("meminfo"), meminfo(8'000'000));

    MemoryPressureSource::Config config() const
    {
        MemoryPressureSource::Config c;
        c.psiPath = psiPath;
        c.meminfoPath = meminfoPath;
        // Short, so that the pauses in these tests span several polls; 100 ms leaves room for
        // about five.
        c.pollInterval = 20ms;
        return c;
    }
    // The files are written one after the other, and a running monitor may poll in between. Each
    // call in these tests changes only one of the two figures, so such a mixed reading does no
    // harm.
    void setFigures(const QByteArray &pressure, const QByteArray &memory)
    {
        tmp.writeFile(QStringLiteral("pressure/memory"), pressure);
        tmp.writeFile(QStringLiteral("meminfo"), memory);
    }
};

TEST_F(MemoryPressureMonitorTest, EveryReaderReceivesEveryLevelInOrder)
{
    LogCapture log;
    // Held by pointer so that the test can destroy the monitor while the readers live on.
    auto monitor = std::make_unique<MemoryPressureMonitor>(config());
    // Readers may subscribe before the monitor starts.
    std::vector<AsyncChannel<MemoryPressureLevel>> readers = {monitor->events(), monitor->events(), monitor->events()};
    EXPECT_FALSE(monitor->isRunning());

    setFigures(psi(15, 0), meminfo(8'000'000));
    monitor->start();
    // Starting twice must change nothing; the single "started" line in the log below confirms it.
    monitor->start();
    EXPECT_TRUE(monitor->isRunning());
    // Each call of events() gave a channel of its own, so no reader takes a level away from
    // another.
    for (auto &reader : readers)
        EXPECT_EQ(runTask(reader.next(), 5s), MemoryPressureLevel::warning);

    // Calm, then critical: the calm is not reported, the rise is.
    setFigures(psi(0, 0), meminfo(8'000'000));
    // Gives the monitor time to see the calm. Without it the figures could go from warning
    // straight to critical, and the calm would go untested.
    pause(100ms);
    setFigures(psi(0, 0), meminfo(100'000));
    for (auto &reader : readers)
        EXPECT_EQ(runTask(reader.next(), 5s), MemoryPressureLevel::critical);
    // Nothing is left over: the calm was not queued, nor was a level repeated on later polls.
    for (auto &reader : readers)
        EXPECT_EQ(reader.bufferedCount(), 0u);

    EXPECT_EQ(log.linesContaining(QStringLiteral("Memory pressure monitor started")).size(), 1);
    EXPECT_EQ(log.linesContaining(QStringLiteral("Memory pressure: warning")).size(), 1);
    EXPECT_EQ(log.linesContaining(QStringLiteral("Memory pressure: critical")).size(), 1);

    // Releasing the monitor ends every reader.
    monitor.reset();
    // An empty value marks the end of a channel, which lets a waiting reader finish instead of
    // hanging.
    for (auto &reader : readers)
        EXPECT_EQ(runTask(reader.next(), 5s), std::nullopt);
}

TEST_F(MemoryPressureMonitorTest, StopKeepsReadersWaitingAndARestartFeedsThem)
{
    LogCapture log;
    MemoryPressureMonitor monitor(config());
    auto reader = monitor.events();
    monitor.stop(); // not running: nothing happens
    EXPECT_FALSE(log.contains(QStringLiteral("stopped")));

    monitor.start();
    monitor.stop();
    EXPECT_EQ(log.linesContaining(QStringLiteral("Memory pressure monitor stopped")).size(), 1);
    // Stopping leaves the channels open, unlike destroying the monitor. The reader made before the
    // first start is therefore still served after the second.
    EXPECT_FALSE(reader.isFinished());

    setFigures(psi(0, 20), meminfo(8'000'000));
    monitor.start();
    EXPECT_EQ(runTask(reader.next(), 5s), MemoryPressureLevel::critical);
}

TEST_F(MemoryPressureMonitorTest, MissingOrBrokenFilesReportNothing)
{
    MemoryPressureSource::Config c = config();
    c.psiPath = tmp.filePath(QStringLiteral("no-such-file"));
    tmp.writeFile(QStringLiteral("meminfo"), "\xff\xfe not meminfo at all");
    MemoryPressureMonitor monitor(c);
    auto reader = monitor.events();
    monitor.start();
    // Long enough for about seven polls, so an empty buffer means that readings were made and gave
    // nothing to report.
    pause(150ms);
    EXPECT_EQ(reader.bufferedCount(), 0u);
    EXPECT_TRUE(monitor.isRunning());
}

namespace {

std::shared_ptr<ChatMessage> message(const QString &content)
{
    return ChatMessage::make(QUuid::createUuid(), ChatRole::user, content);
}

// Both ends are included: numbered(2, 21) has 20 entries.
QStringList numbered(int from, int to)
{
    QStringList list;
    for (int i = from; i <= to; ++i)
        list.append(QString::number(i));
    return list;
}

// The contents count up from 1, so what is left after a trim shows which messages were dropped. A
// second call for the same transcript starts at 1 again.
void fill(ChatHistoryEvictor &evictor, const QUuid &transcript, int count)
{
    for (int i = 1; i <= count; ++i)
        evictor.append(transcript, message(QString::number(i)));
}

} // namespace

TEST(ChatHistoryEvictorTest, WarningKeepsTheNewestTwentyPerTranscript)
{
    auto evictor = ChatHistoryEvictor::create();
    const QUuid twenty = QUuid::createUuid(), twentyOne = QUuid::createUuid(), fifty = QUuid::createUuid();
    fill(*evictor, twenty, 20);
    fill(*evictor, twentyOne, 21);
    fill(*evictor, fifty, 50);
    EXPECT_EQ(evictor->messageCount(fifty), 50); // appending never trims

    LogCapture log;
    // The limit applies to each transcript by itself: 0 of 20, 1 of 21 and 30 of 50 are dropped,
    // 31 in all.
    EXPECT_EQ(evictor->trim(), 31);
    EXPECT_EQ(evictor->messages(twenty), numbered(1, 20));
    EXPECT_EQ(evictor->messages(twentyOne), numbered(2, 21));
    EXPECT_EQ(evictor->messages(fifty), numbered(31, 50));
    EXPECT_EQ(log.linesContaining(QStringLiteral("Chat history evictor: dropped 31 messages")).size(), 1);

    log.clear();
    // With nothing left to drop, trimming returns 0 and stays silent. Asking about an unknown
    // transcript is harmless too.
    EXPECT_EQ(evictor->trim(), 0);
    EXPECT_TRUE(log.lines().isEmpty());
    EXPECT_EQ(evictor->messageCount(QUuid::createUuid()), 0);
    EXPECT_TRUE(evictor->messages(QUuid::createUuid()).isEmpty());
}

TEST(ChatHistoryEvictorTest, ClearAllEmptiesTheCache)
{
    auto evictor = ChatHistoryEvictor::create();
    LogCapture log;
    EXPECT_EQ(evictor->clearAll(), 0);
    EXPECT_TRUE(log.lines().isEmpty());

    fill(*evictor, QUuid::createUuid(), 3);
    fill(*evictor, QUuid::createUuid(), 4);
    // The result is the sum over both transcripts, 3 + 4.
    EXPECT_EQ(evictor->clearAll(), 7);
    EXPECT_EQ(evictor->totalMessageCount(), 0);
    EXPECT_TRUE(log.contains(QStringLiteral("Chat history evictor: cleared all (7 messages)")));
}

TEST_F(MemoryPressureMonitorTest, EvictorFollowsTheMonitorAndStopsWhenReleased)
{
    MemoryPressureMonitor monitor(config());
    auto evictor = ChatHistoryEvictor::create();
    const QUuid transcript = QUuid::createUuid();
    fill(*evictor, transcript, 30);
    evictor->observe(monitor.events()); // the handle may be dropped
    auto witness = monitor.events();    // tells the test when a level went out

    setFigures(psi(15, 0), meminfo(8'000'000));
    monitor.start();
    EXPECT_EQ(runTask(witness.next(), 5s), MemoryPressureLevel::warning);
    // The witness and the evictor read separate channels, so the witness having its level does not
    // prove that the evictor has acted yet.
    pause(50ms);
    EXPECT_EQ(evictor->messages(transcript), numbered(11, 30));

    // "some" stays at 15 and only "full" rises. The critical level empties the cache, where the
    // warning kept the newest 20.
    setFigures(psi(15, 30), meminfo(8'000'000));
    EXPECT_EQ(runTask(witness.next(), 5s), MemoryPressureLevel::critical);
    pause(50ms);
    EXPECT_EQ(evictor->totalMessageCount(), 0);

    // The observation does not keep the evictor alive.
    std::weak_ptr<ChatHistoryEvictor> weak = evictor;
    evictor.reset();
    // The test held the only owning pointer, so the evictor must be gone although its observation
    // was still waiting for levels.
    EXPECT_TRUE(weak.expired());
}

TEST(ChatHistoryEvictorTest, ObservationActsOnEachLevelAndCanBeCancelled)
{
    auto evictor = ChatHistoryEvictor::create();
    const QUuid transcript = QUuid::createUuid();
    fill(*evictor, transcript, 25);
    // A bare channel instead of a monitor lets the test send any level at will, including normal,
    // which the monitor test above expects not to be reported.
    AsyncChannel<MemoryPressureLevel> levels;
    auto observation = evictor->observe(levels);

    const auto settle = [] { pause(30ms); };
    levels.send(MemoryPressureLevel::warning);
    settle();
    EXPECT_EQ(evictor->messageCount(transcript), 20);
    fill(*evictor, transcript, 5);
    levels.send(MemoryPressureLevel::normal);
    settle();
    // 20 kept plus 5 new ones make 25. That is over the limit, yet a normal level trims nothing.
    EXPECT_EQ(evictor->messageCount(transcript), 25);
    levels.send(MemoryPressureLevel::critical);
    settle();
    EXPECT_EQ(evictor->totalMessageCount(), 0);

    observation.cancel();
    settle();
    fill(*evictor, transcript, 25);
    levels.send(MemoryPressureLevel::warning);
    settle();
    // A live observation would have cut these to 20, so the cancelled one no longer acts on the
    // level.
    EXPECT_EQ(evictor->messageCount(transcript), 25);
}

TEST(MemoryPressureKernelTest, WatchesTheKernelsOwnFiles)
{
    // Whether a stall trigger can be registered depends on the kernel and the
    // user; either way the monitor runs and stops cleanly.
    if (!QFile::exists(QStringLiteral("/proc/pressure/memory")))
        GTEST_SKIP() << "this kernel has no pressure-stall information";
    MemoryPressureSource source({});
    source.start();
    EXPECT_TRUE(source.isRunning());
    // Recorded in the test results and not checked, since both outcomes are valid.
    RecordProperty("kernelTrigger", source.hasKernelTrigger() ? "registered" : "polling only");
    pause(50ms);
    source.stop();
    EXPECT_FALSE(source.isRunning());
    EXPECT_FALSE(source.hasKernelTrigger());

    MemoryPressureMonitor monitor;
    auto reader = monitor.events();
    monitor.start();
    pause(50ms);
    monitor.stop();
    // The number of levels received is not checked: the figures are those of the real machine,
    // which may be under pressure while the test runs.
    EXPECT_FALSE(reader.isFinished());
}
