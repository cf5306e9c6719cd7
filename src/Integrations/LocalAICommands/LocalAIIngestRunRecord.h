#pragma once

// One run of local AI commands: one line of the vault's run history.
//
// JSON (one compact line, keys sorted, "/" unescaped, non-ASCII as UTF-8):
// "commands", "duration", "failed", "runID", "skipped", "succeeded",
// "timestamp" (YYYY-MM-DDThh:mm:ssZ), "transcriptID" (upper-case UUID),
// "transcriptTitle", "version" (1). Per command: "commandID",
// "commandName", "duration", "error" and "exitCode" (left out when absent),
// "outcome" ("succeeded" | "failed" | "skipped"), "stdoutSample".
// "runID" tells apart two runs of one transcript within one second; it is
// left out when absent and readers ignore keys they do not know.

#include "Platform/RawEnum.h"
#include "Platform/ValueCoding.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>
#include <vector>

namespace Corvane {

enum class LocalAIIngestOutcome { succeeded, failed, skipped };
CORVANE_RAW_ENUM_NAMES(LocalAIIngestOutcome, succeeded, failed, skipped)

struct LocalAIIngestRunCommand
{
    QUuid commandID;
    QString commandName;
    LocalAIIngestOutcome outcome = LocalAIIngestOutcome::skipped;
    std::optional<qint32> exitCode;
    double duration = 0;
    std::optional<QString> error;
    QString stdoutSample;

    friend bool operator==(const LocalAIIngestRunCommand &, const LocalAIIngestRunCommand &) = default;
};
CORVANE_VALUE_RECORD(LocalAIIngestRunCommand, commandID, commandName, outcome, exitCode, duration, error, stdoutSample)

struct LocalAIIngestRunRecord
{
    static constexpr qint64 currentVersion = 1;
    // A failure reason is kept to this many characters.
    static constexpr qsizetype maxErrorLength = 200;

    qint64 version = currentVersion;
    QDateTime timestamp;
    QUuid transcriptID;
    QString transcriptTitle;
    qint64 succeeded = 0;
    qint64 failed = 0;
    qint64 skipped = 0;
    double duration = 0;
    std::vector<LocalAIIngestRunCommand> commands;
    std::optional<QUuid> runID;

    friend bool operator==(const LocalAIIngestRunRecord &, const LocalAIIngestRunRecord &) = default;

    // The line's bytes, without its line feed.
    QByteArray encodedLine() const;
};

void to_json(Json &json, const LocalAIIngestRunRecord &record);
void from_json(const Json &json, LocalAIIngestRunRecord &record);

} // namespace Corvane
