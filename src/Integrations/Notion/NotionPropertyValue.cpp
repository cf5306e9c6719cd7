/*
 * Turns the held alternative into its JSON object through a visitor with one overload per kind, so
 * a kind added to the variant needs an overload here before it compiles. Title and rich text share
 * the same run splitting.
 */
#include "Integrations/Notion/NotionPropertyValue.h"

#include "Integrations/Notion/NotionRichText.h"
#include "Platform/TextFormat.h"

#include <cmath>

namespace Corvane {

namespace {

Json named(const QString &name)
{
    return Json{{"name", name.toStdString()}};
}

} // namespace

Json NotionPropertyValue::toJson() const
{
    struct Visitor
    {
        Json operator()(const Title &v) const { return Json{{"title", NotionRichText::array(v.text)}}; }
        Json operator()(const RichText &v) const { return Json{{"rich_text", NotionRichText::array(v.text)}}; }
        Json operator()(const Number &v) const
        {
            // JSON has no form for NaN or infinity, so the value is refused here instead of being
            // sent as something else.
            if (!std::isfinite(v.value))
                throw DecodingError(DecodingError::Reason::DataCorrupted,
                                    "Unable to encode Double." + std::to_string(v.value) + " directly in JSON.");
            return Json{{"number", v.value}};
        }
        Json operator()(const Date &v) const { return Json{{"date", Json{{"start", iso8601(v.start).toStdString()}}}}; }
        Json operator()(const Select &v) const { return Json{{"select", named(v.name)}}; }
        Json operator()(const MultiSelect &v) const
        {
            // Starts as an explicit array so that an empty list of names encodes as [] and not as
            // null.
            Json names = Json::array();
            for (const QString &name : v.names)
                names.push_back(named(name));
            return Json{{"multi_select", names}};
        }
    };
    return std::visit(Visitor{}, value);
}

} // namespace Corvane
