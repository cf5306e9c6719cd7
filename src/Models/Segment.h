/*
 * Gives typed access to the stored properties of a segment. Each accessor pairs a getter and a
 * setter over one entry of Keys, so the values live in the model's backing data and the class adds
 * no data members of its own. Keys, the declarations in entity() and the parameters of make() list
 * the properties in the same order and have to be changed together. Plain values are read and
 * written inline, whereas the two relationships are handled in the source file.
 */
#pragma once

#include "Models/AudioSource.h"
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

// Forward declarations are enough here because shared_ptr can be passed and returned with an
// incomplete type. Speaker.h does the same for Segment, so neither header needs to include the
// other.
class Speaker;
class Transcript;

// One timed piece of a transcript's text, attributed to at most one speaker.
class Segment final : public PersistentModel
{
public:
    // The numbers are the zero-based positions of the declarations in entity(): transcript is
    // declared eighth and has 7. Inserting a property in the middle shifts the numbers after it.
    struct Keys
    {
        static constexpr Key<Segment, QUuid> id{0};
        static constexpr Key<Segment, double> startSeconds{1};
        static constexpr Key<Segment, double> endSeconds{2};
        static constexpr Key<Segment, QString> text{3};
        static constexpr Key<Segment, bool> isStarred{4};
        static constexpr Key<Segment, bool> isFavorite{5};
        static constexpr Key<Segment, bool> isIgnored{6};
        static constexpr Key<Segment, ToOne<Transcript>> transcript{7};
        static constexpr Key<Segment, ToOne<Speaker>> speaker{8};
        // std::optional needs the complete type, which is why AudioSource.h is included rather
        // than forward-declared.
        static constexpr Key<Segment, std::optional<AudioSource>> audioSource{9};
        // Three states: nullopt means nothing was recorded, which differs from an explicit false.
        // Test has_value() before using the flag, since an optional holding false still converts
        // to true in a condition.
        static constexpr Key<Segment, std::optional<bool>> isLive{10};
    };

    // The designated initialiser: the declared defaults first, then every
    // argument through the observed write path, in declaration order.
    static std::shared_ptr<Segment> make(QUuid id = QUuid::createUuid(), double startSeconds = 0.0,
                                         double endSeconds = 0.0, QString text = QString(), bool isStarred = false,
                                         bool isFavorite = false, bool isIgnored = false,
                                         std::shared_ptr<Transcript> transcript = nullptr,
                                         std::shared_ptr<Speaker> speaker = nullptr,
                                         std::optional<AudioSource> audioSource = std::nullopt,
                                         std::optional<bool> isLive = std::nullopt);

    // Builds a record over backing data the store supplies; notifies nothing.
    explicit Segment(BackingData data);
    // Returns the base type, so a caller can create a record without naming Segment.
    static std::shared_ptr<PersistentModel> materialise(BackingData data);
    static const EntityDescriptor &entity();
    // The reference points into the static descriptor of entity(), so it stays valid after the
    // call.
    static const std::vector<PropertyDescriptor> &schemaMetadata() { return entity().properties; }

    QUuid id() const { return get(Keys::id); }
    void setId(const QUuid &value) { set(Keys::id, value); }
    double startSeconds() const { return get(Keys::startSeconds); }
    void setStartSeconds(double value) { set(Keys::startSeconds, value); }
    double endSeconds() const { return get(Keys::endSeconds); }
    void setEndSeconds(double value) { set(Keys::endSeconds, value); }
    QString text() const { return get(Keys::text); }
    void setText(const QString &value) { set(Keys::text, value); }
    bool isStarred() const { return get(Keys::isStarred); }
    void setIsStarred(bool value) { set(Keys::isStarred, value); }
    bool isFavorite() const { return get(Keys::isFavorite); }
    void setIsFavorite(bool value) { set(Keys::isFavorite, value); }
    bool isIgnored() const { return get(Keys::isIgnored); }
    void setIsIgnored(bool value) { set(Keys::isIgnored, value); }
    std::shared_ptr<Transcript> transcript() const;
    void setTranscript(const std::shared_ptr<Transcript> &value);
    std::shared_ptr<Speaker> speaker() const;
    void setSpeaker(const std::shared_ptr<Speaker> &value);
    std::optional<AudioSource> audioSource() const { return get(Keys::audioSource); }
    void setAudioSource(const std::optional<AudioSource> &value) { set(Keys::audioSource, value); }
    std::optional<bool> isLive() const { return get(Keys::isLive); }
    void setIsLive(const std::optional<bool> &value) { set(Keys::isLive, value); }
};

} // namespace Corvane
