#pragma once

// Runs this process, and every program it starts meanwhile, on fewer CPUs
// than the machine has: a figure stated "on 8 cores" is measured on 8 cores
// of a larger machine. Every thread of the process is restricted (new
// threads and child processes inherit it), so a thread pool made earlier is
// held to the same CPUs, and QThread::idealThreadCount() answers the count.
// The CPUs are those of the allowed set that were least busy over a short
// look at /proc/stat; the restriction is lifted when the object goes.

#include <QString>

#include <vector>

namespace Corvane::Bench {

class CpuRestriction
{
public:
    // Restricts to `count` CPUs; ok() is false when fewer are allowed or the
    // kernel refuses (nothing is changed then).
    explicit CpuRestriction(int count);
    ~CpuRestriction();
    CpuRestriction(const CpuRestriction &) = delete;
    CpuRestriction &operator=(const CpuRestriction &) = delete;

    bool ok() const { return m_ok; }
    const std::vector<int> &cpus() const { return m_cpus; }
    // "3,5,7-12", as taskset writes a list.
    QString describe() const;

    // The CPUs the calling thread may run on.
    static std::vector<int> allowed();

private:
    std::vector<int> m_before;
    std::vector<int> m_cpus;
    bool m_ok = false;
};

} // namespace Corvane::Bench
