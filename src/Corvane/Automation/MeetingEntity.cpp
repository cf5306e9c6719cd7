/*
 * Copies a stored meeting into a plain value, filling missing title and times from whatever dates
 * the meeting has, and writes it as JSON.
 */
#include "Corvane/Automation/MeetingEntity.h"

#include "Corvane/Automation/EntityText.h"
#include "Corvane/Automation/TranscriptEntity.h"
#include "Models/Meeting.h"
#include "Platform/TextFormat.h"

namespace Corvane {

MeetingEntity MeetingEntity::from(const Meeting &meeting, const QDateTime &now)
{
    MeetingEntity entity;
    entity.id = meeting.id();
    entity.isFavorite = meeting.isFavorite();
    const auto scheduled = meeting.scheduledAt();
    const auto started = meeting.startedAt();
    const auto ended = meeting.endedAt();
    // Title and start prefer different dates: an untitled meeting scheduled for 10:00 and started
    // at 10:05 is titled with 10:00 but has startedAt 10:05.
    entity.title = !meeting.title().isEmpty() ? meeting.title()
                                              : EntityText::formattedDate(scheduled.value_or(started.value_or(now)));
    entity.startedAt = started.value_or(scheduled.value_or(ended.value_or(now)));
    // Milliseconds keep the fraction, so 1500 ms gives 1.5; an end before the start gives 0.
    if (started && ended)
        entity.durationSeconds = std::max(0.0, double(started->msecsTo(*ended)) / 1000.0);
    return entity;
}

std::optional<QDateTime> MeetingEntity::recencyDate(const Meeting &meeting)
{
    // Unlike startedAt, this never falls back to the end or to now, so undated meetings stay
    // recognisable.
    if (const auto started = meeting.startedAt())
        return started;
    return meeting.scheduledAt();
}

QJsonObject MeetingEntity::toJson() const
{
    return {
        {QStringLiteral("id"), uuidText(id)},
        {QStringLiteral("title"), title},
        {QStringLiteral("startedAt"), iso8601(startedAt)},
        {QStringLiteral("durationSeconds"), durationSeconds},
        {QStringLiteral("isFavorite"), isFavorite},
    };
}

} // namespace Corvane
