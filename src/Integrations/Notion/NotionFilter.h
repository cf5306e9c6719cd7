#pragma once

// A database query's condition on one rich-text property:
//   {"property":p,"rich_text":{"equals":v}}, "equals" null when absent.

#include "Platform/ValueCoding.h"

#include <QString>

#include <optional>

namespace Corvane {

struct NotionFilter
{
    QString property; // the property's name or id
    std::optional<QString> richTextEquals;

    bool operator==(const NotionFilter &) const = default;

    Json toJson() const
    {
        return Json{{"property", property.toStdString()},
                    {"rich_text", Json{{"equals", richTextEquals ? Json(richTextEquals->toStdString()) : Json()}}}};
    }
};

} // namespace Corvane
