// The records the program's stall watchdog writes, as the program-test kit
// reads them back: each record whole, the frames in the program named with
// their function, file and line, every other frame as written.
#include "support/Screens/GuiStallRecords.h"

#include <QCoreApplication>

#include <dlfcn.h>

#include <gtest/gtest.h>

using namespace Corvane::Testing;

namespace {

// A function of this program, found by its address as the watchdog writes it.
[[gnu::noinline]] int aFrameOfThisProgram(int value)
{
    return value * 3 + 1;
}

// "  #N <program>+0x<offset> (…)", the way the watchdog writes a frame.
QString frameLine(int number, const void *code)
{
    Dl_info info{};
    if (dladdr(code, &info) == 0)
        return {};
    const auto offset = reinterpret_cast<quintptr>(code) - reinterpret_cast<quintptr>(info.dli_fbase);
    return QStringLiteral("  #%1 %2+0x%3 (in the program)")
        .arg(number)
        .arg(QCoreApplication::applicationFilePath())
        .arg(offset, 0, 16);
}

} // namespace

TEST(GuiStallRecords, EachRecordNamesTheProgramsOwnFramesAndKeepsTheOthersAsWritten)
{
    const QString program = QCoreApplication::applicationFilePath();
    const QString own = frameLine(1, reinterpret_cast<const void *>(&aFrameOfThisProgram));
    ASSERT_FALSE(own.isEmpty());
    const QString foreign = QStringLiteral("  #2 /usr/lib/x86_64-linux-gnu/libQt6Core.so.6+0x1234 (QObject::event)");
    // Two stalls with the same frame and a block: the reader names each.
    const QString log = QStringLiteral("Started\nGUI thread stalled: 140 ms\n") + own + u'\n' + foreign
        + QStringLiteral("\nSelected home\nGUI thread stalled: 210 ms\n") + own
        + QStringLiteral("\nGUI thread blocked: 3200 ms in futex_wait\n") + own + u'\n';

    const QStringList stalls = GuiStallRecords::read(log, program);
    ASSERT_EQ(stalls.size(), 2) << stalls.join(u'\n').toStdString();
    EXPECT_TRUE(stalls[0].startsWith(QStringLiteral("GUI thread stalled: 140 ms\n"))) << stalls[0].toStdString();
    EXPECT_TRUE(stalls[0].endsWith(foreign)) << "a frame outside the program stays as written";
    EXPECT_FALSE(stalls[0].contains(QStringLiteral("Selected home"))) << "a record ends with its frames";
    for (const QString &record : stalls) {
        EXPECT_TRUE(record.contains(QStringLiteral("  #1 (anonymous namespace)::aFrameOfThisProgram(int) at ")))
            << record.toStdString();
        EXPECT_TRUE(record.contains(QStringLiteral("GuiStallRecordsTest.cpp:"))) << record.toStdString();
    }

    const QStringList blocks = GuiStallRecords::readBlocked(log, program);
    ASSERT_EQ(blocks.size(), 1);
    EXPECT_TRUE(blocks[0].startsWith(QStringLiteral("GUI thread blocked: 3200 ms in futex_wait\n")));
    EXPECT_TRUE(blocks[0].contains(QStringLiteral("aFrameOfThisProgram(int) at "))) << blocks[0].toStdString();
}

TEST(GuiStallRecords, ALogWithoutRecordsHasNone)
{
    const QString program = QCoreApplication::applicationFilePath();
    EXPECT_TRUE(GuiStallRecords::read(QStringLiteral("Started\nSelected home\n"), program).isEmpty());
    EXPECT_TRUE(GuiStallRecords::readBlocked(QString(), program).isEmpty());
}
