/*
 * Turns the text of the kernel's pressure-stall and meminfo files into optional figures and grades
 * them against thresholds. read() loads both files and hands the bytes to parse(), which works on
 * text alone; severity() then judges whatever figures were found. A file that cannot be opened
 * becomes empty text, so it ends as absent figures and not as an error.
 */
#include "Platform/Diagnostics/MemoryPressureReading.h"

#include <QFile>
#include <QList>

namespace Corvane {

namespace {

std::optional<double> avg10Of(const QByteArray &psi, const QByteArray &kind)
{
    for (const QByteArray &line : psi.split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.isEmpty() || fields.first() != kind)
            continue;
        for (const QByteArray &field : fields) {
            if (!field.startsWith("avg10="))
                continue;
            bool ok = false;
            // Skips the six characters of "avg10=", so "avg10=1.00" gives 1.0.
            const double value = field.mid(6).toDouble(&ok);
            if (ok && value >= 0)
                return value;
        }
    }
    return std::nullopt;
}

std::optional<std::int64_t> meminfoValue(const QByteArray &meminfo, const QByteArray &key)
{
    for (const QByteArray &line : meminfo.split('\n')) {
        // The colon makes the whole name match, so a longer key that merely starts with this one
        // is passed over.
        if (!line.startsWith(key + ':'))
            continue;
        const QList<QByteArray> fields = line.mid(key.size() + 1).simplified().split(' ');
        bool ok = false;
        // value(0) yields an empty array for a missing field, which then fails the conversion; the
        // "kB" unit after the number is ignored.
        const qint64 value = fields.value(0).toLongLong(&ok);
        if (ok && value >= 0)
            return value;
    }
    return std::nullopt;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return {};
    return file.readAll();
}

} // namespace

MemoryPressureReading::Severity MemoryPressureReading::severity(const Thresholds &thresholds) const
{
    std::optional<double> availableRatio;
    if (memAvailableKiB && memTotalKiB && *memTotalKiB > 0)
        availableRatio = double(*memAvailableKiB) / double(*memTotalKiB);

    // Critical goes first because such figures normally meet the warning limits too. Limits are
    // inclusive and absent figures are skipped: with the defaults, 600000 of 8000000 KiB available
    // is 0.075, a warning.
    if ((fullAvg10 && *fullAvg10 >= thresholds.criticalFullAvg10)
        || (someAvg10 && *someAvg10 >= thresholds.criticalSomeAvg10)
        || (availableRatio && *availableRatio <= thresholds.criticalAvailableRatio))
        return Severity::critical;
    if ((someAvg10 && *someAvg10 >= thresholds.warningSomeAvg10)
        || (availableRatio && *availableRatio <= thresholds.warningAvailableRatio))
        return Severity::warning;
    return Severity::none;
}

MemoryPressureReading MemoryPressureReading::parse(const QByteArray &psi, const QByteArray &meminfo)
{
    MemoryPressureReading reading;
    reading.someAvg10 = avg10Of(psi, "some");
    reading.fullAvg10 = avg10Of(psi, "full");
    reading.memAvailableKiB = meminfoValue(meminfo, "MemAvailable");
    reading.memTotalKiB = meminfoValue(meminfo, "MemTotal");
    return reading;
}

MemoryPressureReading MemoryPressureReading::read(const QString &psiPath, const QString &meminfoPath)
{
    return parse(readAll(psiPath), readAll(meminfoPath));
}

} // namespace Corvane
