/*
 * Declares the stored shape of an ignore rule and creates new rules. make() begins with the
 * defaults from entity() and writes its arguments over them, while materialise() adopts existing
 * backing data unchanged. Matching segments against the pattern is not done here.
 */
#include "Models/IgnoredRule.h"

#include "Platform/Store/EntityBuilder.h"

namespace Corvane {

IgnoredRule::IgnoredRule(BackingData data)
    : PersistentModel(std::move(data))
{
}

std::shared_ptr<PersistentModel> IgnoredRule::materialise(BackingData data)
{
    return std::make_shared<IgnoredRule>(std::move(data));
}

const EntityDescriptor &IgnoredRule::entity()
{
    // One descriptor serves the whole program run. The lambdas for id and createdAt keep that
    // single construction from freezing one id and one time into the defaults, and nullopt for
    // language and source leaves a new rule unlimited.
    static const EntityDescriptor descriptor =
        EntityBuilder<IgnoredRule>(QStringLiteral("IgnoredRule"))
            .attribute<QUuid>(QStringLiteral("id"), [] { return QUuid::createUuid(); })
            .attribute<QString>(QStringLiteral("pattern"), QString())
            .attribute<bool>(QStringLiteral("regex"), false)
            .attribute<std::optional<QString>>(QStringLiteral("language"), std::nullopt)
            .attribute<bool>(QStringLiteral("active"), true)
            .attribute<bool>(QStringLiteral("seeded"), false)
            .attribute<QDateTime>(QStringLiteral("createdAt"), [] { return QDateTime::currentDateTimeUtc(); })
            .attribute<std::optional<RecordingSource>>(QStringLiteral("source"), std::nullopt)
            .build();
    return descriptor;
}

std::shared_ptr<IgnoredRule> IgnoredRule::make(QUuid id, QString pattern, bool regex, std::optional<QString> language,
                                               bool active, bool seeded, QDateTime createdAt,
                                               std::optional<RecordingSource> source)
{
    // Besides regex, the arguments active and seeded are neighbouring bools: a call that swaps
    // them compiles and creates an inactive, seeded rule from true and false.
    auto record = std::make_shared<IgnoredRule>(BackingData::withDefaults(entity()));
    record->setId(id);
    record->setPattern(pattern);
    record->setRegex(regex);
    record->setLanguage(language);
    record->setActive(active);
    record->setSeeded(seeded);
    record->setCreatedAt(createdAt);
    record->setSource(source);
    return record;
}

} // namespace Corvane
