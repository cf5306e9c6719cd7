#pragma once

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>

namespace Corvane {

// One saved diagnostic payload file in the diagnostics folder, named after
// the payload's end time ("2025-01-15T14-30-00Z.json").
struct DiagnosticReport
{
    QString id;          // the file name without ".json"
    QDateTime createdAt; // the instant the name stands for
    QString filePath;
    std::int64_t sizeBytes = 0;

    bool operator==(const DiagnosticReport &) const = default;

    // "YYYY-MM-DDTHH-MM-SSZ.json": the end time in UTC to whole seconds, with
    // every ":" turned into "-".
    static QString fileNameFor(const QDateTime &endTime);

    // The instant a file stem stands for: the first two "-" of the time part
    // become ":" again (a later "-", a negative zone offset, keeps its sign).
    // Only a complete internet date-time parses.
    static std::optional<QDateTime> parseStem(const QString &stem);
};

} // namespace Corvane
