/*
 * Copies a stored recording into a plain value and writes it as JSON, where an absent title is
 * replaced by the formatted creation date.
 */
#include "Corvane/Automation/RecordingEntity.h"

#include "Corvane/Automation/EntityText.h"
#include "Corvane/Automation/TranscriptEntity.h"
#include "Models/Recording.h"
#include "Platform/TextFormat.h"

namespace Corvane {

RecordingEntity RecordingEntity::from(const Recording &recording)
{
    RecordingEntity entity;
    entity.id = recording.id();
    entity.createdAt = recording.createdAt();
    entity.durationSeconds = recording.durationSeconds();
    // An empty stored title leaves the optional unset, so the two forms of "untitled" compare as
    // equal.
    if (!recording.title().isEmpty())
        entity.title = recording.title();
    return entity;
}

QString RecordingEntity::displayTitle() const
{
    // The field is public and may hold an empty string, hence both checks.
    if (title && !title->isEmpty())
        return *title;
    return EntityText::formattedDate(createdAt);
}

QJsonObject RecordingEntity::toJson() const
{
    return {
        {QStringLiteral("id"), uuidText(id)},
        {QStringLiteral("title"), displayTitle()},
        {QStringLiteral("createdAt"), iso8601(createdAt)},
        {QStringLiteral("durationSeconds"), durationSeconds},
    };
}

} // namespace Corvane
