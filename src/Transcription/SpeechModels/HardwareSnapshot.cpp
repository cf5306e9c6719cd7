/*
 * Gathers installed memory and CPU capability into one value; if /proc/meminfo cannot be opened,
 * memory stays 0.
 */
#include "Transcription/SpeechModels/HardwareSnapshot.h"

#include "Platform/Hardware/Hardware.h"

#include <QFile>

#include <algorithm>

namespace Corvane {

int HardwareSnapshot::memoryGBFromMeminfo(const QByteArray &meminfo)
{
    for (const QByteArray &line : meminfo.split('\n')) {
        if (!line.startsWith("MemTotal:"))
            continue;
        // 9 is the length of "MemTotal:"; simplified() collapses the padding, so the number comes
        // first and its unit second.
        const QList<QByteArray> parts = line.mid(9).simplified().split(' ');
        bool ok = false;
        const qulonglong kib = parts.value(0).toULongLong(&ok);
        if (!ok)
            return 0;
        constexpr qulonglong kibPerGiB = 1024ULL * 1024ULL;
        // Rounds up to a whole GiB, then to an even one: 6815744 KiB is 6.5 GiB, which becomes 7
        // and then 8. The cap below keeps the result within int.
        const qulonglong wholeGiB = kib / kibPerGiB + (kib % kibPerGiB != 0 ? 1 : 0);
        return int(std::min<qulonglong>(wholeGiB + (wholeGiB % 2), 1ULL << 20));
    }
    return 0;
}

HardwareSnapshot HardwareSnapshot::current()
{
    HardwareSnapshot snapshot;
    QFile meminfo(QStringLiteral("/proc/meminfo"));
    if (meminfo.open(QIODevice::ReadOnly))
        snapshot.physicalMemoryGB = memoryGBFromMeminfo(meminfo.readAll());
    snapshot.isCapableHost = Hardware::isCapableHost();
    return snapshot;
}

} // namespace Corvane
