#pragma once

#include <QDateTime>
#include <QString>
#include <QUuid>

namespace Corvane {

// What one run of local AI commands is about: the note the automatic export
// just wrote (absolute paths) and the transcript behind it.
struct LocalAIIngestRequest
{
    QString notePath;
    QString vaultRoot;
    QString title;
    QDateTime createdAt;
    QUuid transcriptID;
    QString noteBodyWithoutFrontmatter;
    QString noteWithFrontmatter;

    friend bool operator==(const LocalAIIngestRequest &, const LocalAIIngestRequest &) = default;
};

} // namespace Corvane
