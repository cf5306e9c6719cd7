#pragma once

// The value of one page property as a page request writes it. Each encodes
// as an object with one member named after its kind:
//   title / rich_text: [{"text":{"content":...}}, ...] (runs of <= 2000 characters)
//   number: the number (a value that is not finite cannot be written: DecodingError)
//   date: {"start":"yyyy-MM-ddTHH:mm:ssZ"} in UTC, whole seconds
//   select: {"name":...}; multi_select: [{"name":...}, ...]
// The property's own name is the key of the map the caller builds.

#include "Platform/ValueCoding.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <variant>

namespace Corvane {

struct NotionPropertyValue
{
    struct Title
    {
        QString text;
        bool operator==(const Title &) const = default;
    };
    struct RichText
    {
        QString text;
        bool operator==(const RichText &) const = default;
    };
    struct Number
    {
        double value = 0;
        bool operator==(const Number &) const = default;
    };
    struct Date
    {
        QDateTime start;
        bool operator==(const Date &) const = default;
    };
    struct Select
    {
        QString name;
        bool operator==(const Select &) const = default;
    };
    struct MultiSelect
    {
        QStringList names;
        bool operator==(const MultiSelect &) const = default;
    };

    std::variant<Title, RichText, Number, Date, Select, MultiSelect> value;

    bool operator==(const NotionPropertyValue &) const = default;

    Json toJson() const;
};

} // namespace Corvane
