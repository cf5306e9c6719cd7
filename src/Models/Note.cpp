/*
 * Defines the stored schema of a note and the ways a note object is made. The fields live in
 * backing data rather than in C++ members: materialise wraps data passed to it, while make starts
 * from the defaults declared in entity() and then writes its arguments through the setters. The
 * link to a recording is the one property that refers to another model.
 */
#include "Models/Note.h"

#include "Models/Recording.h"
#include "Platform/Store/EntityBuilder.h"

namespace Corvane {

Note::Note(BackingData data)
    : PersistentModel(std::move(data))
{
}

std::shared_ptr<PersistentModel> Note::materialise(BackingData data)
{
    return std::make_shared<Note>(std::move(data));
}

const EntityDescriptor &Note::entity()
{
    // The entries follow the slot numbers in Keys, from id at 0 to recording at 4, so a property
    // added to one list needs its match in the other. The id default is a function, because a
    // plain value would be fixed when this static is built and shared by later notes.
    static const EntityDescriptor descriptor = EntityBuilder<Note>(QStringLiteral("Note"))
                                                   .attribute<QUuid>(QStringLiteral("id"),
                                                                     [] { return QUuid::createUuid(); })
                                                   .attribute<double>(QStringLiteral("timecodeSeconds"), 0.0)
                                                   .attribute<QString>(QStringLiteral("body"), QString())
                                                   .attribute<std::optional<QUuid>>(QStringLiteral("takeID"))
                                                   .toOne<Recording>(QStringLiteral("recording"),
                                                                     QStringLiteral("notes"))
                                                   .build();
    return descriptor;
}

std::shared_ptr<Note> Note::make(QUuid id, double timecodeSeconds, QString body, std::optional<QUuid> takeID,
                                 std::shared_ptr<Recording> recording)
{
    auto record = std::make_shared<Note>(BackingData::withDefaults(entity()));
    record->setId(id);
    record->setTimecodeSeconds(timecodeSeconds);
    record->setBody(body);
    record->setTakeID(takeID);
    record->setRecording(recording);
    return record;
}

std::shared_ptr<Recording> Note::recording() const
{
    return get(Keys::recording);
}

void Note::setRecording(const std::shared_ptr<Recording> &value)
{
    set(Keys::recording, value);
}

} // namespace Corvane
