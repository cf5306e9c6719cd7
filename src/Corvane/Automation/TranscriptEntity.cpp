/*
 * Builds a plain value from a transcript and its recording, and writes it as JSON. The title comes
 * from the recording or the creation date, and the body is a shortened form of the full text,
 * which is joined afresh from the segments on each call.
 */
#include "Corvane/Automation/TranscriptEntity.h"

#include "Corvane/Automation/EntityText.h"
#include "Models/Recording.h"
#include "Models/Segment.h"
#include "Models/Transcript.h"
#include "Platform/TextFormat.h"

#include <QStringList>

#include <algorithm>

namespace Corvane {

TranscriptEntity TranscriptEntity::from(const Transcript &transcript)
{
    TranscriptEntity entity;
    entity.id = transcript.id();
    entity.createdAt = transcript.createdAt();
    entity.title = displayTitle(transcript);
    entity.body = previewBody(transcript);
    // Without a recording the duration keeps its initial value.
    if (const auto recording = transcript.recording())
        entity.durationSeconds = recording->durationSeconds();
    return entity;
}

QString TranscriptEntity::fullText(const Transcript &transcript)
{
    std::vector<std::shared_ptr<Segment>> segments = transcript.segments();
    // Null segments have to go before the sort, whose comparison dereferences both sides.
    std::erase_if(segments, [](const auto &segment) { return !segment || segment->isIgnored(); });
    // Segments starting at the same second keep their stored order.
    std::stable_sort(segments.begin(), segments.end(),
                     [](const auto &a, const auto &b) { return a->startSeconds() < b->startSeconds(); });
    QStringList texts;
    texts.reserve(qsizetype(segments.size()));
    for (const auto &segment : segments)
        texts.append(segment->text());
    return texts.join(QLatin1Char(' '));
}

QString TranscriptEntity::previewBody(const Transcript &transcript)
{
    const QString text = fullText(transcript);
    const QString cut = EntityText::firstCharacters(text, previewLength);
    // The cut is a prefix of the text, so equal sizes mean nothing was removed and no ellipsis is
    // due. Otherwise the ellipsis comes on top of previewLength characters.
    if (cut.size() == text.size())
        return text;
    return cut + QChar(0x2026);
}

QString TranscriptEntity::displayTitle(const Transcript &transcript)
{
    if (const auto recording = transcript.recording(); recording && !recording->title().isEmpty())
        return recording->title();
    return EntityText::formattedDate(transcript.createdAt());
}

QJsonObject TranscriptEntity::toJson() const
{
    return {
        {QStringLiteral("id"), uuidText(id)},
        {QStringLiteral("title"), title},
        {QStringLiteral("createdAt"), iso8601(createdAt)},
        {QStringLiteral("body"), body},
        {QStringLiteral("durationSeconds"), durationSeconds},
    };
}

} // namespace Corvane
