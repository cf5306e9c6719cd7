/*
 * Collects timings in pairs and reduces them to median, minimum and maximum for the measured path,
 * the anchor and their ratio. add() keeps two vectors in step, so one index names one round;
 * report() relies on that to form the ratios, then writes the same spreads to the benchmark's
 * counters and to standard output.
 */
#include "PairedRuns.h"

#include <QFile>
#include <QTextStream>

#include <algorithm>

namespace Corvane::Bench {

// Sorts its own copy: the caller's order must survive, as it ties each measured value to its
// anchor. Empty input gives all zeros with n 0. An even count averages the middle two: 4, 1, 3, 2
// gives 2.5.
Spread spreadOf(std::vector<double> values)
{
    Spread spread;
    if (values.empty())
        return spread;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    spread.median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    spread.min = values.front();
    spread.max = values.back();
    spread.n = int(n);
    return spread;
}

PairedRuns::PairedRuns(QString measured, QString anchor, QString unit)
    : m_measuredName(std::move(measured))
    , m_anchorName(std::move(anchor))
    , m_unit(std::move(unit))
{
}

void PairedRuns::add(double measured, double anchor)
{
    m_measured.push_back(measured);
    m_anchor.push_back(anchor);
}

namespace {

void put(benchmark::State &state, const std::string &prefix, const Spread &spread)
{
    state.counters[prefix + "median"] = spread.median;
    state.counters[prefix + "min"] = spread.min;
    state.counters[prefix + "max"] = spread.max;
}

QString line(const QString &name, const Spread &spread, const QString &unit, int precision)
{
    return QStringLiteral("%1 median %2%3 (%4–%5), n %6")
        .arg(name.leftJustified(10), QString::number(spread.median, 'f', precision), unit,
             QString::number(spread.min, 'f', precision), QString::number(spread.max, 'f', precision))
        .arg(spread.n);
}

} // namespace

void PairedRuns::report(benchmark::State &state, const std::string &prefix) const
{
    // Ratios are taken per round and then summarised, so load that slows both halves of a round
    // largely cancels out. Measured 10, 20, 90 over anchors 10, 5, 30 gives 1, 4, 3 and a median
    // of 3, not 20 / 10 = 2.
    std::vector<double> ratios;
    for (size_t i = 0; i < m_measured.size(); ++i) {
        // A round without a positive anchor has no ratio, so the ratio line's n can be below the
        // other two.
        if (m_anchor[i] > 0)
            ratios.push_back(m_measured[i] / m_anchor[i]);
    }
    const Spread measured = spreadOf(m_measured);
    const Spread anchor = spreadOf(m_anchor);
    const Spread ratio = spreadOf(ratios);
    put(state, prefix, measured);
    put(state, prefix + "anchor_", anchor);
    put(state, prefix + "ratio_", ratio);
    state.counters[prefix + "n"] = measured.n;
    const QString unit = m_unit.isEmpty() ? QString() : QLatin1Char(' ') + m_unit;
    QTextStream out(stdout);
    out << line(m_measuredName, measured, unit, 1) << '\n'
        << line(m_anchorName, anchor, unit, 1) << '\n'
        << line(QStringLiteral("ratio"), ratio, QString(), 2) << "  (pair by pair)\n"
        << "load averages " << loadAverages() << '\n';
    out.flush();
}

QString loadAverages()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("unknown");
    const QList<QByteArray> fields = file.readAll().split(' ');
    return fields.size() >= 3 ? QString::fromLatin1(fields[0] + ' ' + fields[1] + ' ' + fields[2])
                              : QStringLiteral("unknown");
}

} // namespace Corvane::Bench
