/*
 * Checks the decision to load a speech model ahead of use, from its raw inputs to the verdict.
 * Text in the form of /proc/meminfo becomes a memory size, the settings file yields the switch,
 * and a transcript store yields the age of the newest row in days. The gate then turns such values
 * into eligible or a skip reason, in a full form that takes the age and a post-install form that
 * does not. Times and stored values are fixed by the tests, so no result depends on the host's own
 * memory, clock or settings.
 */
#include "Models/Transcript.h"
#include "Persistence/CorvaneMigrationPlan.h"
#include "Persistence/ModelContainerFactory.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"
#include "Transcription/Prewarm/PrewarmEligibilityGate.h"
#include "Transcription/Prewarm/StoredRecencyClock.h"
#include "support/RunTask.h"
#include "support/TestUserDefaults.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <limits>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {
// Stands for "never transcribed" and is also what the clock must return for an empty store. Being
// the largest int, it would count as stale in a plain "more than 30 days" comparison, so the gate
// has to let it through as a case of its own.
constexpr int kNoTranscript = std::numeric_limits<int>::max();
}

TEST(PrewarmEligibilityGateTest, EveryGateInOrder)
{
    using R = PrewarmSkipReason;
    // The first member is memory in GB, the second whether the processor can run the engine. The
    // old CPU has 64 GB so that memory cannot be what refuses it.
    const HardwareSnapshot capable{32, true}, exactlySixteen{16, true}, fifteen{15, true}, oldCpu{64, false};
    const PrewarmSettings on{true}, off{false};
    struct Case
    {
        const char *name;
        int days;
        HardwareSnapshot hardware;
        PrewarmSettings settings;
        PrewarmEligibility full;
        PrewarmEligibility postInstall;
    };
    const auto eligible = PrewarmEligibility::eligible();
    const auto no = [](R r) { return PrewarmEligibility::ineligible(r); };
    // A row that fails two gates shows their order: switched off on an old CPU must give
    // userDisabled, not hardwareIneligible. The age limit is inclusive, so 30 days passes and 31
    // is stale, and a negative age passes like a fresh one.
    const std::vector<Case> cases = {
        {"switched off on an old CPU: the switch is tested first", 1, oldCpu, off, no(R::userDisabled),
         no(R::userDisabled)},
        {"old CPU", 1, oldCpu, on, no(R::hardwareIneligible), no(R::hardwareIneligible)},
        {"a little under 16 GB", 1, fifteen, on, no(R::lowMemory), no(R::lowMemory)},
        {"exactly 16 GB", 1, exactlySixteen, on, eligible, eligible},
        {"no transcript yet", kNoTranscript, capable, on, eligible, eligible},
        {"30 days", 30, capable, on, eligible, eligible},
        {"31 days", 31, capable, on, no(R::staleness), eligible},
        {"a year: only the launch prewarm minds", 365, capable, on, no(R::staleness), eligible},
        {"created tomorrow", -1, capable, on, eligible, eligible},
        {"today", 0, capable, on, eligible, eligible},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PrewarmEligibilityGate::evaluate(c.days, c.hardware, c.settings), c.full);
        // The post-install form has no age parameter, which is why the 31-day and 365-day rows
        // expect different results from the two calls.
        EXPECT_EQ(PrewarmEligibilityGate::evaluatePostInstall(c.hardware, c.settings), c.postInstall);
    }
}

namespace {
// The head of /proc/meminfo as the kernel writes it; only MemTotal counts.
QByteArray meminfoText(const char *memTotal)
{
    // The sum has to start from a QByteArray: two bare character pointers cannot be added.
    return QByteArray("MemTotal:       ") + memTotal + " kB\n"
        + "MemFree:         1203432 kB\nMemAvailable:    4421180 kB\nBuffers:          212876 kB\n";
}
} // namespace

