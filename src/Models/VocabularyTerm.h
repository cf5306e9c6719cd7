/*
 * Gives typed access to a stored vocabulary term. Each getter and setter passes one constant from
 * Keys to the base class's get() or set(), so the key fixes both the property and its C++ type,
 * and the object has no data members of its own. New terms come from make(), while materialise()
 * and the constructor take backing data that already exists.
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

// A custom vocabulary word or phrase with alternative spellings, per language.
class VocabularyTerm final : public PersistentModel
{
public:
    // The numbers run from 0 in the order in which entity() declares the attributes. Inserting or
    // moving a property means changing both places, and the value type here has to agree with the
    // one given there.
    struct Keys
    {
        static constexpr Key<VocabularyTerm, QUuid> id{0};
        static constexpr Key<VocabularyTerm, QString> term{1};
        static constexpr Key<VocabularyTerm, QStringList> alternativeSpellings{2};
        static constexpr Key<VocabularyTerm, QString> language{3};
        static constexpr Key<VocabularyTerm, bool> active{4};
        static constexpr Key<VocabularyTerm, QDateTime> createdAt{5};
    };

    // The designated initialiser: the declared defaults first, then every
    // argument through the observed write path, in declaration order.
    static std::shared_ptr<VocabularyTerm> make(QUuid id = QUuid::createUuid(), QString term = QString(),
                                                QStringList alternativeSpellings = QStringList(),
                                                QString language = QStringLiteral("en"), bool active = true,
                                                QDateTime createdAt = QDateTime::currentDateTimeUtc());

    // Builds a record over backing data the store supplies; notifies nothing.
    explicit VocabularyTerm(BackingData data);
    static std::shared_ptr<PersistentModel> materialise(BackingData data);
    static const EntityDescriptor &entity();
    // Refers into the static descriptor from entity(), so the reference stays valid after the
    // call.
    static const std::vector<PropertyDescriptor> &schemaMetadata() { return entity().properties; }

    QUuid id() const { return get(Keys::id); }
    void setId(const QUuid &value) { set(Keys::id, value); }
    QString term() const { return get(Keys::term); }
    void setTerm(const QString &value) { set(Keys::term, value); }
    // Returns a copy: appending to it leaves the record unchanged until the list is passed to
    // setAlternativeSpellings().
    QStringList alternativeSpellings() const { return get(Keys::alternativeSpellings); }
    void setAlternativeSpellings(const QStringList &value) { set(Keys::alternativeSpellings, value); }
    QString language() const { return get(Keys::language); }
    void setLanguage(const QString &value) { set(Keys::language, value); }
    bool active() const { return get(Keys::active); }
    void setActive(bool value) { set(Keys::active, value); }
    QDateTime createdAt() const { return get(Keys::createdAt); }
    void setCreatedAt(const QDateTime &value) { set(Keys::createdAt, value); }
};

} // namespace Corvane
