/*
 * Encodes a block by using its type string twice, as the value of "type" and as the key of the
 * member that holds the text.
 */
#include "Integrations/Notion/NotionBlock.h"

#include "Integrations/Notion/NotionRichText.h"

namespace Corvane {

Json NotionBlock::toJson() const
{
    const char *type = kind == Kind::heading2 ? "heading_2" : "paragraph";
    return Json{{"object", "block"}, {"type", type}, {type, Json{{"rich_text", NotionRichText::array(text)}}}};
}

} // namespace Corvane
