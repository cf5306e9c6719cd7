#pragma once

// The answer to a page creation or update.

#include "Platform/ValueCoding.h"

#include <QString>

#include <optional>

namespace Corvane {

struct NotionPage
{
    QString id;
    std::optional<QString> url;
    std::optional<bool> archived;

    bool operator==(const NotionPage &) const = default;
};
CORVANE_VALUE_RECORD(NotionPage, id, url, archived)

} // namespace Corvane
