/*
 * Gives typed access to a stored find-and-replace rule. The accessors hand a constant from Keys to
 * the inherited get and set, which work on the backing data, so the class adds no state. The order
 * in which rules apply is not enforced here: it rests on the code that fetches them sorting by
 * priority and createdAt.
 */
#pragma once

#include "Models/FindReplaceScope.h"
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

// A find-and-replace rule for transcript text; applied by descending
// `priority`, then oldest `createdAt` first.
class FindReplaceRule final : public PersistentModel
{
public:
    // Each number is the property's position in entity(), counted from 0: pattern is 1, scope is
    // 7, createdAt is 9. Four neighbouring keys are all bool, so a mix-up among 3 to 6 would still
    // compile and would read the wrong flag.
    struct Keys
    {
        static constexpr Key<FindReplaceRule, QUuid> id{0};
        static constexpr Key<FindReplaceRule, QString> pattern{1};
        static constexpr Key<FindReplaceRule, QString> replacement{2};
        static constexpr Key<FindReplaceRule, bool> caseSensitive{3};
        static constexpr Key<FindReplaceRule, bool> wholeWord{4};
        static constexpr Key<FindReplaceRule, bool> regex{5};
        static constexpr Key<FindReplaceRule, bool> active{6};
        static constexpr Key<FindReplaceRule, FindReplaceScope> scope{7};
        static constexpr Key<FindReplaceRule, qint64> priority{8};
        static constexpr Key<FindReplaceRule, QDateTime> createdAt{9};
    };

    // The designated initialiser: the declared defaults first, then every
    // argument through the observed write path, in declaration order.
    static std::shared_ptr<FindReplaceRule> make(QUuid id = QUuid::createUuid(), QString pattern = QString(),
                                                 QString replacement = QString(), bool caseSensitive = false,
                                                 bool wholeWord = false, bool regex = false, bool active = true,
                                                 FindReplaceScope scope = FindReplaceScope::allTranscripts,
                                                 qint64 priority = 0,
                                                 QDateTime createdAt = QDateTime::currentDateTimeUtc());

    // Builds a record over backing data the store supplies; notifies nothing.
    explicit FindReplaceRule(BackingData data);
    // A static factory with the base type as its result, for callers that hold backing data and do
    // not name this class.
    static std::shared_ptr<PersistentModel> materialise(BackingData data);
    static const EntityDescriptor &entity();
    // The first call builds the descriptor through entity(); later calls return the same list.
    static const std::vector<PropertyDescriptor> &schemaMetadata() { return entity().properties; }

    QUuid id() const { return get(Keys::id); }
    void setId(const QUuid &value) { set(Keys::id, value); }
    // Returned by value: changing the returned string leaves the rule as it was until setPattern
    // is called.
    QString pattern() const { return get(Keys::pattern); }
    void setPattern(const QString &value) { set(Keys::pattern, value); }
    QString replacement() const { return get(Keys::replacement); }
    void setReplacement(const QString &value) { set(Keys::replacement, value); }
    bool caseSensitive() const { return get(Keys::caseSensitive); }
    void setCaseSensitive(bool value) { set(Keys::caseSensitive, value); }
    bool wholeWord() const { return get(Keys::wholeWord); }
    void setWholeWord(bool value) { set(Keys::wholeWord, value); }
    bool regex() const { return get(Keys::regex); }
    // The flag and the pattern are stored independently, so switching this on does not look at the
    // text already in pattern.
    void setRegex(bool value) { set(Keys::regex, value); }
    bool active() const { return get(Keys::active); }
    void setActive(bool value) { set(Keys::active, value); }
    FindReplaceScope scope() const { return get(Keys::scope); }
    void setScope(FindReplaceScope value) { set(Keys::scope, value); }
    qint64 priority() const { return get(Keys::priority); }
    // Signed, with 0 as the default, so a rule can be placed after the default ones with a
    // negative number: 5 applies before 0, and 0 before -1.
    void setPriority(qint64 value) { set(Keys::priority, value); }
    QDateTime createdAt() const { return get(Keys::createdAt); }
    void setCreatedAt(const QDateTime &value) { set(Keys::createdAt, value); }
};

} // namespace Corvane
