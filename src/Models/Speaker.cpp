/*
 * Declares what the store keeps for a speaker and builds speaker records. make() layers its
 * arguments over the defaults from entity(), and materialise() wraps backing data it receives. The
 * list of segments is the other side of Segment's speaker relationship, and its accessors are
 * defined here, where Segment.h is included.
 */
#include "Models/Speaker.h"

#include "Models/Segment.h"
#include "Platform/Store/EntityBuilder.h"

namespace Corvane {

Speaker::Speaker(BackingData data)
    : PersistentModel(std::move(data))
{
}

std::shared_ptr<PersistentModel> Speaker::materialise(BackingData data)
{
    return std::make_shared<Speaker>(std::move(data));
}

const EntityDescriptor &Speaker::entity()
{
    // The inverse names must mirror each other: "segments" here names "speaker" on Segment, and
    // Segment's "speaker" names "segments". Renaming one side means changing both descriptors. The
    // nullify rule clears that link on deletion instead of deleting the segments.
    static const EntityDescriptor descriptor =
        EntityBuilder<Speaker>(QStringLiteral("Speaker"))
            .attribute<QUuid>(QStringLiteral("id"), [] { return QUuid::createUuid(); })
            .attribute<QString>(QStringLiteral("name"), QString())
            .attribute<QString>(QStringLiteral("color"), QString())
            .attribute<QString>(QStringLiteral("avatarSymbol"), QString())
            .attribute<std::optional<QByteArray>>(QStringLiteral("fingerprint"), std::nullopt)
            .attribute<std::optional<QString>>(QStringLiteral("contactIdentifier"), std::nullopt)
            .attribute<std::optional<QString>>(QStringLiteral("role"), std::nullopt)
            .toMany<Segment>(QStringLiteral("segments"), QStringLiteral("speaker"), DeleteRule::nullify)
            .build();
    return descriptor;
}

std::shared_ptr<Speaker> Speaker::make(QUuid id, QString name, QString color, QString avatarSymbol,
                                       std::optional<QByteArray> fingerprint, std::optional<QString> contactIdentifier,
                                       std::optional<QString> role, std::vector<std::shared_ptr<Segment>> segments)
{
    auto record = std::make_shared<Speaker>(BackingData::withDefaults(entity()));
    record->setId(id);
    record->setName(name);
    record->setColor(color);
    record->setAvatarSymbol(avatarSymbol);
    record->setFingerprint(fingerprint);
    record->setContactIdentifier(contactIdentifier);
    record->setRole(role);
    // Linked last, so the speaker's own values are already in place when the segments are
    // attached.
    record->setSegments(segments);
    return record;
}

std::vector<std::shared_ptr<Segment>> Speaker::segments() const
{
    return get(Keys::segments);
}

void Speaker::setSegments(const std::vector<std::shared_ptr<Segment>> &value)
{
    set(Keys::segments, value);
}

} // namespace Corvane
