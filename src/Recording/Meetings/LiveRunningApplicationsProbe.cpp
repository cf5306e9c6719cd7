/*
 * Finds which applications of the meeting table run now by walking the process table, and keeps
 * what it read for the next scan. A process whose identity still matches its kept entry is not
 * read again; another is read and mapped to a bundle id. The entries sit in one shared Known, so
 * the copy that isRunning() sends to a worker fills the same store that later scans use.
 */
#include "Recording/Meetings/LiveRunningApplicationsProbe.h"

#include "Platform/Worker.h"
#include "Recording/Meetings/MeetingProcessDetector.h"

#include <QHash>

#include <mutex>

namespace Corvane {

namespace {

// With both variables set, DISPLAY wins. With neither, the result is empty, which turns off the
// display filter in runningBundleIDs().
QString displayOfThisProgram()
{
    const QString x11 = qEnvironmentVariable("DISPLAY");
    return x11.isEmpty() ? qEnvironmentVariable("WAYLAND_DISPLAY") : x11;
}

} // namespace

// The processes of the last scan, by id, with what they were read as.
class LiveRunningApplicationsProbe::Known
{
public:
    struct Entry
    {
        ProcessIdentity identity;
        QString display;
        // None for a process outside the table. The entry is kept all the same, so that such a
        // process is not read again at the next scan.
        std::optional<QString> bundleID;
    };

    std::mutex mutex;
    QHash<std::int64_t, Entry> entries;
};

LiveRunningApplicationsProbe::LiveRunningApplicationsProbe(ProcessTable processes, std::optional<QString> ownDisplay)
    : m_processes(std::move(processes))
    , m_ownDisplay(ownDisplay.value_or(displayOfThisProgram()))
    , m_known(std::make_shared<Known>())
{
}

QSet<QString> LiveRunningApplicationsProbe::runningBundleIDs() const
{
    // One scan at a time: a second waits and then finds the first's reads.
    const std::lock_guard lock(m_known->mutex);
    QHash<std::int64_t, Known::Entry> now;
    QSet<QString> running;
    for (const ListedProcess &listed : m_processes.listing()) {
        const std::int64_t pid = listed.processId;
        // The iterator stays valid through the loop body because the kept entries are replaced
        // only after the loop.
        const auto known = m_known->entries.constFind(pid);
        std::optional<ProcessIdentity> identity = m_processes.currentIdentity(
            listed, known != m_known->entries.cend() ? &known->identity : nullptr);
        if (!identity)
            continue;
        Known::Entry entry;
        // The id alone does not prove it is the same process, since the system gives ids out
        // again; the identity must match too.
        if (known != m_known->entries.cend() && known->identity == *identity) {
            entry = *known;
        } else {
            // The process may have ended since the listing; it is then neither reported nor kept.
            const std::optional<RunningProcess> process = m_processes.process(pid);
            if (!process)
                continue;
            entry = {std::move(*identity), process->display, MeetingProcessDetector::bundleIDFor(*process)};
        }
        // With own display ":0", a process on ":1" is left out, while one on ":0" or with no known
        // display counts.
        if (entry.bundleID && (m_ownDisplay.isEmpty() || entry.display.isEmpty() || entry.display == m_ownDisplay))
            running.insert(*entry.bundleID);
        now.insert(pid, std::move(entry));
    }
    // Processes that ended are forgotten.
    m_known->entries = std::move(now);
    return running;
}

QCoro::Task<bool> LiveRunningApplicationsProbe::isRunning(const QString &bundleID)
{
    // The worker gets a copy of the probe, so it does not depend on this object's lifetime.
    // bundleID is a reference read after the wait, so the caller's string must live until the task
    // ends.
    auto scanning = runOnWorker([probe = *this] { return probe.runningBundleIDs(); });
    const QSet<QString> running = co_await std::move(scanning);
    co_return running.contains(bundleID);
}

} // namespace Corvane
