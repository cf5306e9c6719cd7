#pragma once

#include <QByteArray>

namespace Corvane {

// The host facts prewarming depends on: the gigabytes of memory the machine
// has installed and whether the CPU runs the speech engine well
// (Hardware::isCapableHost: x86-64 with AVX2, or arm64).
struct HardwareSnapshot
{
    int physicalMemoryGB = 0;
    bool isCapableHost = false;

    bool operator==(const HardwareSnapshot &) const = default;

    // Measures the host on every call.
    static HardwareSnapshot current();
    // The installed size that the MemTotal of a /proc/meminfo text stands for;
    // 0 when absent. MemTotal leaves out what the firmware, the graphics and
    // the kernel keep (a few hundred MiB up to about a GiB and a half), so it
    // is rounded up to the even number of GiB that machines come with: a
    // 16 GB machine reporting 15.5 GiB counts as 16, not 15.
    static int memoryGBFromMeminfo(const QByteArray &meminfo);
};

} // namespace Corvane
