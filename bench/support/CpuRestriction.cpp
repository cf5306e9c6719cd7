/*
 * Picks the least busy of the CPUs the calling thread may use and holds the process's threads to
 * them while an object lives. The constructor saves the allowed set, reads the busy ticks twice,
 * ranks the CPUs by the difference and applies the mask. The destructor puts the saved set back,
 * but only if the mask took hold.
 */
#include "CpuRestriction.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QThread>

#include <sched.h>
#include <sys/types.h>

#include <algorithm>
#include <map>

namespace Corvane::Bench {

namespace {

// Busy time (everything but idle and I/O wait, in clock ticks) of every CPU.
std::map<int, long long> busyTicks()
{
    std::map<int, long long> busy;
    QFile file(QStringLiteral("/proc/stat"));
    if (!file.open(QIODevice::ReadOnly))
        return busy;
    for (const QByteArray &line : file.readAll().split('\n')) {
        // The "cpu " line sums the whole machine; its empty number would convert to 0 and pass for
        // CPU 0.
        if (!line.startsWith("cpu") || line.size() < 4 || line[3] == ' ')
            continue;
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 6)
            continue;
        long long total = 0;
        // Stops at the eighth value because the guest times after it are already counted in the
        // user and nice times. "cpu3 10 0 5 80 5 0 0 0" totals 100, less 80 idle and 5 waiting: 15
        // busy.
        for (qsizetype i = 1; i < fields.size() && i <= 8; ++i)
            total += fields[i].toLongLong();
        busy[fields[0].mid(3).toInt()] = total - fields[4].toLongLong() - fields[5].toLongLong();
    }
    return busy;
}

cpu_set_t setOf(const std::vector<int> &cpus)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int cpu : cpus)
        CPU_SET(cpu, &set);
    return set;
}

// Every thread of the process: sched_setaffinity() moves one thread only.
bool restrictProcess(const std::vector<int> &cpus)
{
    const cpu_set_t set = setOf(cpus);
    bool ok = sched_setaffinity(0, sizeof set, &set) == 0;
    const QStringList threads = QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // The call stands before `ok`, so one refusal does not keep the remaining threads from being
    // tried.
    for (const QString &thread : threads)
        ok = sched_setaffinity(pid_t(thread.toInt()), sizeof set, &set) == 0 && ok;
    return ok;
}

} // namespace

std::vector<int> CpuRestriction::allowed()
{
    std::vector<int> cpus;
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        return cpus;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &set))
            cpus.push_back(cpu);
    return cpus;
}

CpuRestriction::CpuRestriction(int count)
    : m_before(allowed())
{
    if (count <= 0 || std::size_t(count) > m_before.size())
        return;
    const auto first = busyTicks();
    QThread::msleep(500);
    const auto second = busyTicks();
    std::vector<std::pair<long long, int>> byLoad;
    for (int cpu : m_before) {
        const auto a = first.find(cpu);
        const auto b = second.find(cpu);
        byLoad.emplace_back(a != first.end() && b != second.end() ? b->second - a->second : 0, cpu);
    }
    // Stable, so equal loads keep ascending CPU order; if /proc/stat can't be read, all loads are
    // 0 and the lowest numbers win.
    std::stable_sort(byLoad.begin(), byLoad.end(), [](const auto &x, const auto &y) { return x.first < y.first; });
    for (int i = 0; i < count; ++i)
        m_cpus.push_back(byLoad[std::size_t(i)].second);
    // describe() finds runs by comparing neighbours, which needs ascending order.
    std::sort(m_cpus.begin(), m_cpus.end());
    m_ok = restrictProcess(m_cpus);
    if (!m_ok) {
        // Some threads may have moved before the failure, so the saved set goes back to them all.
        restrictProcess(m_before);
        m_cpus.clear();
    }
}

CpuRestriction::~CpuRestriction()
{
    if (m_ok)
        restrictProcess(m_before);
}

QString CpuRestriction::describe() const
{
    QStringList parts;
    for (std::size_t i = 0; i < m_cpus.size();) {
        std::size_t j = i;
        while (j + 1 < m_cpus.size() && m_cpus[j + 1] == m_cpus[j] + 1)
            ++j;
        // A run needs three CPUs to become a range: 3, 5, 6 stays "3,5,6", while 7 to 12 becomes
        // "7-12".
        if (j > i + 1)
            parts << QStringLiteral("%1-%2").arg(m_cpus[i]).arg(m_cpus[j]);
        else
            for (std::size_t k = i; k <= j; ++k)
                parts << QString::number(m_cpus[k]);
        i = j + 1;
    }
    return parts.join(QLatin1Char(','));
}

} // namespace Corvane::Bench
