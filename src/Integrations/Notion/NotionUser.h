/*
 * Decodes the user and, nested inside it, the bot details that may carry the workspace's name. The
 * user's from_json hands the "bot" member to the BotInfo overload, and to_json mirrors the same
 * keys, so a key changed on one side must change on the other.
 */
#pragma once

// The owner of a token, as "users/me" answers it. Only "id" is required;
// other members are ignored.

#include "Platform/ValueCoding.h"

#include <QString>

#include <optional>

namespace Corvane {

struct NotionUser
{
    struct BotInfo
    {
        std::optional<QString> workspaceName;
        bool operator==(const BotInfo &) const = default;
    };

    QString id;
    std::optional<QString> name;
    std::optional<QString> type;
    // The workspace name is optional at two levels: test bot first, then workspaceName inside it.
    std::optional<BotInfo> bot;

    bool operator==(const NotionUser &) const = default;
};

inline void to_json(Json &json, const NotionUser::BotInfo &value)
{
    json = Json::object();
    encodeField(json, "workspace_name", value.workspaceName);
}
// A bot member that is present must be an object, even though the name inside it may be missing.
inline void from_json(const Json &json, NotionUser::BotInfo &value)
{
    detail::requireObject(json, "BotInfo");
    decodeField(json, "workspace_name", value.workspaceName);
}
inline void to_json(Json &json, const NotionUser &value)
{
    json = Json::object();
    encodeField(json, "id", value.id);
    encodeField(json, "name", value.name);
    encodeField(json, "type", value.type);
    encodeField(json, "bot", value.bot);
}
inline void from_json(const Json &json, NotionUser &value)
{
    detail::requireObject(json, "NotionUser");
    decodeField(json, "id", value.id);
    decodeField(json, "name", value.name);
    decodeField(json, "type", value.type);
    decodeField(json, "bot", value.bot);
}

} // namespace Corvane
