#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

namespace Corvane {

// One look at the kernel's memory figures: the pressure-stall averages over
// the last ten seconds (percent of time some / all tasks waited for memory)
// and the available and total memory. A figure the files do not give is
// absent.
struct MemoryPressureReading
{
    std::optional<double> someAvg10;
    std::optional<double> fullAvg10;
    std::optional<std::int64_t> memAvailableKiB;
    std::optional<std::int64_t> memTotalKiB;

    enum class Severity { none, warning, critical };

    // When a reading counts as pressure. Either source of evidence is enough:
    // stalls (PSI) or too little memory left (MemAvailable / MemTotal).
    struct Thresholds
    {
        double warningSomeAvg10 = 10.0;
        double criticalSomeAvg10 = 40.0;
        double criticalFullAvg10 = 10.0;
        double warningAvailableRatio = 0.10;
        double criticalAvailableRatio = 0.05;
    };

    Severity severity(const Thresholds &thresholds) const;

    // Parses "/proc/pressure/memory" text ("some avg10=1.00 avg60=… total=…",
    // then a "full …" line) and "/proc/meminfo" text; unreadable parts stay absent.
    static MemoryPressureReading parse(const QByteArray &psi, const QByteArray &meminfo);
    // Reads both files; a missing file leaves its figures absent.
    static MemoryPressureReading read(const QString &psiPath, const QString &meminfoPath);
};

} // namespace Corvane
