#include "Models/MeetingAutoRecordRule.h"

#include "Platform/Store/EntityBuilder.h"

namespace Corvane {

MeetingAutoRecordRule::MeetingAutoRecordRule(BackingData data)
    : PersistentModel(std::move(data))
{
}

std::shared_ptr<PersistentModel> MeetingAutoRecordRule::materialise(BackingData data)
{
    return std::make_shared<MeetingAutoRecordRule>(std::move(data));
}

const EntityDescriptor &MeetingAutoRecordRule::entity()
{
    static const EntityDescriptor descriptor = EntityBuilder<MeetingAutoRecordRule>(
                                                   QStringLiteral("MeetingAutoRecordRule"))
                                                   .attribute<QUuid>(QStringLiteral("id"),
                                                                     [] { return QUuid::createUuid(); })
                                                   .attribute<std::optional<QString>>(QStringLiteral("calendarID"))
                                                   .attribute<std::optional<QString>>(QStringLiteral("bundleID"))
                                                   .attribute<bool>(QStringLiteral("enabled"), false)
                                                   .attribute<bool>(QStringLiteral("alwaysRecord"), false)
                                                   .attribute<std::optional<QDateTime>>(QStringLiteral("updatedAt"))
                                                   .build();
    return descriptor;
}

std::shared_ptr<MeetingAutoRecordRule> MeetingAutoRecordRule::make(QUuid id, std::optional<QString> calendarID,
                                                                   std::optional<QString> bundleID, bool enabled,
                                                                   bool alwaysRecord,
                                                                   std::optional<QDateTime> updatedAt)
{
    auto record = std::make_shared<MeetingAutoRecordRule>(BackingData::withDefaults(entity()));
    record->setId(id);
    record->setCalendarID(calendarID);
    record->setBundleID(bundleID);
    record->setEnabled(enabled);
    record->setAlwaysRecord(alwaysRecord);
    record->setUpdatedAt(updatedAt);
    return record;
}

std::shared_ptr<MeetingAutoRecordRule> MeetingAutoRecordRule::forCalendar(ModelContext &context,
                                                                          const QString &calendarID)
{
    FetchDescriptor<MeetingAutoRecordRule> descriptor;
    descriptor.predicate = Keys::calendarID == calendarID;
    descriptor.fetchLimit = 1;
    const auto found = context.fetch(descriptor);
    return found.empty() ? nullptr : found.front();
}

std::shared_ptr<MeetingAutoRecordRule> MeetingAutoRecordRule::forApplication(ModelContext &context,
                                                                             const QString &bundleID)
{
    FetchDescriptor<MeetingAutoRecordRule> descriptor;
    descriptor.predicate = Keys::bundleID == bundleID;
    descriptor.fetchLimit = 1;
    const auto found = context.fetch(descriptor);
    return found.empty() ? nullptr : found.front();
}

std::vector<std::shared_ptr<MeetingAutoRecordRule>> MeetingAutoRecordRule::all(ModelContext &context)
{
    FetchDescriptor<MeetingAutoRecordRule> descriptor;
    return context.fetch(descriptor);
}

std::optional<QSet<QString>> MeetingAutoRecordRule::watchedCalendarIDs(ModelContext &context)
{
    bool anyCalendarRule = false;
    QSet<QString> enabled;
    for (const auto &rule : all(context)) {
        const auto calendarID = rule->calendarID();
        if (!calendarID || calendarID->isEmpty())
            continue;
        anyCalendarRule = true;
        if (rule->enabled())
            enabled.insert(*calendarID);
    }
    if (!anyCalendarRule)
        return std::nullopt;
    return enabled;
}

} // namespace Corvane
