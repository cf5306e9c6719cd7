// Token substitution in argument and page-name templates.

#include "Integrations/LocalAICommands/LocalAICommandArgumentResolver.h"

#include <gtest/gtest.h>

using namespace Corvane;
using Token = LocalAICommandToken;

// One pass means that the text put in for a token is not searched for further tokens, so a title
// cannot pull in the value of another token.
TEST(LocalAICommandArgumentResolverTest, SubstitutesInOnePass)
{
    // A value for each token the cases use, so that where a token stays as written under this map,
    // its spelling is the reason.
    const LocalAICommandArgumentResolver::Values full{
        {Token::notePath, QStringLiteral("/v/a.md")},
        {Token::vaultRoot, QStringLiteral("/v")},
        {Token::title, QStringLiteral("X")},
        {Token::createdAt, QStringLiteral("2025-03-01T09:30:00Z")},
        {Token::transcriptId, QStringLiteral("0A1B2C3D-0000-0000-0000-000000000001")},
    };
    struct Case
    {
        const char *name;
        QString templateText;
        LocalAICommandArgumentResolver::Values values;
        QString expected;
    };
    // A token is replaced only when its text matches exactly and it has a value; anything else is
    // kept as written. In "{{{{title}}}}" the inner "{{title}}" becomes X, and the outer braces
    // stay around it, which gives "{{X}}".
    const std::vector<Case> cases{
        {"prefix and token", QStringLiteral("--file={{notePath}}"), full, QStringLiteral("--file=/v/a.md")},
        {"token twice", QStringLiteral("{{title}} {{title}}"), full, QStringLiteral("X X")},
        {"no braces", QStringLiteral("plain $(rm -rf ~)"), full, QStringLiteral("plain $(rm -rf ~)")},
        {"empty", QString(), full, QString()},
        {"no value stays",
         QStringLiteral("at {{createdAt}}"),
         {{Token::title, QStringLiteral("t")}},
         QStringLiteral("at {{createdAt}}")},
        {"unknown and spaced tokens stay", QStringLiteral("{{Title}} {{ title }} {{other}} {{"), full,
         QStringLiteral("{{Title}} {{ title }} {{other}} {{")},
        // Values are never searched again: a title holding token texts
        // keeps them as written.
        {"title holding tokens",
         QStringLiteral("{{title}}"),
         {{Token::title, QStringLiteral("{{vaultRoot}} {{transcriptId}}")},
          {Token::vaultRoot, QStringLiteral("/v")},
          {Token::transcriptId, QStringLiteral("ID")}},
         QStringLiteral("{{vaultRoot}} {{transcriptId}}")},
        {"adjacent", QStringLiteral("{{{{title}}}}"), full, QStringLiteral("{{X}}")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LocalAICommandArgumentResolver::resolve(c.templateText, c.values), c.expected);
    }
}

TEST(LocalAICommandArgumentResolverTest, OneArgumentPerTemplateAndExactTokenTexts)
{
    const LocalAICommandArgumentResolver::Values values{{Token::title, QStringLiteral("a b")}};
    // "a b" stays one argument although it holds a space, and the empty template stays as an empty
    // argument. The list keeps its length, so later arguments do not move up.
    EXPECT_EQ(LocalAICommandArgumentResolver::resolveAll({QStringLiteral("{{title}}"), QString()}, values),
              (QStringList{QStringLiteral("a b"), QString()}));
    EXPECT_EQ(LocalAICommandArgumentResolver::tokenFromText(QStringLiteral("{{title}}")), Token::title);
    // Case counts: a token in capitals is unknown and not an error.
    EXPECT_EQ(LocalAICommandArgumentResolver::tokenFromText(QStringLiteral("{{TITLE}}")), std::nullopt);
}
