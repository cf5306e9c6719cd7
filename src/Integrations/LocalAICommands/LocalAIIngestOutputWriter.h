#pragma once

// Puts a command's standard output into the vault, as its output behaviour
// asks.
//
// What the writer guarantees:
//  - appendToLog: one entry "[<UTC time>] [<command name>]\n" + the output,
//    plus "\n" only when the output is not empty and does not end in one.
//    The log's name is taken literally (no tokens). An existing log is
//    appended to; a new one is written whole; its folder is never created;
//  - writeToWikiPage: the output alone, as a new page named by the template
//    (tokens substituted in one pass, "/" in the title turned into "-"), in
//    a folder made as needed. A taken name gets -1, -2, … before the
//    extension; a page is never overwritten, also not by a page another
//    writer creates at the same moment, and when no free name is left the
//    write fails;
//  - a name whose real path leaves the vault (".." parts, an absolute name,
//    a link inside the vault pointing out) is refused with outsideVault
//    before anything is created;
//  - discardStdout writes nothing.
// Failures are LocalAIIngestOutputWriterError.

#include "Integrations/LocalAICommands/LocalAICommandArgumentResolver.h"
#include "Models/LocalAICommand.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace Corvane {

class LocalAIIngestOutputWriter
{
public:
    static constexpr int maxNameAttempts = 10000;

    void write(const QByteArray &output, const OutputBehavior &behavior, const QString &commandName,
               const QDateTime &date, const QString &vaultRoot, const LocalAICommandArgumentResolver::Values &values);

    // Returns the log file's path.
    QString appendToLog(const QByteArray &output, const QString &filename, const QString &commandName,
                        const QDateTime &date, const QString &vaultRoot);
    // Returns the page's path.
    QString writeWikiPage(const QByteArray &output, const QString &filenameTemplate,
                          const LocalAICommandArgumentResolver::Values &values, const QString &vaultRoot);

    // "name.md" → "name-<n>.md"; "name" → "name-<n>"; "a.b.md" → "a.b-<n>.md".
    static QString candidatePath(const QString &path, int attempt);
    static QByteArray logEntry(const QByteArray &output, const QString &commandName, const QDateTime &date);
    static QString timestampText(const QDateTime &date);
};

} // namespace Corvane
