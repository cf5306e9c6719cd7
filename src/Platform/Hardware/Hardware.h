#pragma once

#include "Platform/Hardware/ChipFamily.h"

#include <QByteArray>

namespace Corvane {

// The host facts that engine choice, prewarming and the model settings read.
// The two process-wide values are computed once, on first read, from the
// binary's architecture and /proc/cpuinfo, and may be read from any thread.
// Nothing here fails: an unreadable /proc/cpuinfo counts as a host without
// the optional features (an x86-64 host then is not capable).
class Hardware
{
public:
    enum class Architecture { x86_64, arm64, other };

    // True unless chipFamily() is notCapable.
    static bool isCapableHost();
    static ChipFamily chipFamily();

    // The family a /proc/cpuinfo text describes on an architecture: x86-64
    // reads the "flags" line of the first processor ("avx2"; "avx512f" or
    // "amx_tile" for the newer family), arm64 is always capable; the thread
    // count is the number of "processor" entries.
    static ChipFamily classify(Architecture architecture, const QByteArray &cpuinfo);

    // The architecture this program was built for.
    static Architecture currentArchitecture();
};

} // namespace Corvane
