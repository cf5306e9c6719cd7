#pragma once

// Model output as Qt Quick StyledText with inline marks only: **bold**,
// *italic*, `code` (monospaced), [label](url) and bare http(s) addresses as
// links, line breaks. Everything else is escaped, so markup the text carries
// (tags, images, entities) shows as written and nothing is loaded. A link
// whose address is not http or https stays plain text. Pure functions.

#include <QString>

namespace Corvane {

class InlineMarkdown
{
public:
    static QString toStyledText(const QString &text);
    // True for an absolute http or https address with a host: the only links
    // a view opens (on click).
    static bool isWebLink(const QString &address);
};

} // namespace Corvane
