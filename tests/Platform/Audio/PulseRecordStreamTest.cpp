/*
 * Records from a PulseAudio server's "out.monitor" source while a player feeds a generated tone
 * into the sink "out", and checks what PulseRecordStream delivers and how PulseContext describes
 * the server. In the recording tests the stream's callbacks add to shared records under a mutex or
 * in atomics, and the test thread polls these with waitUntil(), so a test goes on as soon as its
 * condition holds. Callbacks capture locals by reference, which is why those locals are declared
 * before the stream. One test holds the main loop's lock itself to force an order between two
 * threads.
 */
#include "Platform/Audio/PulseContext.h"
#include "Platform/Audio/PulseRecordStream.h"
#include "support/PulseFixture.h"
#include "support/RunTask.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include <sys/syscall.h>
#include <unistd.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

// Has sox synthesise a 440 Hz mono sine with a peak of 0.5, so that samples of the tone stand well
// clear of silence. A non-zero exit gives an empty path, which callers must check before they play
// it. The file lives in dir, so dir has to outlive the player.
QString makeTone(const QTemporaryDir &dir, double seconds)
{
    const QString path = dir.filePath(QStringLiteral("tone.wav"));
    QProcess sox;
    sox.start(QStringLiteral("sox"),
              {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"), QStringLiteral("-c"),
               QStringLiteral("1"), path, QStringLiteral("synth"), QString::number(seconds), QStringLiteral("sine"),
               QStringLiteral("440"), QStringLiteral("vol"), QStringLiteral("0.5")});
    sox.waitForFinished(10000);
    return sox.exitCode() == 0 ? path : QString();
}

// Filled by the stream's callbacks while the test thread reads it: samples only under the mutex,
// failures without it because it is atomic.
struct Collected
{
    std::mutex mutex;
    std::vector<float> samples;
    std::atomic<int> failures{0};
};

// The scheduler's state letter of one of this process's threads: 'S' while
// it sleeps (on a lock, say), 'R' while it runs.
char threadState(pid_t thread)
{
    QFile stat(QStringLiteral("/proc/self/task/%1/stat").arg(thread));
    if (!stat.open(QIODevice::ReadOnly))
        return '?';
    const QByteArray text = stat.readAll();
    // The thread's name stands in parentheses before the state and may itself hold spaces or
    // parentheses, so the search is for the last one. In "12 (a) b) S 1" that is the one after b,
    // and two characters on comes the S.
    const qsizetype close = text.lastIndexOf(')');
    return close >= 0 && close + 2 < text.size() ? text[close + 2] : '?';
}

double rms(const std::vector<float> &samples)
{
    double sum = 0;
    for (float s : samples)
        sum += double(s) * s;
    // An empty recording counts as silence, which also avoids dividing by zero.
    return samples.empty() ? 0 : std::sqrt(sum / double(samples.size()));
}

} // namespace

TEST(PulseRecordStream, RecordsOneSecondFromTheNullSinkMonitor)
{
    CORVANE_REQUIRE_PULSE(pulse);
    QTemporaryDir dir;
    const QString tone = makeTone(dir, 1.5);
    ASSERT_FALSE(tone.isEmpty());

    auto context = std::make_shared<PulseContext>();
    ASSERT_TRUE(context->connectToServer()) << context->errorString().toStdString();
    Collected collected;
    // Declared after collected and so destroyed before it, also when an assertion leaves the test
    // early.
    PulseRecordStream stream(context);
    ASSERT_TRUE(stream.start(
        QStringLiteral("out.monitor"),
        [&](const float *s, size_t n, std::chrono::microseconds) {
            std::lock_guard lock(collected.mutex);
            collected.samples.insert(collected.samples.end(), s, s + n);
        },
        [&](const QString &) { ++collected.failures; }))
        << stream.errorString().toStdString();
    EXPECT_EQ(stream.deviceName(), QStringLiteral("out.monitor"));

    auto player = pulse->play(tone, QStringLiteral("out"));
    // The tone has come through once a second of it has arrived (the
    // monitor delivers silence until the player starts).
    const auto toneSamples = [&] {
        std::lock_guard lock(collected.mutex);
        return std::count_if(collected.samples.begin(), collected.samples.end(),
                             [](float s) { return std::abs(s) > 0.05f; });
    };
    // A sine with a peak of 0.5 is beyond 0.05 for about 94% of its samples, so 40000 loud ones
    // take some 42700 samples of tone, which the 1.5 seconds leave room for.
    EXPECT_TRUE(waitUntil([&] { return toneSamples() > 40000; }, 30s)) << "the tone never reached the monitor";
    stream.stop();
    // The lambda gives the lock back once the size is read. Were it held while waiting for the
    // player, a late callback would block instead of adding the samples this test looks for.
    const std::size_t stoppedAt = [&] {
        std::lock_guard lock(collected.mutex);
        return collected.samples.size();
    }();
    player->waitForFinished(5000);

    // From here on toneSamples() must not be called: it takes the same mutex, which is not
    // recursive.
    std::lock_guard lock(collected.mutex);
    EXPECT_EQ(collected.samples.size(), stoppedAt) << "no sample arrives after stop()";
    // Silence before the tone lowers the figure, hence the low bound: the tone alone has an RMS of
    // about 0.35, and one second of it in thirty still gives about 0.065.
    EXPECT_GT(rms(collected.samples), 0.05) << "the tone played into the sink reaches its monitor";
    EXPECT_EQ(collected.failures.load(), 0);
}

