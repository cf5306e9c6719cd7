/*
 * Watches one thread from another by posting numbered pings to its event loop and timing the
 * answers. watch() runs on the worker thread and compares each unanswered ping's age and the
 * watched thread's processor time with the thresholds. When one is passed, it gathers the
 * evidence: kernel state from /proc for a block, and a stack that the watched thread records
 * itself in a signal handler. The handler can only use globals, so the capture lives in file-level
 * variables, while the ping and its answer meet in a shared, mutex-guarded state.
 */
#include "Platform/Diagnostics/GuiStallWatchdog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QObject>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <pthread.h>
#include <signal.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

namespace Corvane {

using namespace std::chrono_literals;

namespace {

// Pause after an answered ping before the next one is sent.
constexpr auto pingInterval = 20ms;
// How often an unanswered ping is looked at, and so roughly how late a passed threshold is
// noticed.
constexpr auto pollInterval = 5ms;
constexpr auto stackWait = 500ms;
// Counts the two frames of the signal delivery, which stack() leaves out, so a report shows at
// most 46.
constexpr int maxFrames = 48;

// What the signal handler fills: one capture at a time, asked for by the
// watchdog thread and read by it after `captured` is set.
std::atomic<pid_t> stackTarget{0};
// Set last by the handler: a reader that sees true also sees the frames and the count written
// before it.
std::atomic<bool> captured{false};
void *capturedFrames[maxFrames];
int capturedCount = 0;

// A function because SIGRTMIN is not a compile-time constant in glibc, which settles it at run
// time.
int stackSignal()
{
    return SIGRTMIN + 6;
}

// Runs on the thread that receives the signal. Any thread other than the target leaves the capture
// untouched, as does every thread once the target is back to 0.
void takeStack(int)
{
    if (pid_t(::syscall(SYS_gettid)) != stackTarget.load())
        return;
    capturedCount = ::backtrace(capturedFrames, maxFrames);
    captured.store(true);
}

// Gives an address relative to its module, so that it stays meaningful wherever the module was
// loaded. With a base of 0x1000, the return address 0x1235 becomes +0x234, and the same address as
// a current instruction +0x235.
QString frameText(void *address, bool returnAddress)
{
    Dl_info info{};
    if (::dladdr(address, &info) == 0 || !info.dli_fname)
        return QStringLiteral("0x%1").arg(quintptr(address), 0, 16);
    // A return address points after the call; one back is inside it, which
    // is the line a symboliser should name.
    const quintptr offset = quintptr(address) - quintptr(info.dli_fbase) - (returnAddress ? 1 : 0);
    // The program itself may be named as it was started ("./corvane").
    const QString module = QString::fromLocal8Bit(info.dli_fname);
    // Empty when the file cannot be found under that name; the name as the loader gave it is used
    // then.
    const QString path = QFileInfo(module).canonicalFilePath();
    QString text = QStringLiteral("%1+0x%2").arg(path.isEmpty() ? module : path).arg(offset, 0, 16);
    if (info.dli_sname) {
        int status = 0;
        // Fails for names that are not mangled C++, such as plain C functions, which are then
        // shown as they are. The result is allocated with malloc(), hence the free() below, which
        // accepts null.
        char *demangled = abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status);
        text += QLatin1Char(' ') + QString::fromLocal8Bit(status == 0 && demangled ? demangled : info.dli_sname);
        std::free(demangled);
    }
    return text;
}

// An unreadable file and an empty one both give an empty text. Files under /proc can vanish
// between two reads when their thread ends, so callers take empty as "not known".
QString procText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(file.readAll()).trimmed();
}

