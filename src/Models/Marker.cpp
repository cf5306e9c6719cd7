#include "Models/Marker.h"

#include "Models/Recording.h"
#include "Platform/Store/EntityBuilder.h"

namespace Corvane {

Marker::Marker(BackingData data)
    : PersistentModel(std::move(data))
{
}

std::shared_ptr<PersistentModel> Marker::materialise(BackingData data)
{
    return std::make_shared<Marker>(std::move(data));
}

const EntityDescriptor &Marker::entity()
{
    static const EntityDescriptor descriptor = EntityBuilder<Marker>(QStringLiteral("Marker"))
                                                   .attribute<QUuid>(QStringLiteral("id"),
                                                                     [] { return QUuid::createUuid(); })
                                                   .attribute<double>(QStringLiteral("timecodeSeconds"), 0.0)
                                                   .attribute<QString>(QStringLiteral("label"), QString())
                                                   .toOne<Recording>(QStringLiteral("recording"),
                                                                     QStringLiteral("markers"))
                                                   .build();
    return descriptor;
}

std::shared_ptr<Marker> Marker::make(QUuid id, double timecodeSeconds, QString label,
                                     std::shared_ptr<Recording> recording)
{
    auto record = std::make_shared<Marker>(BackingData::withDefaults(entity()));
    record->setId(id);
    record->setTimecodeSeconds(timecodeSeconds);
    record->setLabel(label);
    record->setRecording(recording);
    return record;
}

std::shared_ptr<Recording> Marker::recording() const
{
    return get(Keys::recording);
}

void Marker::setRecording(const std::shared_ptr<Recording> &value)
{
    set(Keys::recording, value);
}

} // namespace Corvane
