#pragma once

// What the full-text index holds for one transcript: its id, a title (the
// recording's title when not empty, else the creation date and time in the
// locale's short form), the body (the text of its segments that are not
// ignored, in start-time order, joined with single spaces) and the distinct
// speakers (deduplicated by speaker identity, in segment order, ignored
// segments included; two speakers who share a name are both listed).

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUuid>

namespace Corvane {

class Transcript;

struct TranscriptSnapshot
{
    QUuid id;
    QString title;
    QString body;
    QDateTime createdAt;
    QStringList speakerNames;

    static TranscriptSnapshot of(const Transcript &transcript);

    friend bool operator==(const TranscriptSnapshot &, const TranscriptSnapshot &) = default;
};

} // namespace Corvane
