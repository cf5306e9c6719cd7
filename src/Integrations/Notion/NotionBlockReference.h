#pragma once

// One child block as the block listing returns it.

#include "Platform/ValueCoding.h"

#include <QString>

#include <optional>

namespace Corvane {

struct NotionBlockReference
{
    QString id;
    std::optional<QString> type;

    bool operator==(const NotionBlockReference &) const = default;
};
CORVANE_VALUE_RECORD(NotionBlockReference, id, type)

} // namespace Corvane
