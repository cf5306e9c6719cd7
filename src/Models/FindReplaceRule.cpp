/*
 * Declares the stored shape of a find-and-replace rule and creates new rules. entity() holds the
 * property list with its defaults, and make() lays the arguments over them. Nothing here matches
 * or replaces text; the rule only carries the settings for it.
 */
#include "Models/FindReplaceRule.h"

#include "Platform/Store/EntityBuilder.h"

namespace Corvane {

FindReplaceRule::FindReplaceRule(BackingData data)
    : PersistentModel(std::move(data))
{
}

std::shared_ptr<PersistentModel> FindReplaceRule::materialise(BackingData data)
{
    // The backing data is moved on to the constructor, so the parameter is spent after this line.
    return std::make_shared<FindReplaceRule>(std::move(data));
}

const EntityDescriptor &FindReplaceRule::entity()
{
    // Initialised on the first call, then returned by reference. The id and createdAt are given as
    // lambdas because a plain value would be fixed at that one moment for later rules too.
    static const EntityDescriptor descriptor =
        EntityBuilder<FindReplaceRule>(QStringLiteral("FindReplaceRule"))
            .attribute<QUuid>(QStringLiteral("id"), [] { return QUuid::createUuid(); })
            .attribute<QString>(QStringLiteral("pattern"), QString())
            .attribute<QString>(QStringLiteral("replacement"), QString())
            .attribute<bool>(QStringLiteral("caseSensitive"), false)
            .attribute<bool>(QStringLiteral("wholeWord"), false)
            .attribute<bool>(QStringLiteral("regex"), false)
            .attribute<bool>(QStringLiteral("active"), true)
            .attribute<FindReplaceScope>(QStringLiteral("scope"), FindReplaceScope::allTranscripts)
            .attribute<qint64>(QStringLiteral("priority"), qint64(0))
            .attribute<QDateTime>(QStringLiteral("createdAt"), [] { return QDateTime::currentDateTimeUtc(); })
            .build();
    return descriptor;
}

std::shared_ptr<FindReplaceRule> FindReplaceRule::make(QUuid id, QString pattern, QString replacement,
                                                       bool caseSensitive, bool wholeWord, bool regex, bool active,
                                                       FindReplaceScope scope, qint64 priority, QDateTime createdAt)
{
    // The defaults appear both in entity() and in the declaration of make(). The arguments win
    // here, since all ten properties are written, so a default changed in only one place would
    // make the two ways of starting a record differ.
    auto record = std::make_shared<FindReplaceRule>(BackingData::withDefaults(entity()));
    record->setId(id);
    record->setPattern(pattern);
    record->setReplacement(replacement);
    record->setCaseSensitive(caseSensitive);
    record->setWholeWord(wholeWord);
    record->setRegex(regex);
    record->setActive(active);
    record->setScope(scope);
    record->setPriority(priority);
    record->setCreatedAt(createdAt);
    return record;
}

} // namespace Corvane
