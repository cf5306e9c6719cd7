/*
 * Keeps one constant table that ties each automation error code to its script number, bus error
 * name and exit code, and searches it linearly in both directions: from code to row, and from bus
 * error name back to code.
 */
#include "Corvane/Automation/AutomationErrorTable.h"

#include <array>

namespace Corvane {

namespace {

using Code = AutomationErrorCode;

// Row order matters in one place: mapping() falls back to index 7, the pipelineFailed row, so a
// row inserted above it shifts that fallback. Exit code 2 appears twice, so an exit code alone
// does not identify the error.
constexpr std::array<AutomationErrorMapping, 10> table{{
    {Code::unknownAction, std::nullopt, "com.norrik.Corvane.Automation.Error.UnknownAction", 9},
    {Code::malformedParameter, std::nullopt, "com.norrik.Corvane.Automation.Error.MalformedParameter", 2},
    {Code::missingParameter, -1701, "com.norrik.Corvane.Automation.Error.MissingParameter", 2},
    {Code::invalidParameter, -1702, "com.norrik.Corvane.Automation.Error.InvalidParameter", 3},
    {Code::transcriptNotFound, std::nullopt, "com.norrik.Corvane.Automation.Error.TranscriptNotFound", 4},
    {Code::vaultNotConfigured, std::nullopt, "com.norrik.Corvane.Automation.Error.VaultNotConfigured", 5},
    {Code::fileNotReadable, std::nullopt, "com.norrik.Corvane.Automation.Error.FileNotReadable", 6},
    {Code::pipelineFailed, -1703, "com.norrik.Corvane.Automation.Error.PipelineFailed", 7},
    {Code::servicesNotAvailable, -1700, "com.norrik.Corvane.Automation.Error.ServicesNotAvailable", 8},
    {Code::refused, std::nullopt, "com.norrik.Corvane.Automation.Error.Refused", 10},
}};

} // namespace

std::span<const AutomationErrorMapping> AutomationErrorTable::rows()
{
    return table;
}

// The reference points into static storage and stays valid for the whole run.
const AutomationErrorMapping &AutomationErrorTable::mapping(AutomationErrorCode code)
{
    for (const AutomationErrorMapping &row : table) {
        if (row.code == code)
            return row;
    }
    return table[7]; // unreachable: every code has a row (the table test checks it)
}

// Needs the full name, case included. A foreign name gives nullopt, which AutomationClient turns
// into pipelineFailed, exit code 7.
std::optional<AutomationErrorCode> AutomationErrorTable::codeForBusErrorName(const QString &name)
{
    for (const AutomationErrorMapping &row : table) {
        if (name == QLatin1String(row.busErrorName))
            return row.code;
    }
    return std::nullopt;
}

} // namespace Corvane
