#pragma once

#include "Platform/ValueCoding.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QUuid>

namespace Corvane {

// One firing of a find-and-replace rule on a transcript (its audit log). Every
// key is required.
struct FindReplaceApplication
{
    QUuid ruleID;
    QString pattern;
    QString replacement;
    QDateTime appliedAt;
    qint64 matchCount = 0;

    friend bool operator==(const FindReplaceApplication &, const FindReplaceApplication &) = default;
};
CORVANE_VALUE_RECORD(FindReplaceApplication, ruleID, pattern, replacement, appliedAt, matchCount)

inline size_t qHash(const FindReplaceApplication &entry, size_t seed = 0)
{
    return qHashMulti(seed, entry.ruleID, entry.pattern, entry.replacement, entry.appliedAt.toMSecsSinceEpoch(),
                      entry.matchCount);
}

} // namespace Corvane
