/*
 * Describes how a vocabulary term is stored and creates new terms, with entity() as the source of
 * the defaults that make() then overwrites with its arguments; materialise() wraps existing data
 * without touching it.
 */
#include "Models/VocabularyTerm.h"

#include "Platform/Store/EntityBuilder.h"

namespace Corvane {

VocabularyTerm::VocabularyTerm(BackingData data)
    : PersistentModel(std::move(data))
{
}

std::shared_ptr<PersistentModel> VocabularyTerm::materialise(BackingData data)
{
    return std::make_shared<VocabularyTerm>(std::move(data));
}

const EntityDescriptor &VocabularyTerm::entity()
{
    // One descriptor serves every term, so id and createdAt use lambdas to get a new value per
    // record. Keep the order in step with the numbers in Keys.
    static const EntityDescriptor descriptor =
        EntityBuilder<VocabularyTerm>(QStringLiteral("VocabularyTerm"))
            .attribute<QUuid>(QStringLiteral("id"), [] { return QUuid::createUuid(); })
            .attribute<QString>(QStringLiteral("term"), QString())
            .attribute<QStringList>(QStringLiteral("alternativeSpellings"), QStringList())
            .attribute<QString>(QStringLiteral("language"), QStringLiteral("en"))
            .attribute<bool>(QStringLiteral("active"), true)
            .attribute<QDateTime>(QStringLiteral("createdAt"), [] { return QDateTime::currentDateTimeUtc(); })
            .build();
    return descriptor;
}

std::shared_ptr<VocabularyTerm> VocabularyTerm::make(QUuid id, QString term, QStringList alternativeSpellings,
                                                     QString language, bool active, QDateTime createdAt)
{
    auto record = std::make_shared<VocabularyTerm>(BackingData::withDefaults(entity()));
    record->setId(id);
    record->setTerm(term);
    record->setAlternativeSpellings(alternativeSpellings);
    // The "en" default is written twice, in entity() and in the declaration of make(); change both
    // together, as this write replaces the one from entity().
    record->setLanguage(language);
    record->setActive(active);
    record->setCreatedAt(createdAt);
    return record;
}

} // namespace Corvane