// A block duration asked for before the start or of a stream that runs
// keeps the audio coming, and no block is ever longer than asked. (How long
// the blocks really are is the server's: it hands over what the device has
// posted, so a source another program reads in short blocks stays short.)
TEST(PulseRecordStream, ABlockDurationAskedBeforeOrWhileItRunsKeepsTheAudioComing)
{
    CORVANE_REQUIRE_PULSE(pulse);
    QTemporaryDir dir;
    const QString tone = makeTone(dir, 60);
    ASSERT_FALSE(tone.isEmpty());
    auto player = pulse->play(tone, QStringLiteral("out"));
    auto context = std::make_shared<PulseContext>();
    ASSERT_TRUE(context->connectToServer()) << context->errorString().toStdString();
    constexpr auto kLonger = std::chrono::milliseconds(250);
    constexpr size_t kSecond = size_t(PulseRecordStream::kSampleRate);

    struct Blocks
    {
        std::mutex mutex;
        size_t longest = 0;
        size_t toneSamples = 0;
    };
    Blocks blocks;
    const auto onSamples = [&](const float *s, size_t n, std::chrono::microseconds) {
        std::lock_guard lock(blocks.mutex);
        blocks.longest = std::max(blocks.longest, n);
        blocks.toneSamples += size_t(std::count_if(s, s + n, [](float v) { return std::abs(v) > 0.05f; }));
    };
    const auto toneHeard = [&] {
        std::lock_guard lock(blocks.mutex);
        return blocks.toneSamples;
    };

    for (const bool beforeStart : {true, false}) {
        SCOPED_TRACE(beforeStart ? "asked before the start" : "asked of a running stream");
        {
            std::lock_guard lock(blocks.mutex);
            // Both passes share blocks, so each starts from zero; the previous pass has stopped
            // its stream by now.
            blocks.longest = blocks.toneSamples = 0;
        }
        std::atomic<int> failures{0};
        PulseRecordStream stream(context);
        if (beforeStart)
            stream.setBlockDuration(kLonger);
        ASSERT_TRUE(stream.start(QStringLiteral("out.monitor"), onSamples, [&](const QString &) { ++failures; }))
            << stream.errorString().toStdString();
        if (!beforeStart) {
            // Waits for half a second's worth of loud samples, so that the new duration reaches a
            // stream that is already delivering.
            ASSERT_TRUE(waitUntil([&] { return toneHeard() > kSecond / 2; }, 30s)) << "the tone never came";
            stream.setBlockDuration(kLonger);
        }
        // Only tone that arrives after this point counts, so audio heard before the request cannot
        // hide a stream that fell silent because of it.
        const size_t heard = toneHeard();
        EXPECT_TRUE(waitUntil([&] { return toneHeard() > heard + kSecond; }, 30s)) << "the audio goes on";
        EXPECT_TRUE(stream.isActive());
        stream.stop();
        EXPECT_EQ(failures.load(), 0);
        std::lock_guard lock(blocks.mutex);
        // kLonger is a quarter of a second, hence kSecond / 4; change the two together. In the
        // second pass the bound also covers the blocks that came before the request.
        EXPECT_LE(blocks.longest, kSecond / 4) << "no block is longer than asked";
    }
    player->kill();
    player->waitForFinished(5000);
}

TEST(PulseRecordStream, UnknownSourceIsRefusedWithAReason)
{
    CORVANE_REQUIRE_PULSE(pulse);
    // connectToServer() is not called here, and the reason must name the source, so one that
    // speaks only of the connection would not pass.
    auto context = std::make_shared<PulseContext>();
    PulseRecordStream stream(context);
    EXPECT_FALSE(stream.start(
        QStringLiteral("no-such-source"), [](const float *, size_t, std::chrono::microseconds) {}, [](const QString &) {}));
    EXPECT_TRUE(stream.errorString().contains(QStringLiteral("no-such-source")));
    EXPECT_FALSE(stream.isActive());
}

TEST(PulseRecordStream, RemovedDeviceReportsAFailure)
{
    CORVANE_REQUIRE_PULSE(pulse);
    const auto mic = pulse->addMicrophone(QStringLiteral("mic"));
    ASSERT_TRUE(mic);
    auto context = std::make_shared<PulseContext>();
    std::atomic<int> failures{0};
    PulseRecordStream stream(context);
    ASSERT_TRUE(stream.start(
        mic->sourceName, [](const float *, size_t, std::chrono::microseconds) {}, [&](const QString &) { ++failures; },
        /*followMoves=*/false));
    const auto modules = pulse->pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("modules")});
    ASSERT_TRUE(modules);
    // Each line is tab-separated with the module's index first: "23", tab, "module-remap-source"
    // unloads module 23. Every remapped source goes, the stream's own among them.
    for (const QString &line : modules->split(QLatin1Char('\n'))) {
        if (line.contains(QStringLiteral("module-remap-source")))
            pulse->unloadModule(line.section(QLatin1Char('\t'), 0, 0).toUInt());
    }
    EXPECT_TRUE(waitUntil([&] { return failures > 0; }, 10s));
    EXPECT_EQ(failures.load(), 1);
}

