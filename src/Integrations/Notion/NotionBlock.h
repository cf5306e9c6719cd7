#pragma once

// One block of page content as page requests write it:
//   {"object":"block","type":"heading_2","heading_2":{"rich_text":[...]}}
// (or "paragraph"), the text unchanged but cut into runs of at most 2000
// characters (see NotionRichText).

#include "Platform/ValueCoding.h"

#include <QString>

namespace Corvane {

struct NotionBlock
{
    enum class Kind { heading2, paragraph };

    Kind kind = Kind::paragraph;
    QString text;

    static NotionBlock heading2(QString text) { return {Kind::heading2, std::move(text)}; }
    static NotionBlock paragraph(QString text) { return {Kind::paragraph, std::move(text)}; }

    bool operator==(const NotionBlock &) const = default;

    Json toJson() const;
};

} // namespace Corvane
