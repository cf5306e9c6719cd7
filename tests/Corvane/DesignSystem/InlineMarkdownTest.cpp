// Model output as StyledText: the inline marks become tags, everything else is
// escaped (so no tag of the text's own, image or entity reaches the renderer),
// and only http(s) addresses become links.
#include "Corvane/DesignSystem/InlineMarkdown.h"

#include <gtest/gtest.h>

using namespace Corvane;

namespace {

// Compares the whole output string, so a stray tag or a missed escape fails the row. Asterisks
// that hug a word become marks, while the spaced ones in "a * b * c" stay literal, and marks
// inside a code span are kept as text though its angle brackets are still escaped.
TEST(InlineMarkdownTest, InlineMarksBecomeTagsAndEverythingElseIsEscaped)
{
    // Rows are input, then expected output. A full stop after a bare address stays outside the
    // link, and a refused link keeps its brackets and address as escaped text.
    const std::pair<const char *, const char *> table[] = {
        {"", ""},
        {"plain words", "plain words"},
        {"**bold** and *italic*", "<b>bold</b> and <i>italic</i>"},
        {"run `rm -rf <dir>` now", "run <tt>rm -rf &lt;dir&gt;</tt> now"},
        {"`**not bold**`", "<tt>**not bold**</tt>"},
        {"a * b * c", "a * b * c"},
        {"<img src=\"y.png\"> & <b>", "&lt;img src=&quot;y.png&quot;&gt; &amp; &lt;b&gt;"},
        {"line one\nline two", "line one<br>line two"},
        {"See [the notes](https://example.com/a?b=1&c=2).",
         "See <a href=\"https://example.com/a?b=1&amp;c=2\">the notes</a>."},
        {"Go to https://example.com/x.", "Go to <a href=\"https://example.com/x\">https://example.com/x</a>."},
        {"[run](javascript:alert(1))", "[run](javascript:alert(1))"},
        {"[open](file:///etc/passwd)", "[open](file:///etc/passwd)"},
        {"[label](\"><img src=x>)", "[label](&quot;&gt;&lt;img src=x&gt;)"},
        {"Budget moved [1].", "Budget moved [1]."},
    };
    for (const auto &[text, html] : table) {
        // Names the failing input, since all rows share one assertion.
        SCOPED_TRACE(text);
        EXPECT_EQ(InlineMarkdown::toStyledText(QString::fromUtf8(text)), QString::fromUtf8(html));
    }
}

TEST(InlineMarkdownTest, OnlyHttpAndHttpsAddressesWithAHostAreWebLinks)
{
    const std::pair<const char *, bool> table[] = {
        {"https://example.com/x", true}, {"HTTP://example.com", true},       {"http://", false},
        {"javascript:alert(1)", false},  {"file:///etc/passwd", false},      {"mailto:a@b.c", false},
        {"//example.com/x", false},      {"data:text/html,<b>x</b>", false}, {"", false},
    };
    for (const auto &[address, web] : table) {
        SCOPED_TRACE(address);
        EXPECT_EQ(InlineMarkdown::isWebLink(QString::fromUtf8(address)), web);
    }
}

} // namespace
