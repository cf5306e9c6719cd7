#pragma once

#include "Integrations/TextRules/FindReplaceResult.h"

#include <QDateTime>
#include <QString>

#include <memory>
#include <vector>

namespace Corvane {

class FindReplaceRule;

// Applies find-and-replace rules to one text and reports what changed; the
// caller stores the text and appends the records to the transcript's audit
// log. Choosing rules by scope, fetching and saving are the caller's.
//
// The active rules run by descending priority, then oldest first (a stable
// order); each sees the text the previous ones left. A rule is one of:
//  - an expression (`regex` set; `wholeWord` ignored): ICU syntax, case-
//    insensitive unless `caseSensitive`, the replacement a template ("$1"
//    inserts group 1, "\" escapes the next character);
//  - a whole word (`wholeWord` set): "\b" + the escaped pattern + "\b",
//    replaced with the replacement as a template like an expression;
//  - a literal: every non-overlapping occurrence, left to right, replaced
//    with the replacement as it is. Canonically equivalent spellings match
//    (a precomposed "é" finds a decomposed one); where a literal rule
//    changes the text, the text comes back in composed (NFC) form.
// A rule with an empty pattern, or one that matches nothing, leaves no
// record. A rule whose expression does not compile, whose template names a
// missing group or whose matching runs too long is skipped with an error
// log line; the other rules still run. Never fails; holds no state.
class FindReplaceEngine
{
public:
    // `appliedAt` is stamped on every record of the call.
    FindReplaceResult apply(const std::vector<std::shared_ptr<FindReplaceRule>> &rules, const QString &text,
                            const QDateTime &appliedAt = QDateTime::currentDateTimeUtc()) const;
};

} // namespace Corvane