// The waits a GUI thread is found in; others are shown by number.
QString systemCallName(long number)
{
    struct Named
    {
        long number;
        const char *name;
    };
    // The guarded entries are calls that some architectures do not have; the numbers differ
    // between architectures too, so only the SYS_ constants are used.
    static constexpr Named names[] = {
        {SYS_read, "read"},
        {SYS_write, "write"},
        {SYS_futex, "futex"},
        {SYS_ppoll, "ppoll"},
        {SYS_pselect6, "pselect6"},
        {SYS_epoll_pwait, "epoll_pwait"},
        {SYS_recvfrom, "recvfrom"},
        {SYS_recvmsg, "recvmsg"},
        {SYS_sendmsg, "sendmsg"},
        {SYS_connect, "connect"},
        {SYS_openat, "openat"},
        {SYS_fsync, "fsync"},
        {SYS_fdatasync, "fdatasync"},
        {SYS_flock, "flock"},
        {SYS_fcntl, "fcntl"},
        {SYS_wait4, "wait4"},
        {SYS_clock_nanosleep, "clock_nanosleep"},
#ifdef SYS_poll
        {SYS_poll, "poll"},
#endif
#ifdef SYS_select
        {SYS_select, "select"},
#endif
#ifdef SYS_nanosleep
        {SYS_nanosleep, "nanosleep"},
#endif
    };
    for (const Named &named : names) {
        if (named.number == number)
            return QString::fromLatin1(named.name);
    }
    return QString::number(number);
}

// "S in futex_wait_queue, system call futex": the thread's state letter
// (R running, S sleeping, D in an uninterruptible wait such as a disk's),
// the kernel function it sleeps in and the call that took it there.
QString kernelStateOf(pid_t thread)
{
    const QString task = QStringLiteral("/proc/self/task/%1/").arg(thread);
    // "tid (name) S …": the name may hold spaces and parentheses of its own.
    const QString stat = procText(task + QStringLiteral("stat"));
    // Searching from the end finds the parenthesis that closes the name: in "812 (a) b) S 1" it is
    // the one after b, and two places on stands the S.
    const qsizetype close = stat.lastIndexOf(QLatin1Char(')'));
    if (close < 0 || close + 2 >= stat.size())
        return {};
    QString text = stat.at(close + 2);
    const QString wchan = procText(task + QStringLiteral("wchan"));
    // "0" means that the kernel names no function to wait in.
    if (!wchan.isEmpty() && wchan != QLatin1String("0"))
        text += QStringLiteral(" in ") + wchan;
    // "202 0x… …" while in a call, "running" or "-1 …" otherwise.
    bool inCall = false;
    const long call = procText(task + QStringLiteral("syscall")).section(QLatin1Char(' '), 0, 0).toLong(&inCall);
    // "running" already fails the conversion to a number; "-1" converts, and is kept out by the
    // comparison.
    if (inCall && call >= 0)
        text += QStringLiteral(", system call ") + systemCallName(call);
    return text;
}

// Leaves out only the given thread, so the watchdog's own thread is listed as well.
QStringList otherThreadsThan(pid_t thread)
{
    QStringList threads;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &entry : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool isNumber = false;
        const pid_t task = pid_t(entry.toInt(&isNumber));
        if (!isNumber || task == thread)
            continue;
        const QString name = procText(tasks.filePath(entry + QStringLiteral("/comm")));
        const QString state = kernelStateOf(task);
        // A thread that ended since the directory was listed has no state left to read and is
        // dropped.
        if (!state.isEmpty())
            threads << QStringLiteral("%1 %2: %3").arg(name).arg(task).arg(state);
    }
    return threads;
}

} // namespace

QString GuiStallWatchdog::Stall::describe() const
{
    QString text;
    // The figure that set off the report comes first: wall-clock time for a block, processor time
    // for a stall.
    if (kind == Kind::blocked) {
        text = QStringLiteral("GUI thread blocked: %1 ms without returning to its event loop, %2 ms of them on the "
                              "processor; %3; where it was:")
                   .arg(waited.count())
                   .arg(busy.count())
                   .arg(kernelState.isEmpty() ? QStringLiteral("its state could not be read")
                                              : QStringLiteral("state ") + kernelState);
    } else {
        text = QStringLiteral("GUI thread stalled: %1 ms on the processor in %2 ms without returning to its "
                              "event loop; where it was:")
                   .arg(busy.count())
                   .arg(waited.count());
    }
    if (frames.isEmpty())
        text += QStringLiteral("\n  (its stack could not be taken)");
    for (qsizetype i = 0; i < frames.size(); ++i)
        text += QStringLiteral("\n  #%1 %2").arg(i).arg(frames[i]);
    if (!otherThreads.isEmpty())
        text += QStringLiteral("\n  the other threads then:\n    ") + otherThreads.join(QStringLiteral("\n    "));
    return text;
}

