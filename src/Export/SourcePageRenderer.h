#pragma once

#include "Export/TranscriptExportDTO.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>

namespace Corvane {

// The vault's source page of one transcript: front matter, a heading, a link
// back to the raw note and the trimmed summary. Front-matter values are
// YAML-safe scalars, so any title keeps the block parseable.
class SourcePageRenderer
{
public:
    // The created line shows preservedCreated when given (the date of an
    // earlier copy of the page), else the record's createdAt.
    static QString render(const TranscriptExportDTO &record,
                          const std::optional<QDateTime> &preservedCreated = std::nullopt);
    // The page as the vault writes it: both links name `notePage` (the note's
    // file name without ".md", so they resolve), and an "id:" line after
    // "transcript:" records whose page it is.
    static QString render(const TranscriptExportDTO &record, const std::optional<QDateTime> &preservedCreated,
                          const QString &notePage);

    // The "created:" date of an existing page, plain or quoted; nothing when
    // the page has no readable one.
    static std::optional<QDateTime> readPreservedCreated(const QString &pageText);
    // The transcript id in the page's front matter; nothing when it has none.
    static std::optional<QUuid> readTranscriptId(const QString &pageText);
};

// The vault page of one speaker, written only when it does not exist yet.
class SpeakerPageRenderer
{
public:
    static QString render(const SpeakerExportDTO &speaker, const QDateTime &firstSeen);
};

} // namespace Corvane
