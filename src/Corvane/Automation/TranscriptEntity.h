#pragma once

// A snapshot of one stored transcript as automation hands it out (search
// results, the newest transcript, a transcribed file, pickers): identifier,
// a never-empty title (the recording's title, else the formatted creation
// date), creation date, a preview of the text and the recording's length
// (0 without one). Built on the main thread from a record of the main
// context; changes nothing.

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QUuid>

namespace Corvane {

class Transcript;

struct TranscriptEntity
{
    static constexpr int previewLength = 200;

    QUuid id;
    QString title;
    QDateTime createdAt;
    QString body;
    double durationSeconds = 0.0;

    static TranscriptEntity from(const Transcript &transcript);

    // The texts of the segments that are not ignored, in start-time order
    // (equal starts keep their stored order), joined with one space.
    static QString fullText(const Transcript &transcript);
    // fullText cut to `previewLength` characters plus "…" when longer.
    static QString previewBody(const Transcript &transcript);
    // The recording's title when it has a non-empty one, else the formatted
    // creation date.
    static QString displayTitle(const Transcript &transcript);

    // {"id" (upper-case), "title", "createdAt" (ISO 8601 UTC), "body", "durationSeconds"}
    QJsonObject toJson() const;

    friend bool operator==(const TranscriptEntity &, const TranscriptEntity &) = default;
};

} // namespace Corvane
