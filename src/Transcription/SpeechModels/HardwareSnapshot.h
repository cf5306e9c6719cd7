#pragma once

#include <QByteArray>

namespace Corvane {

// The host facts prewarming depends on: whole gigabytes of physical memory and
// whether the CPU runs the speech engine well (x86-64 with AVX2, or arm64).
struct HardwareSnapshot
{
    int physicalMemoryGB = 0;
    bool isCapableHost = false;

    bool operator==(const HardwareSnapshot &) const = default;

    // Measures the host on every call.
    static HardwareSnapshot current();
    // MemTotal of a /proc/meminfo text in whole GB (bytes >> 30); 0 when absent.
    static int memoryGBFromMeminfo(const QByteArray &meminfo);
};

} // namespace Corvane
