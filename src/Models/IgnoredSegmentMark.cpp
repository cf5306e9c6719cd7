/*
 * Declares the stored shape of a mark and creates new marks. The segment, transcript and rule are
 * plain id attributes, not relationships, so a mark can outlive the records it names.
 */
#include "Models/IgnoredSegmentMark.h"

#include "Platform/Store/EntityBuilder.h"

namespace Corvane {

IgnoredSegmentMark::IgnoredSegmentMark(BackingData data)
    : PersistentModel(std::move(data))
{
}

std::shared_ptr<PersistentModel> IgnoredSegmentMark::materialise(BackingData data)
{
    return std::make_shared<IgnoredSegmentMark>(std::move(data));
}

const EntityDescriptor &IgnoredSegmentMark::entity()
{
    // The order here must match the numbers in Keys. The lambdas give new values per record
    // although the descriptor is built once.
    static const EntityDescriptor descriptor =
        EntityBuilder<IgnoredSegmentMark>(QStringLiteral("IgnoredSegmentMark"))
            .attribute<QUuid>(QStringLiteral("id"), [] { return QUuid::createUuid(); })
            .attribute<QUuid>(QStringLiteral("segmentID"), QUuid())
            .attribute<QUuid>(QStringLiteral("transcriptID"), QUuid())
            .attribute<QUuid>(QStringLiteral("ruleID"), QUuid())
            .attribute<QDateTime>(QStringLiteral("markedAt"), [] { return QDateTime::currentDateTimeUtc(); })
            .build();
    return descriptor;
}

std::shared_ptr<IgnoredSegmentMark> IgnoredSegmentMark::make(QUuid segmentID, QUuid transcriptID, QUuid ruleID,
                                                             QDateTime markedAt)
{
    // The mark's own id is not an argument: it comes from the default in entity(), and the class
    // offers no setter for it.
    auto record = std::make_shared<IgnoredSegmentMark>(BackingData::withDefaults(entity()));
    record->setSegmentID(segmentID);
    record->setTranscriptID(transcriptID);
    record->setRuleID(ruleID);
    record->setMarkedAt(markedAt);
    return record;
}

} // namespace Corvane
