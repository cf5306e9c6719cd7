/*
 * Gives typed access to a speaker's stored properties and to the segments attributed to it.
 * Getters and setters go through Keys into the backing data, and the class has no data members of
 * its own. The numbers in Keys, the declarations in entity() and the parameters of make() share
 * one order, so a new property has to be added to all of them alike.
 */
#pragma once

#include "Platform/Store/PersistentModel.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <memory>
#include <optional>
#include <vector>

namespace Corvane {

// Declared only, since Segment.h likewise forward-declares Speaker; code that uses the members of
// a returned segment must include Segment.h itself.
class Segment;

// A person segments are attributed to, across transcripts. Deleting a speaker
// leaves its segments without a speaker.
class Speaker final : public PersistentModel
{
public:
    // Zero-based positions of the declarations in entity(), from id at 0 to segments at 7.
    struct Keys
    {
        static constexpr Key<Speaker, QUuid> id{0};
        static constexpr Key<Speaker, QString> name{1};
        static constexpr Key<Speaker, QString> color{2};
        static constexpr Key<Speaker, QString> avatarSymbol{3};
        // The optional properties separate "not set" from "set but empty", which name, color and
        // avatarSymbol cannot do, as their default is an empty string.
        static constexpr Key<Speaker, std::optional<QByteArray>> fingerprint{4};
        static constexpr Key<Speaker, std::optional<QString>> contactIdentifier{5};
        static constexpr Key<Speaker, std::optional<QString>> role{6};
        static constexpr Key<Speaker, ToMany<Segment>> segments{7};
    };

    // The designated initialiser: the declared defaults first, then every
    // argument through the observed write path, in declaration order.
    static std::shared_ptr<Speaker> make(QUuid id = QUuid::createUuid(), QString name = QString(),
                                         QString color = QString(), QString avatarSymbol = QString(),
                                         std::optional<QByteArray> fingerprint = std::nullopt,
                                         std::optional<QString> contactIdentifier = std::nullopt,
                                         std::optional<QString> role = std::nullopt,
                                         std::vector<std::shared_ptr<Segment>> segments = {});

    // Builds a record over backing data the store supplies; notifies nothing.
    explicit Speaker(BackingData data);
    // Hands the record back as its base type, so the caller need not know it is a Speaker.
    static std::shared_ptr<PersistentModel> materialise(BackingData data);
    static const EntityDescriptor &entity();
    static const std::vector<PropertyDescriptor> &schemaMetadata() { return entity().properties; }

    QUuid id() const { return get(Keys::id); }
    void setId(const QUuid &value) { set(Keys::id, value); }
    QString name() const { return get(Keys::name); }
    void setName(const QString &value) { set(Keys::name, value); }
    QString color() const { return get(Keys::color); }
    void setColor(const QString &value) { set(Keys::color, value); }
    QString avatarSymbol() const { return get(Keys::avatarSymbol); }
    void setAvatarSymbol(const QString &value) { set(Keys::avatarSymbol, value); }
    std::optional<QByteArray> fingerprint() const { return get(Keys::fingerprint); }
    void setFingerprint(const std::optional<QByteArray> &value) { set(Keys::fingerprint, value); }
    std::optional<QString> contactIdentifier() const { return get(Keys::contactIdentifier); }
    void setContactIdentifier(const std::optional<QString> &value) { set(Keys::contactIdentifier, value); }
    // nullopt when no role was given, and isUser() is then false, because an empty optional never
    // equals a string. The comparison is case-sensitive, so "User" does not count either.
    std::optional<QString> role() const { return get(Keys::role); }
    void setRole(const std::optional<QString> &value) { set(Keys::role, value); }
    // Returned by value: adding to or removing from the vector leaves the speaker unchanged until
    // it is passed to setSegments(). The pointers are shared, though, so editing a segment through
    // one changes that record.
    std::vector<std::shared_ptr<Segment>> segments() const;
    void setSegments(const std::vector<std::shared_ptr<Segment>> &value);

    // The person recording: `role` is exactly "user".
    bool isUser() const { return role() == QStringLiteral("user"); }
};

} // namespace Corvane
