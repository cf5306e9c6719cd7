#pragma once

// What the detail column is asked to show: a route of the screen table
// ("transcript", "person", …) and, for a page about one stored record, that
// record. A sidebar destination is the request of its case name with the
// record it carries; a pushed page is an entry of the coordinator's detail
// path. Two requests are equal when both parts are.

#include "Platform/Store/PersistentIdentifier.h"

#include <QString>

#include <optional>

namespace Corvane {

struct ScreenRequest
{
    QString route;
    std::optional<PersistentIdentifier> record;

    bool operator==(const ScreenRequest &) const = default;
};

} // namespace Corvane
