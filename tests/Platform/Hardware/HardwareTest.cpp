// The capable-host rule over /proc/cpuinfo texts of real machine kinds.
#include "Platform/Hardware/Hardware.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace Corvane;
using Arch = Hardware::Architecture;

namespace {

// A /proc/cpuinfo with `threads` processor entries, each carrying `flags`
// (x86) or a "Features" line (arm64).
QByteArray cpuinfo(int threads, const QByteArray &flags, bool arm = false)
{
    // With arm set, the flags argument is ignored and a fixed Features line is written. Zero
    // threads would give an empty text, the same as an unreadable file.
    QByteArray text;
    for (int i = 0; i < threads; ++i) {
        text += "processor\t: " + QByteArray::number(i) + "\n";
        if (arm)
            text += "BogoMIPS\t: 50.00\nFeatures\t: fp asimd evtstrm aes pmull sha1 sha2 crc32\n";
        else
            text += "vendor_id\t: GenuineIntel\nmodel name\t: Test CPU\nflags\t\t: " + flags + "\n";
        // A blank line closes each entry, as in the kernel's own layout.
        text += "\n";
    }
    return text;
}

} // namespace

TEST(HardwareTest, ClassifiesHostsByWhatTheSpeechEngineNeeds)
{
    // The shared baseline; the AVX-512 and AMX cases append to it, so only the added flags can
    // lift them at 4 threads.
    const QByteArray avx2 = "fpu vme sse sse2 ssse3 sse4_1 sse4_2 avx f16c fma avx2 bmi2";
    struct Case
    {
        const char *name;
        Arch architecture;
        QByteArray cpuinfo;
        ChipFamily expected;
    };
    // The rows fix the boundaries. With AVX2, 15 threads are capable and 16 are capableNewer, but
    // 32 threads without AVX2 stay notCapable, so the thread count cannot make up for the missing
    // flag. "avx2x" demands a whole-word match. Empty text counts against x86-64, where the flag
    // must be seen, but not against arm64.
    const std::vector<Case> cases = {
        {"laptop with AVX2, 8 threads", Arch::x86_64, cpuinfo(8, avx2), ChipFamily::capable},
        {"old CPU with AVX only", Arch::x86_64, cpuinfo(4, "fpu sse sse2 avx"), ChipFamily::notCapable},
        {"AVX2 appears only as part of another flag", Arch::x86_64, cpuinfo(4, "fpu avx2x avx512_vnni"),
         ChipFamily::notCapable},
        {"many threads but no AVX2", Arch::x86_64, cpuinfo(32, "fpu sse sse2 avx"), ChipFamily::notCapable},
        {"AVX-512 server", Arch::x86_64, cpuinfo(4, avx2 + " avx512f avx512bw"), ChipFamily::capableNewer},
        {"AMX workstation", Arch::x86_64, cpuinfo(4, avx2 + " amx_tile amx_int8"), ChipFamily::capableNewer},
        {"16 threads with AVX2", Arch::x86_64, cpuinfo(16, avx2), ChipFamily::capableNewer},
        {"15 threads with AVX2", Arch::x86_64, cpuinfo(15, avx2), ChipFamily::capable},
        {"arm64 board", Arch::arm64, cpuinfo(4, {}, true), ChipFamily::capable},
        {"arm64 server", Arch::arm64, cpuinfo(64, {}, true), ChipFamily::capableNewer},
        {"unreadable cpuinfo on x86-64", Arch::x86_64, QByteArray(), ChipFamily::notCapable},
        {"unreadable cpuinfo on arm64", Arch::arm64, QByteArray(), ChipFamily::capable},
        {"another architecture", Arch::other, cpuinfo(8, avx2), ChipFamily::notCapable},
    };
    for (const Case &c : cases) {
        // Adds the row's name to a failure message, since the loop reports the same line for every
        // row.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Hardware::classify(c.architecture, c.cpuinfo), c.expected);
    }
}

TEST(HardwareTest, TheProcessWideValuesAgreeWithThisMachine)
{
    QFile file(QStringLiteral("/proc/cpuinfo"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The result depends on the machine running the test, so the expectation is worked out from
    // its own cpuinfo instead of being written down.
    const ChipFamily expected = Hardware::classify(Hardware::currentArchitecture(), file.readAll());
    EXPECT_EQ(Hardware::chipFamily(), expected);
    EXPECT_EQ(Hardware::isCapableHost(), expected != ChipFamily::notCapable);
    EXPECT_EQ(enumFromRaw<ChipFamily>("capableNewer"), ChipFamily::capableNewer);
}
