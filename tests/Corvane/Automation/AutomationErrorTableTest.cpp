// The failure mapping every surface reports: each code's script number, bus
// error name and exit code are pinned here, so a change is a visible choice.
#include "Corvane/Automation/AutomationErrorTable.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace Corvane;

namespace {

// One expected row of the mapping. The script number is optional because several codes have none;
// comparing the optionals whole means that a number turning up where none is pinned fails just
// like a wrong one.
struct Pinned
{
    AutomationErrorCode code;
    std::optional<int> scriptNumber;
    const char *busErrorName;
    int exitCode;
};

// Exit codes may repeat here: malformedParameter and missingParameter both pin 2, so an exit code
// alone does not lead back to one error code. The bus name does, which is why the lookup back goes
// by name.
const Pinned pinned[] = {
    {AutomationErrorCode::unknownAction, std::nullopt, "com.norrik.Corvane.Automation.Error.UnknownAction", 9},
    {AutomationErrorCode::malformedParameter, std::nullopt, "com.norrik.Corvane.Automation.Error.MalformedParameter",
     2},
    {AutomationErrorCode::missingParameter, -1701, "com.norrik.Corvane.Automation.Error.MissingParameter", 2},
    {AutomationErrorCode::invalidParameter, -1702, "com.norrik.Corvane.Automation.Error.InvalidParameter", 3},
    {AutomationErrorCode::transcriptNotFound, std::nullopt, "com.norrik.Corvane.Automation.Error.TranscriptNotFound",
     4},
    {AutomationErrorCode::vaultNotConfigured, std::nullopt, "com.norrik.Corvane.Automation.Error.VaultNotConfigured",
     5},
    {AutomationErrorCode::fileNotReadable, std::nullopt, "com.norrik.Corvane.Automation.Error.FileNotReadable", 6},
    {AutomationErrorCode::pipelineFailed, -1703, "com.norrik.Corvane.Automation.Error.PipelineFailed", 7},
    {AutomationErrorCode::servicesNotAvailable, -1700, "com.norrik.Corvane.Automation.Error.ServicesNotAvailable", 8},
    {AutomationErrorCode::refused, std::nullopt, "com.norrik.Corvane.Automation.Error.Refused", 10},
};

} // namespace

TEST(AutomationErrorTable, EveryCodeMapsToItsPinnedNumberNameAndExitCode)
{
    // The loop below walks the pinned rows, so a row added to the table alone would go unnoticed
    // without this size check.
    ASSERT_EQ(AutomationErrorTable::rows().size(), std::size(pinned));
    for (const Pinned &row : pinned) {
        SCOPED_TRACE(row.busErrorName);
        const AutomationErrorMapping &mapping = AutomationErrorTable::mapping(row.code);
        // Shows that the lookup found the row of the code asked for and did not fall back to
        // another.
        EXPECT_EQ(mapping.code, row.code);
        EXPECT_EQ(mapping.scriptNumber, row.scriptNumber);
        EXPECT_STREQ(mapping.busErrorName, row.busErrorName);
        EXPECT_EQ(mapping.exitCode, row.exitCode);
        // The way back, from the name a bus caller receives to the code, has to end at the same
        // row.
        EXPECT_EQ(AutomationErrorTable::codeForBusErrorName(QString::fromLatin1(row.busErrorName)), row.code);
    }
}

TEST(AutomationErrorTable, NamesAreDistinctAndExitCodesStayClearOfTheClientsOwn)
{
    // A set drops duplicates, so two rows sharing a name leave it smaller than the table and the
    // size comparison at the end fails.
    QSet<QString> names;
    for (const AutomationErrorMapping &row : AutomationErrorTable::rows()) {
        names.insert(QString::fromLatin1(row.busErrorName));
        // The client uses these three values for outcomes of its own, such as finding no running
        // application. A mapped code equal to one of them would leave a shell script unable to
        // tell the two apart.
        EXPECT_NE(row.exitCode, AutomationErrorTable::exitSuccess);
        EXPECT_NE(row.exitCode, AutomationErrorTable::exitUsage);
        EXPECT_NE(row.exitCode, AutomationErrorTable::exitNotRunning);
    }
    EXPECT_EQ(qsizetype(names.size()), qsizetype(AutomationErrorTable::rows().size()));
    // A bus error from outside the table must come back as no code, not as some default one.
    EXPECT_EQ(AutomationErrorTable::codeForBusErrorName(QStringLiteral("org.freedesktop.DBus.Error.NoReply")),
              std::nullopt);
}
