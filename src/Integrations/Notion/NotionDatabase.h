#pragma once

// One database as the search lists it: its title spans, its property
// schemas by name, and its address. Every listed key but "url" is required
// (a property without "name" fails the whole answer).

#include "Platform/ValueCoding.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace Corvane {

struct NotionDatabase
{
    struct RichTextSpan
    {
        QString plainText;
        bool operator==(const RichTextSpan &) const = default;
    };
    struct PropertySchema
    {
        QString id;
        QString name;
        QString type; // as the service sends it ("title", "rich_text", ...)
        bool operator==(const PropertySchema &) const = default;
    };

    QString id;
    QList<RichTextSpan> title;
    QMap<QString, PropertySchema> properties;
    std::optional<QString> url;

    bool operator==(const NotionDatabase &) const = default;

    // The first span's text; empty when there is none.
    QString displayTitle() const { return title.isEmpty() ? QString() : title.first().plainText; }
};

inline void to_json(Json &json, const NotionDatabase::RichTextSpan &value)
{
    json = Json::object();
    encodeField(json, "plain_text", value.plainText);
}
inline void from_json(const Json &json, NotionDatabase::RichTextSpan &value)
{
    detail::requireObject(json, "RichTextSpan");
    decodeField(json, "plain_text", value.plainText);
}
inline void to_json(Json &json, const NotionDatabase::PropertySchema &value)
{
    json = Json::object();
    encodeField(json, "id", value.id);
    encodeField(json, "name", value.name);
    encodeField(json, "type", value.type);
}
inline void from_json(const Json &json, NotionDatabase::PropertySchema &value)
{
    detail::requireObject(json, "PropertySchema");
    decodeField(json, "id", value.id);
    decodeField(json, "name", value.name);
    decodeField(json, "type", value.type);
}
inline void to_json(Json &json, const NotionDatabase &value)
{
    json = Json::object();
    encodeField(json, "id", value.id);
    encodeField(json, "title", value.title);
    encodeField(json, "properties", value.properties);
    encodeField(json, "url", value.url);
}
inline void from_json(const Json &json, NotionDatabase &value)
{
    detail::requireObject(json, "NotionDatabase");
    decodeField(json, "id", value.id);
    decodeField(json, "title", value.title);
    decodeField(json, "properties", value.properties);
    decodeField(json, "url", value.url);
}

} // namespace Corvane
