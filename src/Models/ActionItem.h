#pragma once

#include "Platform/ValueCoding.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QUuid>

#include <optional>

namespace Corvane {

// One action item of a transcript's insights; coded with the keys "id",
// "text", "assigneeName" (when present), "dueDate" (when present), "done".
struct ActionItem
{
    QUuid id;
    QString text;
    std::optional<QString> assigneeName;
    std::optional<QDateTime> dueDate;
    bool done = false;

    friend bool operator==(const ActionItem &, const ActionItem &) = default;
};
CORVANE_VALUE_RECORD(ActionItem, id, text, assigneeName, dueDate, done)

inline size_t qHash(const ActionItem &item, size_t seed = 0)
{
    return qHashMulti(seed, item.id, item.text, item.assigneeName.has_value(), item.assigneeName.value_or(QString()),
                      item.dueDate.has_value(), item.dueDate ? item.dueDate->toMSecsSinceEpoch() : 0, item.done);
}

} // namespace Corvane
