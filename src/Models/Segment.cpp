/*
 * Declares what the store keeps for a segment and builds segment records in two ways. make()
 * starts from backing data filled with the defaults in entity() and writes its arguments through
 * the setters, while materialise() wraps backing data it is handed and writes nothing. Both end in
 * the same constructor, which passes the data on to PersistentModel. The relationship accessors
 * are defined here because the header only forward-declares Transcript and Speaker.
 */
#include "Models/Segment.h"

#include "Models/Speaker.h"
#include "Models/Transcript.h"
#include "Platform/Store/EntityBuilder.h"

namespace Corvane {

Segment::Segment(BackingData data)
    : PersistentModel(std::move(data))
{
}

std::shared_ptr<PersistentModel> Segment::materialise(BackingData data)
{
    return std::make_shared<Segment>(std::move(data));
}

const EntityDescriptor &Segment::entity()
{
    // Built once, on the first call, and shared from then on; C++ makes this initialisation
    // thread-safe. The id default is a function because a plain value would be generated once,
    // here, and be the same for later records. The declarations follow the numbers in Keys.
    static const EntityDescriptor descriptor =
        EntityBuilder<Segment>(QStringLiteral("Segment"))
            .attribute<QUuid>(QStringLiteral("id"), [] { return QUuid::createUuid(); })
            .attribute<double>(QStringLiteral("startSeconds"), 0.0)
            .attribute<double>(QStringLiteral("endSeconds"), 0.0)
            .attribute<QString>(QStringLiteral("text"), QString())
            .attribute<bool>(QStringLiteral("isStarred"), false)
            .attribute<bool>(QStringLiteral("isFavorite"), false)
            .attribute<bool>(QStringLiteral("isIgnored"), false)
            .toOne<Transcript>(QStringLiteral("transcript"), QStringLiteral("segments"))
            .toOne<Speaker>(QStringLiteral("speaker"), QStringLiteral("segments"))
            .attribute<std::optional<AudioSource>>(QStringLiteral("audioSource"), std::nullopt)
            .attribute<std::optional<bool>>(QStringLiteral("isLive"), std::nullopt)
            .build();
    return descriptor;
}

std::shared_ptr<Segment> Segment::make(QUuid id, double startSeconds, double endSeconds, QString text, bool isStarred,
                                       bool isFavorite, bool isIgnored, std::shared_ptr<Transcript> transcript,
                                       std::shared_ptr<Speaker> speaker, std::optional<AudioSource> audioSource,
                                       std::optional<bool> isLive)
{
    auto record = std::make_shared<Segment>(BackingData::withDefaults(entity()));
    record->setId(id);
    record->setStartSeconds(startSeconds);
    record->setEndSeconds(endSeconds);
    record->setText(text);
    record->setIsStarred(isStarred);
    record->setIsFavorite(isFavorite);
    record->setIsIgnored(isIgnored);
    // By now the id, times, text and flags hold their final values, while audioSource and isLive
    // are still at their nullopt defaults, so code reacting to this write sees the record in that
    // state.
    record->setTranscript(transcript);
    record->setSpeaker(speaker);
    record->setAudioSource(audioSource);
    record->setIsLive(isLive);
    return record;
}

std::shared_ptr<Transcript> Segment::transcript() const
{
    return get(Keys::transcript);
}

void Segment::setTranscript(const std::shared_ptr<Transcript> &value)
{
    set(Keys::transcript, value);
}

std::shared_ptr<Speaker> Segment::speaker() const
{
    return get(Keys::speaker);
}

void Segment::setSpeaker(const std::shared_ptr<Speaker> &value)
{
    set(Keys::speaker, value);
}

} // namespace Corvane
