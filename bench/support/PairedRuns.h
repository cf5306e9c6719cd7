#pragma once

// Figures of a measured path beside its anchor, taken in turn (A B A B …) in
// one run so that both see the same load on a shared machine. Reported as
// Google Benchmark counters and as one plain line each:
//
//   corvane   median 812.0 ms (760.1–903.4), n 5
//   anchor    median 301.2 ms (290.0–355.9), n 5
//   ratio     median 2.70 (2.41–2.93), n 5       (pair by pair)

#include <QString>

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace Corvane::Bench {

struct Spread
{
    double median = 0;
    double min = 0;
    double max = 0;
    int n = 0;
};

Spread spreadOf(std::vector<double> values);

class PairedRuns
{
public:
    PairedRuns(QString measured, QString anchor, QString unit);

    void add(double measured, double anchor);
    int count() const { return int(m_measured.size()); }

    // Counters median, min, max for the measured path, anchor_… and
    // ratio_… (each after `prefix`, for a second set in one benchmark), and
    // the lines above on standard output.
    void report(benchmark::State &state, const std::string &prefix = {}) const;

private:
    QString m_measuredName;
    QString m_anchorName;
    QString m_unit;
    std::vector<double> m_measured;
    std::vector<double> m_anchor;
};

// The machine's load averages as `uptime` prints them ("12.1 12.5 7.2"), for
// the line beside every figure.
QString loadAverages();

} // namespace Corvane::Bench
