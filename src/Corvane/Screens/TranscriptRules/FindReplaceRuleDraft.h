#pragma once

#include "Models/FindReplaceScope.h"

#include <QString>
#include <QUuid>

#include <memory>

namespace Corvane {

class FindReplaceRule;

// The editable copy of one find-and-replace rule that the editor works on.
// A blank draft (adding) has a new id, empty texts, no flags, active, the
// scope allTranscripts, priority 0 and is not existing; a draft of a stored
// rule copies everything but createdAt.
struct FindReplaceRuleDraft
{
    QUuid id = QUuid::createUuid();
    QString pattern;
    QString replacement;
    bool caseSensitive = false;
    bool wholeWord = false;
    bool regex = false;
    bool active = true;
    FindReplaceScope scope = FindReplaceScope::allTranscripts;
    qint64 priority = 0;
    bool isExisting = false;

    static FindReplaceRuleDraft of(const FindReplaceRule &rule);
    // Save is offered only for a pattern with something besides white space.
    bool canSave() const { return !pattern.trimmed().isEmpty(); }
    // The draft as a rule record that is not stored (for the live test).
    std::shared_ptr<FindReplaceRule> toRule() const;
    // Writes the draft's fields into `rule` (not its id or createdAt).
    void writeTo(FindReplaceRule &rule) const;

    bool operator==(const FindReplaceRuleDraft &) const = default;
};

} // namespace Corvane