class GuiStallWatchdog::Private
{
public:
    // Must run on the thread to be watched: its id, its processor clock and the anchor's thread
    // are all taken from the caller. Without a clock no worker is started, and the object then
    // does nothing.
    Private(std::chrono::milliseconds threshold, Report report, std::optional<std::chrono::milliseconds> blockedAfter)
        : threshold(threshold)
        , blockedAfter(blockedAfter)
        , report(std::move(report))
        , target(pid_t(::syscall(SYS_gettid)))
        , state(std::make_shared<Shared>())
    {
        if (::pthread_getcpuclockid(::pthread_self(), &clock) != 0)
            return;
        // backtrace() loads the unwinder on its first call; do that here, not
        // in the signal handler.
        void *warm[2];
        ::backtrace(warm, 2);
        struct sigaction action
        {
        };
        action.sa_handler = takeStack;
        // Lets the kernel resume many interrupted calls by itself; some waits, poll() among them,
        // still return EINTR to the watched thread.
        action.sa_flags = SA_RESTART;
        sigemptyset(&action.sa_mask);
        ::sigaction(stackSignal(), &action, &previous);
        // Set, like the handler, before the worker starts, since the handler ignores a thread that
        // is not the target.
        stackTarget.store(target);
        worker = std::thread([this] { watch(); });
    }

    ~Private()
    {
        if (!worker.joinable())
            return;
        {
            // Changed under the mutex so that the worker cannot check the flag, miss the
            // notification and then go to sleep.
            const std::scoped_lock lock(state->mutex);
            state->stopping = true;
        }
        state->wake.notify_all();
        // Waits for a report in progress to return, so a report must not itself wait for the
        // thread that destroys the watchdog. The old signal handling comes back only afterwards,
        // because until then the worker may still send the signal, whose default action ends the
        // process.
        worker.join();
        stackTarget.store(0);
        ::sigaction(stackSignal(), &previous, nullptr);
    }

    // The part a queued ping still reaches after the watchdog is gone.
    struct Shared
    {
        std::mutex mutex;
        std::condition_variable wake;
        // Number of the latest ping answered; pings count from 1, so 0 means none yet.
        quint64 answered = 0;
        bool stopping = false;
    };

    // Reads the watched thread's clock from the worker. Only differences between two readings are
    // used.
    std::chrono::nanoseconds busyTime() const
    {
        timespec now{};
        ::clock_gettime(clock, &now);
        return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
    }

    // Has the watched thread record its own stack and waits for it; empty when the signal cannot
    // be sent or no answer comes within stackWait. A thread in an uninterruptible wait runs no
    // handler until that wait ends.
    QStringList stack()
    {
        captured.store(false);
        if (::syscall(SYS_tgkill, ::getpid(), target, stackSignal()) != 0)
            return {};
        const auto deadline = std::chrono::steady_clock::now() + stackWait;
        while (!captured.load()) {
            if (std::chrono::steady_clock::now() > deadline)
                return {};
            std::this_thread::sleep_for(1ms);
        }
        // The first frame kept is the interrupted instruction itself; those after it are return
        // addresses, which frameText() moves back by one.
        QStringList frames;
        // Frame 0 is the handler, 1 the kernel's return into it.
        for (int i = 2; i < capturedCount; ++i)
            frames << frameText(capturedFrames[i], i > 2);
        return frames;
    }

