// The vocabulary prompt: which terms, in which order, within how many
// user-perceived characters.
#include "Integrations/TextRules/VocabularyResolver.h"
#include "Models/VocabularyTerm.h"

#include <gtest/gtest.h>

using namespace Corvane;

namespace {

// Runs promptPrefix and promptCoverage over the same term lists, so the text and the counts are
// checked against each other. Term ages are minutes before one fixed instant, which keeps the date
// order independent of the clock. The prefix joins terms and their spellings with a comma and a
// space, newest term first, up to 224 graphemes.
const QDateTime kNow = QDateTime::fromSecsSinceEpoch(1'765'000'000, Qt::UTC);

std::shared_ptr<VocabularyTerm> term(const QString &text, int ageMinutes, QStringList spellings = {},
                                     const QString &language = QStringLiteral("en"), bool active = true)
{
    // A larger age means an earlier date: age 9 lies 540 seconds before kNow and so sorts behind
    // age 3.
    return VocabularyTerm::make(QUuid::createUuid(), text, std::move(spellings), language, active,
                                kNow.addSecs(-60 * ageMinutes));
}

} // namespace

TEST(VocabularyResolverTest, BuildsThePrefixNewestFirstFromEligibleUnits)
{
    struct Case
    {
        const char *name;
        std::vector<std::shared_ptr<VocabularyTerm>> terms;
        QString prefix;
        // Included terms come first, eligible terms second. The two can differ even when nothing
        // is cut off: "Smith, John" stands in the prefix yet gives {0, 1}.
        VocabularyCoverage coverage;
    };
    const std::vector<Case> cases = {
        {"no terms", {}, "", {0, 0}},
        {"newer term first", {term("Kubernetes", 10), term("Corvane", 1)}, "Corvane, Kubernetes", {2, 2}},
        {"alternative spellings follow their term, empty ones leave no trace",
         {term("Nguyen", 1, {"", "Win", ""})},
         "Nguyen, Win",
         {1, 1}},
        {"duplicates are kept", {term("gRPC", 1, {"gRPC"})}, "gRPC, gRPC", {1, 1}},
        {"inactive, other language, region, letter case and empty terms are ignored",
         {term("Inactive", 1, {}, "en", false), term("Bonjour", 2, {}, "fr"), term("Color", 3, {}, "en-US"),
          term("Loud", 4, {}, "EN"), term("", 5), term("Kept", 6)},
         "Kept",
         {1, 1}},
        {"a term of one space is eligible but never counted as included", {term(" ", 1), term("A", 2)}, " , A", {1, 2}},
        {"a term with a comma is never counted as included", {term("Smith, John", 1)}, "Smith, John", {0, 1}},
        {"a term equal to another's spelling counts as included",
         {term("Jon", 200, {}, "en"), term("John", 1, {"Jon"})},
         "John, Jon, Jon",
         {2, 2}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(VocabularyResolver::promptPrefix("en", c.terms), c.prefix);
        EXPECT_EQ(VocabularyResolver::promptCoverage("en", c.terms), c.coverage);
    }
}

TEST(VocabularyResolverTest, TheLimitCountsGraphemesAndTheFirstUnitThatDoesNotFitEndsThePrefix)
{
    const QString a110(110, u'a');
    const QString b111(111, u'b');
    // 110 + 2 + 111 = 223, then + 2 + 1 = 226 > 224: the short oldest term is not tried.
    const std::vector<std::shared_ptr<VocabularyTerm>> terms = {term(a110, 1), term(b111, 2), term("x", 9),
                                                                term("y", 3)};
    EXPECT_EQ(VocabularyResolver::promptPrefix("en", terms), a110 + ", " + b111);
    // x and y still count as eligible; the limit lowers only the first number.
    EXPECT_EQ(VocabularyResolver::promptCoverage("en", terms), (VocabularyCoverage{2, 4}));

    // Exactly the limit fits; one more ends the scan.
    const QString exact(224 - 3, u'c');
    // 221 + 2 + 1 = 224. With one more c the sum is 225, so the next line keeps the first term
    // alone.
    EXPECT_EQ(VocabularyResolver::promptPrefix("en", {term(exact, 1), term("d", 2)}), exact + ", d");
    EXPECT_EQ(VocabularyResolver::promptPrefix("en", {term(exact + "c", 1), term("d", 2)}), exact + "c");

    // The newest unit alone is too long: nothing, even though older ones would fit.
    const std::vector<std::shared_ptr<VocabularyTerm>> tooLong = {term(QString(225, u'z'), 1), term("short", 2)};
    EXPECT_EQ(VocabularyResolver::promptPrefix("en", tooLong), QString());
    EXPECT_EQ(VocabularyResolver::promptCoverage("en", tooLong), (VocabularyCoverage{0, 2}));

    // 112 family emoji (each 7 code points, 11 UTF-16 units) and 110 decomposed
    // "é" fit 224 as 112 + 2 + 110.
    QString families;
    for (int i = 0; i < 112; ++i)
        families += QString::fromUtf8("👩\u200d👩\u200d👧");
    // Each "e" plus combining accent is two UTF-16 units but one grapheme, so this string has size
    // 220 and counts as 110. A limit measured with size() would reject it.
    QString accents;
    for (int i = 0; i < 110; ++i)
        accents += QString::fromUtf8("e\u0301");
    EXPECT_EQ(VocabularyResolver::promptPrefix("en", {term(families, 1), term(accents, 2)}), families + ", " + accents);
    // The extra "e" brings the total to 225. The second term is then left out whole, not shortened
    // to fit.
    EXPECT_EQ(VocabularyResolver::promptPrefix("en", {term(families, 1), term(accents + "e", 2)}), families);
}

TEST(VocabularyResolverTest, EqualDatesKeepTheStoresOrder)
{
    const auto first = term("First", 5);
    const auto second = term("Second", 5);
    EXPECT_EQ(VocabularyResolver::promptPrefix("en", {first, second}), "First, Second");
    // Both terms have the same timestamp, so only the input order can decide. Swapping the input
    // must swap the output, which rules out a tie-break by text.
    EXPECT_EQ(VocabularyResolver::promptPrefix("en", {second, first}), "Second, First");
}
