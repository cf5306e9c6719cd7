/*
 * Declares the stored form of one rewritten segment text and builds such records. make() begins
 * with the defaults from entity() and overwrites them with its arguments, while materialise()
 * wraps backing data passed to it. No relationships are declared, so the record holds no pointer
 * to its segment or transcript and both have to be looked up by id.
 */
#include "Models/SegmentRewrite.h"

#include "Platform/Store/EntityBuilder.h"

namespace Corvane {

SegmentRewrite::SegmentRewrite(BackingData data)
    : PersistentModel(std::move(data))
{
}

std::shared_ptr<PersistentModel> SegmentRewrite::materialise(BackingData data)
{
    return std::make_shared<SegmentRewrite>(std::move(data));
}

const EntityDescriptor &SegmentRewrite::entity()
{
    // Unlike the record's own id, segmentID and transcriptID default to the null UUID, so an unset
    // reference can be told apart with isNull().
    static const EntityDescriptor descriptor = EntityBuilder<SegmentRewrite>(QStringLiteral("SegmentRewrite"))
                                                   .attribute<QUuid>(QStringLiteral("id"),
                                                                     [] { return QUuid::createUuid(); })
                                                   .attribute<QUuid>(QStringLiteral("segmentID"), QUuid())
                                                   .attribute<QUuid>(QStringLiteral("transcriptID"), QUuid())
                                                   .attribute<QString>(QStringLiteral("textBefore"), QString())
                                                   .attribute<QString>(QStringLiteral("textAfter"), QString())
                                                   .attribute<QDateTime>(QStringLiteral("appliedAt"),
                                                                         [] { return QDateTime::currentDateTimeUtc(); })
                                                   .build();
    return descriptor;
}

std::shared_ptr<SegmentRewrite> SegmentRewrite::make(QUuid id, QUuid segmentID, QUuid transcriptID, QString textBefore,
                                                     QString textAfter, QDateTime appliedAt)
{
    auto record = std::make_shared<SegmentRewrite>(BackingData::withDefaults(entity()));
    record->setId(id);
    record->setSegmentID(segmentID);
    record->setTranscriptID(transcriptID);
    record->setTextBefore(textBefore);
    record->setTextAfter(textAfter);
    // Rewrites of one run share a stamp only if the caller passes the same value to each make();
    // the default argument reads the clock anew on each call.
    record->setAppliedAt(appliedAt);
    return record;
}

} // namespace Corvane
