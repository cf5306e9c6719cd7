#pragma once

#include "Platform/ComponentError.h"

#include <QString>

namespace Corvane {

enum class LocalAIIngestOutputWriterErrorCode {
    writeFailed,   // a file or folder could not be made or written; path and message say which and why
    emptyFilename, // the name is empty after substitution and trimming
    outsideVault,  // the name leads out of the vault (".." parts, an absolute path, a link)
};

// message() is the textual form the ingest service records, e.g.
// `writeFailed(path: "/v/log.md", message: "No such file or directory")`.
class LocalAIIngestOutputWriterError : public ComponentError<LocalAIIngestOutputWriterErrorCode>
{
public:
    using Code = LocalAIIngestOutputWriterErrorCode;

    static LocalAIIngestOutputWriterError writeFailed(QString path, QString message);
    static LocalAIIngestOutputWriterError emptyFilename();
    static LocalAIIngestOutputWriterError outsideVault(QString path);

    const QString &path() const noexcept { return m_path; }
    const QString &reason() const noexcept { return m_reason; }

    friend bool operator==(const LocalAIIngestOutputWriterError &a, const LocalAIIngestOutputWriterError &b)
    {
        return a.code() == b.code() && a.m_path == b.m_path && a.m_reason == b.m_reason;
    }

private:
    LocalAIIngestOutputWriterError(Code code, QString path, QString reason, QString message);

    QString m_path;
    QString m_reason;
};

} // namespace Corvane
