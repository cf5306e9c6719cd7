/*
 * Rates the host from the build's architecture and the kernel's CPU text. classify() depends on
 * its two inputs alone, so it can be run on the text of any machine. chipFamily() feeds it this
 * host's values once and keeps the answer, from which isCapableHost() is derived.
 */
#include "Platform/Hardware/Hardware.h"

#include <QFile>
#include <QList>

namespace Corvane {

namespace {

constexpr int kNewerThreadCount = 16;

// The value of a "key : value" line of /proc/cpuinfo, or nothing for another key.
std::optional<QByteArray> fieldValue(const QByteArray &line, const QByteArray &key)
{
    // The whole key must match, so "model name" is not taken for "model"; a line without a colon
    // matches no key.
    const qsizetype colon = line.indexOf(':');
    if (colon < 0 || line.left(colon).trimmed() != key)
        return std::nullopt;
    return line.mid(colon + 1).trimmed();
}

QByteArray readCpuinfo()
{
    QFile file(QStringLiteral("/proc/cpuinfo"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // A sequential file: readAll reads until the end, whatever size it reports.
    return file.readAll();
}

} // namespace

ChipFamily Hardware::classify(Architecture architecture, const QByteArray &cpuinfo)
{
    int threads = 0;
    std::optional<QList<QByteArray>> flags;
    for (const QByteArray &line : cpuinfo.split('\n')) {
        if (fieldValue(line, "processor"))
            ++threads;
        else if (!flags)
            if (auto value = fieldValue(line, "flags"))
                flags = value->simplified().split(' ');
    }
    // Whole flags are compared, so "avx" does not pass for "avx2"; without a flags line every test
    // is false.
    const auto has = [&](const char *flag) { return flags && flags->contains(QByteArray(flag)); };

    bool capable = false;
    bool newer = threads >= kNewerThreadCount;
    switch (architecture) {
    case Architecture::arm64:
        capable = true;
        break;
    case Architecture::x86_64:
        capable = has("avx2");
        newer = newer || has("avx512f") || has("amx_tile");
        break;
    case Architecture::other:
        break;
    }
    // On x86-64, avx2 with 8 threads and no newer flag gives capable, and with 16 threads
    // capableNewer; without avx2 even 32 threads give notCapable.
    if (!capable)
        return ChipFamily::notCapable;
    return newer ? ChipFamily::capableNewer : ChipFamily::capable;
}

Hardware::Architecture Hardware::currentArchitecture()
{
#if defined(__x86_64__)
    return Architecture::x86_64;
#elif defined(__aarch64__)
    return Architecture::arm64;
#else
    return Architecture::other;
#endif
}

ChipFamily Hardware::chipFamily()
{
    // A function-local static: initialised once, thread-safely.
    static const ChipFamily family = classify(currentArchitecture(), readCpuinfo());
    return family;
}

bool Hardware::isCapableHost()
{
    return chipFamily() != ChipFamily::notCapable;
}

} // namespace Corvane
