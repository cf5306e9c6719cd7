// ICU expressions as the text rules use them: matching, templates, errors
// and the bound on runaway backtracking.
#include "Platform/Text/RegexPattern.h"
#include "Platform/Text/UnicodeText.h"

#include <gtest/gtest.h>

using namespace Corvane;

namespace {

// Leaves the syntax at its default, under which metacharacters keep their meaning, as the rows
// with plain `{}` options show. Case folding is the only change.
RegexPattern::Options insensitive{.caseInsensitive = true};
RegexPattern::Options literal{.syntax = RegexPattern::Syntax::literal, .caseInsensitive = true};

} // namespace

TEST(RegexPatternTest, MatchesAndReplacesWithIcuSemantics)
{
    // `count` serves two checks: the number of matches, and whether `containsMatch` is true. A row
    // with count 0 must get its text back unchanged from `replaceAll`.
    struct Case
    {
        const char *name;
        QString pattern;
        RegexPattern::Options options;
        QString text;
        qsizetype count;
        QString replacement;
        QString replaced;
    };
    // `x*` on "ab" matches emptily before a, before b and at the end, so three dashes go in:
    // "-a-b-". Full folding turns ß into ss, which lets seven letters match the six of Straße.
    // "cafés" stays because é counts as a word character, leaving no boundary before the s.
    const std::vector<Case> cases = {
        {"groups in the template", R"((\w+)@(\w+))", {}, "ana@host and bo@box", 2, "$2:$1", "host:ana and box:bo"},
        {"$0 is the whole match", R"(\d+)", {}, "a1 b22", 2, "<$0>", "a<1> b<22>"},
        {"backslash escapes a dollar", "cost", {}, "cost", 1, R"(\$5)", "$5"},
        {"dot stops at a line break", "a.b", {}, "a\nb axb", 1, "_", "a\nb _"},
        {"anchors only at the ends of the whole text", "^x$", {}, "x\nx", 0, "", "x\nx"},
        {"word boundary around non-ASCII words", R"(\bcafé\b)", {}, "un café, cafés", 1, "tea", "un tea, cafés"},
        {"full case folding", "strasse", insensitive, "Die STRASSE und die Straße", 2, "road", "Die road und die road"},
        {"empty matches are listed", "x*", {}, "ab", 3, "-", "-a-b-"},
        {"literal: metacharacters are plain", "a.c(", literal, "A.C( abc", 1, "z", "z abc"},
        {"literal: non-overlapping", "aa", literal, "aaaa", 2, "b", "bb"},
        {"surrogate pairs keep their places", "🎉", literal, "x🎉y🎉", 2, "!", "x!y!"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // One pattern object answers all three calls, so a position or state left behind by one
        // would show up in the next.
        const RegexPattern pattern(c.pattern, c.options);
        EXPECT_EQ(qsizetype(pattern.matches(c.text).size()), c.count);
        EXPECT_EQ(pattern.containsMatch(c.text), c.count > 0);
        EXPECT_EQ(pattern.replaceAll(c.text, c.replacement), c.replaced);
    }
    // Match spans are UTF-16 positions into the QString.
    EXPECT_EQ(RegexPattern("🎉", literal).matches("x🎉"), (std::vector<RegexMatch>{{1, 2}}));
}

TEST(RegexPatternTest, EscapingKeepsUserTextLiteral)
{
    for (const QString &text : {QStringLiteral("C++ (v1.2) [beta] $5 ^x|y* {a} \\ /"), QStringLiteral("naïve café")}) {
        SCOPED_TRACE(text.toStdString());
        const RegexPattern pattern(RegexPattern::escaped(text));
        // "say " takes positions 0 to 3, so the single match has to start at 4 and cover the whole
        // text. An unescaped metacharacter would change the span or fail to compile.
        EXPECT_EQ(pattern.matches("say " + text + "!"), (std::vector<RegexMatch>{{4, text.size()}}));
        // Templates have special characters of their own: unescaped, the "$5" in the first text
        // would name a group that the pattern "say" lacks.
        EXPECT_EQ(RegexPattern("say").replaceAll("say", RegexPattern::escapedTemplate(text)), text);
    }
}

TEST(RegexPatternTest, BadExpressionsTemplatesAndRunawayMatchesFailClearly)
{
    struct Case
    {
        const char *name;
        // A closure, because the error may come from the constructor, from `replaceAll` or from
        // `containsMatch`, and all must throw inside the same try block.
        std::function<void()> run;
        RegexPatternError::Code code;
        const char *message;
    };
    // In the last row the final b keeps `$` from matching, and 64 letters can be split among the
    // nested groups in 2^63 ways, so the match ends only by hitting the bound.
    const std::vector<Case> cases = {
        {"unclosed group", [] { RegexPattern("(abc"); }, RegexPatternError::Code::compileFailed,
         "U_REGEX_MISMATCHED_PAREN"},
        {"empty literal", [] { RegexPattern("", literal); }, RegexPatternError::Code::compileFailed,
         "empty literal pattern"},
        {"template names a missing group", [] { RegexPattern("(a)").replaceAll("a", "$2"); },
         RegexPatternError::Code::replaceFailed, "U_INDEX_OUTOFBOUNDS_ERROR"},
        {"catastrophic backtracking", [] { RegexPattern("(a+)+$").containsMatch(QString(64, u'a') + u'b'); },
         RegexPatternError::Code::matchFailed, "U_REGEX_TIME_OUT"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.run();
            // Records the failure without leaving the test, so the remaining rows still run.
            ADD_FAILURE() << "expected a RegexPatternError";
        } catch (const RegexPatternError &error) {
            EXPECT_EQ(error.code(), c.code);
            EXPECT_TRUE(error.message().contains(QLatin1String(c.message))) << error.message().toStdString();
        }
    }
}

TEST(UnicodeTextTest, CountsWhatPeopleSeeAsOneCharacter)
{
    // Counts differ from `QString::size()`: the family takes eight UTF-16 units and counts as one.
    // The unpaired surrogate counts by itself and does not swallow the x after it.
    const std::vector<std::pair<QString, qsizetype>> cases = {
        {"", 0},
        {"abc", 3},
        {QString::fromUtf8("e\u0301"), 1},                 // e + combining acute
        {QString::fromUtf8("👩\u200d👩\u200d👧"), 1},         // a family joined by ZWJ
        {QString::fromUtf8("🇩🇪"), 1},                      // a flag: two regional indicators
        {QString::fromUtf8("한국어"), 3},                  // precomposed Hangul syllables
        {QStringLiteral("a\r\nb"), 3},                     // CR LF is one
        {QString(QChar(0xD800)) + QStringLiteral("x"), 2}, // an unpaired surrogate
    };
    for (const auto &[text, count] : cases)
        EXPECT_EQ(UnicodeText::graphemeCount(text), count) << text.toStdString();
}
