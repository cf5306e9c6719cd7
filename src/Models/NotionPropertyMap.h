#pragma once

#include "Platform/ValueCoding.h"

#include <QString>

#include <optional>

namespace Corvane {

// The Notion identifiers of the target database's properties. Absent fields
// are left out of the JSON (never null); null reads as absent.
struct NotionPropertyMap
{
    QString titlePropertyID;
    std::optional<QString> createdPropertyID;
    std::optional<QString> durationPropertyID;
    std::optional<QString> modelPropertyID;
    std::optional<QString> languagePropertyID;
    std::optional<QString> speakersPropertyID;
    std::optional<QString> tagsPropertyID;
    std::optional<QString> corvaneIdPropertyID;

    friend bool operator==(const NotionPropertyMap &, const NotionPropertyMap &) = default;
};
CORVANE_VALUE_RECORD(NotionPropertyMap, titlePropertyID, createdPropertyID, durationPropertyID, modelPropertyID,
                     languagePropertyID, speakersPropertyID, tagsPropertyID, corvaneIdPropertyID)

} // namespace Corvane
