/*
 * Gives typed access to a stored ignore rule. Reads and writes go through the inherited get and
 * set with a constant from Keys that fixes both position and value type. The two limits, language
 * and source, are optionals, so "no limit" is a state of its own and not a special text or enum
 * value.
 */
#pragma once

#include "Models/RecordingSource.h"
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

// A pattern that marks matching segments as ignored, optionally limited to one
// transcript language and one recording source.
class IgnoredRule final : public PersistentModel
{
public:
    // The positions repeat the attribute order in entity(), from id at 0 to source at 7. If an
    // attribute is inserted there, the keys after it must move too, or they would address a
    // neighbouring property.
    struct Keys
    {
        static constexpr Key<IgnoredRule, QUuid> id{0};
        static constexpr Key<IgnoredRule, QString> pattern{1};
        static constexpr Key<IgnoredRule, bool> regex{2};
        static constexpr Key<IgnoredRule, std::optional<QString>> language{3};
        static constexpr Key<IgnoredRule, bool> active{4};
        static constexpr Key<IgnoredRule, bool> seeded{5};
        static constexpr Key<IgnoredRule, QDateTime> createdAt{6};
        static constexpr Key<IgnoredRule, std::optional<RecordingSource>> source{7};
    };

    // The designated initialiser: the declared defaults first, then every
    // argument through the observed write path, in declaration order.
    static std::shared_ptr<IgnoredRule> make(QUuid id = QUuid::createUuid(), QString pattern = QString(),
                                             bool regex = false, std::optional<QString> language = std::nullopt,
                                             bool active = true, bool seeded = false,
                                             QDateTime createdAt = QDateTime::currentDateTimeUtc(),
                                             std::optional<RecordingSource> source = std::nullopt);

    // Builds a record over backing data the store supplies; notifies nothing.
    explicit IgnoredRule(BackingData data);
    // Wraps backing data as a record behind the base type, without running the setters.
    static std::shared_ptr<PersistentModel> materialise(BackingData data);
    static const EntityDescriptor &entity();
    // Exposes the property list of the shared static descriptor, not a copy.
    static const std::vector<PropertyDescriptor> &schemaMetadata() { return entity().properties; }

    QUuid id() const { return get(Keys::id); }
    void setId(const QUuid &value) { set(Keys::id, value); }
    QString pattern() const { return get(Keys::pattern); }
    void setPattern(const QString &value) { set(Keys::pattern, value); }
    bool regex() const { return get(Keys::regex); }
    void setRegex(bool value) { set(Keys::regex, value); }
    std::optional<QString> language() const { return get(Keys::language); }
    // nullopt lifts the language limit. An empty string is a different stored value: the optional
    // then holds a text.
    void setLanguage(const std::optional<QString> &value) { set(Keys::language, value); }
    bool active() const { return get(Keys::active); }
    // Switching a rule off changes only its own record here; bringing back the segments it hid is
    // work for the caller.
    void setActive(bool value) { set(Keys::active, value); }
    bool seeded() const { return get(Keys::seeded); }
    void setSeeded(bool value) { set(Keys::seeded, value); }
    QDateTime createdAt() const { return get(Keys::createdAt); }
    void setCreatedAt(const QDateTime &value) { set(Keys::createdAt, value); }
    std::optional<RecordingSource> source() const { return get(Keys::source); }
    // nullopt lets the rule apply whatever the recording source.
    void setSource(const std::optional<RecordingSource> &value) { set(Keys::source, value); }
};

} // namespace Corvane