    // Has one ping under way at a time. The mutex is held throughout except during the waits and
    // while a report is put together.
    void watch()
    {
        quint64 sequence = 0;
        std::unique_lock lock(state->mutex);
        while (!state->stopping) {
            const quint64 ping = ++sequence;
            const auto sentAt = std::chrono::steady_clock::now();
            const auto busyAt = busyTime();
            // Queued, so it runs in the watched thread's event loop and not here, where the mutex
            // is already held. The lambda holds its own reference to the shared state and touches
            // nothing else of this object.
            QMetaObject::invokeMethod(
                &anchor,
                [shared = state, ping] {
                    {
                        const std::scoped_lock answer(shared->mutex);
                        shared->answered = ping;
                    }
                    shared->wake.notify_all();
                },
                Qt::QueuedConnection);
            // Each kind is reported once per ping, so a long hold can give one stall and one
            // block.
            bool reportedBusy = false;
            bool reportedBlocked = false;
            while (!state->stopping && state->answered < ping) {
                // Gives up the mutex while waiting, which is when the watched thread can record
                // its answer.
                state->wake.wait_for(lock, pollInterval);
                if (state->answered >= ping)
                    continue;
                // Cut to whole milliseconds: with a threshold of 100, a use of 100.9 ms counts as
                // 100 and is not over it, while 101 ms is.
                const auto busy = std::chrono::duration_cast<std::chrono::milliseconds>(busyTime() - busyAt);
                const auto waited = std::chrono::steady_clock::now() - sentAt;
                Stall::Kind kind;
                // When both thresholds are passed in the same round, the stall goes first and the
                // block follows in the next one, if the ping is still unanswered.
                if (!reportedBusy && busy > threshold) {
                    reportedBusy = true;
                    kind = Stall::Kind::busy;
                } else if (!reportedBlocked && blockedAfter && waited > *blockedAfter) {
                    reportedBlocked = true;
                    kind = Stall::Kind::blocked;
                } else {
                    continue;
                }
                // Taking the stack and reporting can last long, and the watched thread needs this
                // mutex to answer its ping.
                lock.unlock();
                Stall stall;
                stall.kind = kind;
                // Read before the signal, which wakes the thread from its wait.
                if (kind == Stall::Kind::blocked) {
                    stall.kernelState = kernelStateOf(target);
                    stall.otherThreads = otherThreadsThan(target);
                }
                stall.frames = stack();
                // Measured again after the stack was taken, so the report can show more than the
                // value that set it off.
                stall.busy = std::chrono::duration_cast<std::chrono::milliseconds>(busyTime() - busyAt);
                stall.waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now()
                                                                                     - sentAt);
                report(stall);
                lock.lock();
            }
            // The condition keeps a notification other than the one for stopping from cutting the
            // pause short.
            state->wake.wait_for(lock, pingInterval, [this] { return state->stopping; });
        }
    }

    std::chrono::milliseconds threshold;
    // Without a value, blocks are not looked for.
    std::optional<std::chrono::milliseconds> blockedAfter;
    Report report;
    // The kernel's thread id, which tgkill() and the paths under /proc/self/task need, not a
    // pthread_t.
    pid_t target;
    clockid_t clock{};
    std::shared_ptr<Shared> state;
    // Lives on the watched thread: the pings are delivered through it.
    QObject anchor;
    struct sigaction previous
    {
    };
    std::thread worker;
};

GuiStallWatchdog::GuiStallWatchdog(std::chrono::milliseconds threshold, Report report,
                                   std::optional<std::chrono::milliseconds> blockedAfter)
    : d(std::make_unique<Private>(threshold, std::move(report), blockedAfter))
{
}

// Defined here because unique_ptr needs the complete Private to delete it.
GuiStallWatchdog::~GuiStallWatchdog() = default;

namespace {

// "250" gives 250 ms; "0", "-5" and "fast" give nullopt, just like a variable that is not set.
std::optional<std::chrono::milliseconds> millisecondsFromEnvironment(const char *name)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    if (!ok || value <= 0)
        return std::nullopt;
    return std::chrono::milliseconds(value);
}

} // namespace

std::optional<std::chrono::milliseconds> GuiStallWatchdog::thresholdFromEnvironment()
{
    return millisecondsFromEnvironment("CORVANE_GUI_STALL_MS");
}

std::optional<std::chrono::milliseconds> GuiStallWatchdog::blockedThresholdFromEnvironment()
{
    return millisecondsFromEnvironment("CORVANE_GUI_BLOCKED_MS");
}

} // namespace Corvane