TEST(PulseRecordStream, AStopFromAnotherThreadLeavesACallWaitingForTheLoopNothingToTouch)
{
    // A recorder corks or asks about its stream on a worker while its owner
    // stops it on the main thread. The worker's call is made to wait for the
    // main loop's lock, which this test holds while it stops the stream.
    CORVANE_REQUIRE_PULSE(pulse);
    auto context = std::make_shared<PulseContext>();
    ASSERT_TRUE(context->connectToServer()) << context->errorString().toStdString();
    struct Case
    {
        const char *name;
        std::function<bool(PulseRecordStream &)> call; // true: it found a live stream
    };
    const Case cases[] = {
        {"setCorked", [](PulseRecordStream &s) { return s.setCorked(true); }},
        {"isActive", [](PulseRecordStream &s) { return s.isActive(); }},
        {"deviceName", [](PulseRecordStream &s) { return !s.deviceName().isEmpty(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PulseRecordStream stream(context);
        ASSERT_TRUE(stream.start(
            QStringLiteral("out.monitor"), [](const float *, size_t, std::chrono::microseconds) {}, [](const QString &) {}));
        std::atomic<pid_t> callerThread{0};
        // Starts as true so that the check below passes only if the call really came back with
        // false.
        std::atomic<bool> foundLiveStream{true};
        bool blocked = false;
        // Declared outside the locked block because it can only be joined after the lock is
        // released: the caller is waiting for that very lock.
        std::thread caller;
        {
            const PulseContext::Lock held(context->mainloop());
            caller = std::thread([&] {
                // The kernel's thread id, which is what /proc/self/task is keyed by. It is
                // published just before the call, so a sleep seen afterwards is taken as the wait
                // for the lock.
                callerThread = pid_t(::syscall(SYS_gettid));
                foundLiveStream = c.call(stream);
            });
            // The result is kept and checked after the join. An ASSERT here would return with the
            // thread still joinable, and its destructor would terminate the whole program.
            blocked = waitUntil([&] { return callerThread != 0 && threadState(callerThread) == 'S'; }, 10s);
            stream.stop(); // the same thread may take the lock again
        }
        caller.join();
        EXPECT_TRUE(blocked) << "the call never waited for the lock";
        EXPECT_FALSE(foundLiveStream.load());
        EXPECT_FALSE(stream.isActive());
    }
}

TEST(PulseContext, ListsSourcesSinksAndDefaults)
{
    CORVANE_REQUIRE_PULSE(pulse);
    ASSERT_TRUE(pulse->addMicrophone(QStringLiteral("desk-mic")));
    ASSERT_TRUE(pulse->setDefaultSource(QStringLiteral("desk-mic")));
    PulseContext context;
    const auto info = context.serverInfo();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->defaultSinkName, QStringLiteral("out"));
    EXPECT_EQ(info->defaultSourceName, QStringLiteral("desk-mic"));

    const auto sources = context.sources();
    ASSERT_TRUE(sources);
    auto find = [&](const QString &name) {
        return std::find_if(sources->begin(), sources->end(), [&](const PulseSource &s) { return s.name == name; });
    };
    // ASSERT, since the lines after it dereference the iterator.
    ASSERT_NE(find(QStringLiteral("desk-mic")), sources->end());
    EXPECT_FALSE(find(QStringLiteral("desk-mic"))->isMonitor);
    EXPECT_EQ(find(QStringLiteral("desk-mic"))->description, QStringLiteral("desk-mic"));
    ASSERT_NE(find(QStringLiteral("out.monitor")), sources->end());
    EXPECT_TRUE(find(QStringLiteral("out.monitor"))->isMonitor);
    EXPECT_EQ(find(QStringLiteral("out.monitor"))->monitorOfSinkName, QStringLiteral("out"));

    const auto sinks = context.sinks();
    ASSERT_TRUE(sinks);
    EXPECT_TRUE(std::any_of(sinks->begin(), sinks->end(), [](const PulseSink &s) {
        return s.name == QStringLiteral("out") && s.monitorSourceName == QStringLiteral("out.monitor");
    }));
}

TEST(PulseContext, NoServerGivesAClearError)
{
    const QByteArray saved = qgetenv("PULSE_SERVER");
    qputenv("PULSE_SERVER", "unix:/nonexistent/corvane-test/native");
    PulseContext context;
    EXPECT_FALSE(context.connectToServer(std::chrono::milliseconds(500)));
    EXPECT_FALSE(context.errorString().isEmpty());
    // No server must give no value, which callers can tell from a server without sources.
    EXPECT_FALSE(context.sources().has_value());
    // The checks above are EXPECTs, so a failed one still reaches this line and later tests do not
    // inherit the dead address.
    qputenv("PULSE_SERVER", saved);
}
