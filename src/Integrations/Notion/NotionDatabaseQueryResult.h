/*
 * Decoding runs from the row down: the row asks for its id and its property map, the properties in
 * the map go through their own from_json, and their text spans through the one for RichTextItem.
 * The overloads are found through the namespace of their argument types, so they must stay beside
 * the structs. NotionExporter uses a found row for its id alone, as the page to update.
 */
#pragma once

// One row of a database query: the page id and its properties. A property of
// any type decodes as long as it has "id" and "type"; only rich-text ones
// carry their text.

#include "Platform/ValueCoding.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace Corvane {

struct NotionDatabaseQueryResult
{
    struct RichTextItem
    {
        QString plainText;
        bool operator==(const RichTextItem &) const = default;
    };
    struct PropertyValueResponse
    {
        QString id;
        QString type;
        // Optional so that a property without a text list stays distinct from a rich-text property
        // whose list is empty.
        std::optional<QList<RichTextItem>> richText;
        bool operator==(const PropertyValueResponse &) const = default;
    };

    QString id;
    QMap<QString, PropertyValueResponse> properties;

    bool operator==(const NotionDatabaseQueryResult &) const = default;
};

inline void to_json(Json &json, const NotionDatabaseQueryResult::RichTextItem &value)
{
    json = Json::object();
    encodeField(json, "plain_text", value.plainText);
}
inline void from_json(const Json &json, NotionDatabaseQueryResult::RichTextItem &value)
{
    detail::requireObject(json, "RichTextItem");
    decodeField(json, "plain_text", value.plainText);
}
inline void to_json(Json &json, const NotionDatabaseQueryResult::PropertyValueResponse &value)
{
    json = Json::object();
    encodeField(json, "id", value.id);
    encodeField(json, "type", value.type);
    encodeField(json, "rich_text", value.richText);
}
// Other members are not read, so the value of a number or select property is dropped here and
// to_json cannot bring it back.
inline void from_json(const Json &json, NotionDatabaseQueryResult::PropertyValueResponse &value)
{
    detail::requireObject(json, "PropertyValueResponse");
    decodeField(json, "id", value.id);
    decodeField(json, "type", value.type);
    decodeField(json, "rich_text", value.richText);
}
inline void to_json(Json &json, const NotionDatabaseQueryResult &value)
{
    json = Json::object();
    encodeField(json, "id", value.id);
    encodeField(json, "properties", value.properties);
}
inline void from_json(const Json &json, NotionDatabaseQueryResult &value)
{
    detail::requireObject(json, "NotionDatabaseQueryResult");
    decodeField(json, "id", value.id);
    decodeField(json, "properties", value.properties);
}

} // namespace Corvane