TEST(PrewarmEligibilityGateTest, MemoryCountsAsTheSizeTheMachineWasSoldWith)
{
    // MemTotal figures of real machines: the kernel never reports the whole
    // installed memory (firmware, graphics and its own image are left out).
    struct Case
    {
        const char *name;
        QByteArray meminfo;
        int installedGB;
        bool passesTheFloor;
    };
    // Plain rounding is not enough here. 15647236 kB is 14.9 GiB, which rounds to 15 and would
    // miss the 16 GB floor, yet it must count as 16; likewise 12147652 kB is 11.6 GiB and counts
    // as 12. A missing or unreadable figure gives 0, which fails the floor.
    const std::vector<Case> cases = {
        {"8 GB laptop", meminfoText("8038660"), 8, false},
        {"8 GB with graphics memory carved out", meminfoText("7869384"), 8, false},
        {"12 GB desktop", meminfoText("12147652"), 12, false},
        {"16 GB desktop (15.5 GiB)", meminfoText("16283528"), 16, true},
        {"16 GB laptop with shared graphics (14.9 GiB)", meminfoText("15647236"), 16, true},
        {"16 GiB exactly (a virtual machine)", meminfoText("16777216"), 16, true},
        {"32 GB workstation", meminfoText("32803220"), 32, true},
        {"32 GB with shared graphics", meminfoText("32617748"), 32, true},
        {"MemTotal not on the first line", "MemFree:  100 kB\nMemTotal:  16283528 kB\n", 16, true},
        {"no MemTotal", "MemFree:  100 kB\n", 0, false},
        {"unreadable figure", meminfoText("lots"), 0, false},
        {"empty file", "", 0, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const int installed = HardwareSnapshot::memoryGBFromMeminfo(c.meminfo);
        EXPECT_EQ(installed, c.installedGB);
        // The processor is marked capable and the switch is on, so only the memory figure can
        // refuse.
        const HardwareSnapshot hardware{installed, true};
        EXPECT_EQ(PrewarmEligibilityGate::evaluatePostInstall(hardware, PrewarmSettings{true}).isEligible(),
                  c.passesTheFloor);
    }
}

TEST(PrewarmSettingsTest, TheSwitchReadsAsOnUnlessStoredAsFalse)
{
    EXPECT_EQ(PrewarmSettings::read(*TestUserDefaults()).prewarmEnabled, true) << "absent";
    struct Case
    {
        const char *name;
        QByteArray stored; // as JSON in the settings file
        bool enabled;
    };
    // Nothing but a JSON false turns the switch off. A generic conversion to bool would also read
    // 0, null and the string "false" as off, and the last three rows would fail.
    const std::vector<Case> cases = {
        {"off", "false", false}, {"on", "true", true},   {"a string", "\"false\"", true},
        {"a number", "0", true}, {"null", "null", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto defaults = TestUserDefaults::withStored(PrewarmSettings::storageKey, c.stored);
        EXPECT_EQ(PrewarmSettings::read(**defaults).prewarmEnabled, c.enabled);
    }
}

TEST(StoredRecencyClockTest, CountsWholeDaysSinceTheNewestTranscript)
{
    // Declared before the container, so the folder is removed only after the container that keeps
    // its file there is destroyed.
    QTemporaryDir dir;
    ModelContainer container(ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
                             ModelConfiguration::file(dir.filePath(QStringLiteral("Corvane.sqlite"))));
    ModelContext &context = container.mainContext();
    const QTimeZone utc = QTimeZone::utc();
    const QDateTime now(QDate(2026, 12, 13), QTime(12, 0), utc);
    // The clock gets a function for the current time, here frozen at noon UTC, so the ages below
    // are exact.
    StoredRecencyClock clock(context, utc, [now] { return now; });

    EXPECT_EQ(runTask(clock.daysSinceLastTranscribe()), kNoTranscript) << "an empty store";

    struct Case
    {
        const char *name;
        QDateTime newest;
        int days;
    };
    // Part days are dropped: three days and one hour is 73 hours and counts as 3, 23 hours as 0. A
    // transcript dated in the future gives a negative count and is not raised to 0.
    const std::vector<Case> cases = {
        {"23 hours ago", now.addSecs(-23 * 3600), 0},
        {"three days and an hour ago", now.addDays(-3).addSecs(-3600), 3},
        {"31 days ago", now.addDays(-31), 31},
        {"tomorrow", now.addDays(1), -1},
    };
    // An old transcript stays in the store throughout: the newest decides.
    context.insert(Transcript::make(QUuid::createUuid(), now.addDays(-400)));
    context.save();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto row = Transcript::make(QUuid::createUuid(), c.newest);
        context.insert(row);
        context.save();
        EXPECT_EQ(runTask(clock.daysSinceLastTranscribe()), c.days);
        // The row must go before the next case. Left in place, the one from 23 hours ago would
        // stay the newest and the three-day case would read 0.
        context.deleteModel(row);
        context.save();
    }
}

TEST(StoredRecencyClockTest, DaysFollowTheWallClockAcrossAClockChange)
{
    const QTimeZone berlin("Europe/Berlin");
    ASSERT_TRUE(berlin.isValid());
    // 29 March 2026 has 23 hours in Berlin: 8:00 on the 28th to 8:00 on the 29th is one day.
    const QDateTime from(QDate(2026, 3, 28), QTime(8, 0), berlin);
    const QDateTime to(QDate(2026, 3, 29), QTime(8, 0), berlin);
    // Only 23 hours pass between the two times, so dividing elapsed seconds by 86400 would give 0.
    // The count has to compare local dates and times.
    EXPECT_EQ(StoredRecencyClock::wholeDaysBetween(from, to, berlin), 1);
    // One second short of the same wall-clock time is not yet a whole day.
    EXPECT_EQ(StoredRecencyClock::wholeDaysBetween(from, to.addSecs(-1), berlin), 0);
    EXPECT_EQ(StoredRecencyClock::wholeDaysBetween(to, from, berlin), -1);
}
