#include "Models/Meeting.h"

#include "Models/Recording.h"
#include "Platform/Store/EntityBuilder.h"
#include "Models/Transcript.h"

namespace Corvane {

Meeting::Meeting(BackingData data)
    : PersistentModel(std::move(data))
{
}

std::shared_ptr<PersistentModel> Meeting::materialise(BackingData data)
{
    return std::make_shared<Meeting>(std::move(data));
}

const EntityDescriptor &Meeting::entity()
{
    static const EntityDescriptor descriptor =
        EntityBuilder<Meeting>(QStringLiteral("Meeting"))
            .attribute<QUuid>(QStringLiteral("id"), [] { return QUuid::createUuid(); })
            .attribute<QString>(QStringLiteral("title"), QString())
            .attribute<std::optional<QDateTime>>(QStringLiteral("scheduledAt"))
            .attribute<std::optional<QDateTime>>(QStringLiteral("startedAt"))
            .attribute<std::optional<QDateTime>>(QStringLiteral("endedAt"))
            .attribute<std::optional<QString>>(QStringLiteral("platform"))
            .attribute<std::optional<QString>>(QStringLiteral("userNotes"))
            .attribute<std::optional<QString>>(QStringLiteral("liveSummary"))
            .attribute<std::optional<QString>>(QStringLiteral("liveSummaryArchive"))
            .attribute<bool>(QStringLiteral("isFavorite"), false)
            .toMany<Recording>(QStringLiteral("recordings"), QStringLiteral("meeting"), DeleteRule::nullify)
            .build();
    return descriptor;
}

std::shared_ptr<Meeting> Meeting::make(QUuid id, QString title, std::optional<QDateTime> scheduledAt,
                                       std::optional<QDateTime> startedAt, std::optional<QDateTime> endedAt,
                                       std::optional<QString> platform, std::optional<QString> userNotes,
                                       std::optional<QString> liveSummary, std::optional<QString> liveSummaryArchive,
                                       bool isFavorite, std::vector<std::shared_ptr<Recording>> recordings)
{
    auto record = std::make_shared<Meeting>(BackingData::withDefaults(entity()));
    record->setId(id);
    record->setTitle(title);
    record->setScheduledAt(scheduledAt);
    record->setStartedAt(startedAt);
    record->setEndedAt(endedAt);
    record->setPlatform(platform);
    record->setUserNotes(userNotes);
    record->setLiveSummary(liveSummary);
    record->setLiveSummaryArchive(liveSummaryArchive);
    record->setIsFavorite(isFavorite);
    record->setRecordings(recordings);
    return record;
}

std::vector<std::shared_ptr<Recording>> Meeting::recordings() const
{
    return get(Keys::recordings);
}

void Meeting::setRecordings(const std::vector<std::shared_ptr<Recording>> &value)
{
    set(Keys::recordings, value);
}

std::shared_ptr<Transcript> Meeting::transcript() const
{
    const auto all = recordings();
    if (all.empty())
        return nullptr;
    return all.front()->transcript();
}

bool Meeting::isCompleted() const
{
    if (!endedAt())
        return false;
    return transcript() != nullptr;
}

} // namespace Corvane
