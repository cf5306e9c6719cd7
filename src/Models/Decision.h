#pragma once

#include "Platform/ValueCoding.h"

#include <QHash>
#include <QString>
#include <QUuid>

#include <optional>

namespace Corvane {

// One decision of a transcript's insights; keys "id", "text", "madeBy" (when present).
struct Decision
{
    QUuid id;
    QString text;
    std::optional<QString> madeBy;

    friend bool operator==(const Decision &, const Decision &) = default;
};
CORVANE_VALUE_RECORD(Decision, id, text, madeBy)

inline size_t qHash(const Decision &decision, size_t seed = 0)
{
    return qHashMulti(seed, decision.id, decision.text, decision.madeBy.has_value(),
                      decision.madeBy.value_or(QString()));
}

} // namespace Corvane
