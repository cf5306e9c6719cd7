/*
 * Declares what the store keeps for one take and builds take records. make() writes its arguments
 * over the defaults from entity(), whereas materialise() wraps existing backing data without
 * writing to it. The link to the recording has its accessors here because the header only
 * forward-declares Recording.
 */
#include "Models/Take.h"

#include "Models/Recording.h"
#include "Platform/Store/EntityBuilder.h"

namespace Corvane {

Take::Take(BackingData data)
    : PersistentModel(std::move(data))
{
}

std::shared_ptr<PersistentModel> Take::materialise(BackingData data)
{
    return std::make_shared<Take>(std::move(data));
}

const EntityDescriptor &Take::entity()
{
    // Initialised on the first call and reused afterwards. The order matches Keys, from id at 0 to
    // recording at 4, and "takes" has to be the name of the inverse property on Recording.
    static const EntityDescriptor descriptor = EntityBuilder<Take>(QStringLiteral("Take"))
                                                   .attribute<QUuid>(QStringLiteral("id"),
                                                                     [] { return QUuid::createUuid(); })
                                                   .attribute<qint64>(QStringLiteral("index"), qint64(0))
                                                   .attribute<double>(QStringLiteral("startOffsetSeconds"), 0.0)
                                                   .attribute<double>(QStringLiteral("durationSeconds"), 0.0)
                                                   .toOne<Recording>(QStringLiteral("recording"),
                                                                     QStringLiteral("takes"))
                                                   .build();
    return descriptor;
}

std::shared_ptr<Take> Take::make(QUuid id, qint64 index, double startOffsetSeconds, double durationSeconds,
                                 std::shared_ptr<Recording> recording)
{
    auto record = std::make_shared<Take>(BackingData::withDefaults(entity()));
    record->setId(id);
    record->setIndex(index);
    record->setStartOffsetSeconds(startOffsetSeconds);
    record->setDurationSeconds(durationSeconds);
    // Set last, so the index, offset and duration are in place before the take is linked. With the
    // default nullptr the take belongs to no recording.
    record->setRecording(recording);
    return record;
}

std::shared_ptr<Recording> Take::recording() const
{
    return get(Keys::recording);
}

void Take::setRecording(const std::shared_ptr<Recording> &value)
{
    set(Keys::recording, value);
}

} // namespace Corvane
