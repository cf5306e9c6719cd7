#pragma once

#include "Export/TranscriptExportDTO.h"

#include <QString>

#include <optional>
#include <variant>

namespace Corvane {

// Turns one placeholder name of the export template into its text for one
// record. Every occurrence is resolved afresh; nothing survives a render.
class PlaceholderResolver
{
public:
    // Where the placeholder stands: inside a YAML front-matter block values
    // are written as YAML-safe scalars, in the note body verbatim. Inside a
    // scalar the template itself quotes, the value is escaped for those quotes
    // instead (never quoted again).
    enum class Context { body, frontMatter, frontMatterDoubleQuoted, frontMatterSingleQuoted };

    // One speaker turn of the transcript body.
    struct Paragraph
    {
        QString speaker;
        double start = 0;
        QString body;
    };

    struct Event
    {
        std::variant<Paragraph, MarkerExportDTO, TakeExportDTO> payload;

        double time() const;
        int rank() const; // take break 0, marker 1, paragraph 2
    };

    explicit PlaceholderResolver(TranscriptExportDTO dto);

    // The text of one of the 26 known names (exact, case-sensitive), else
    // nothing.
    std::optional<QString> resolve(const QString &name, Context context = Context::body) const;

    // The transcript body: speaker paragraphs split at markers and takes,
    // merged with marker headings and take breaks in time order.
    QString body() const;
    QList<Paragraph> paragraphs() const;
    QList<Event> events() const;

    const TranscriptExportDTO &dto() const { return m_dto; }

private:
    TranscriptExportDTO m_dto;
};

} // namespace Corvane
