/*
 * Checks two embedding providers, the cosine score, the equality of embedding errors and the
 * folding of text. The fake provider is held to exact numbers, the hashed one to properties: unit
 * length, equal output for equal input, and higher scores for related text. Those scores come from
 * passing vectorOf results to EmbeddingService::cosine.
 */
#include "Integrations/Search/EmbeddingService.h"
#include "Platform/Embeddings/EmbeddingError.h"
#include "Platform/Embeddings/FakeEmbeddingProvider.h"
#include "Platform/Embeddings/HashedNgramEmbeddingProvider.h"
#include "Platform/Text/UnicodeText.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Corvane {
namespace {

// Euclidean length, summed in double to keep float rounding out of the check. It is 1 for a
// normalised vector and 0 for an empty or all-zero one.
double length(const std::vector<float> &v)
{
    double sum = 0.0;
    for (const float c : v)
        sum += double(c) * double(c);
    return std::sqrt(sum);
}

TEST(FakeEmbeddingProvider, AbcGivesTheWorkedExample)
{
    const auto v = FakeEmbeddingProvider::vectorOf(QStringLiteral("abc"));
    ASSERT_EQ(v.size(), 16u);
    // The bytes of abc are 97, 98 and 99, and the vector's length before scaling is the root of
    // 28814, about 169.747. So the first component is 97 / 169.747 = 0.571439.
    EXPECT_NEAR(v[0], 0.571439, 1e-6);
    EXPECT_NEAR(v[1], 0.577330, 1e-6);
    EXPECT_NEAR(v[2], 0.583221, 1e-6);
    for (size_t i = 3; i < 16; ++i)
        EXPECT_EQ(v[i], 0.0f);
    EXPECT_NEAR(length(v), 1.0, 1e-6);
    EXPECT_EQ(FakeEmbeddingProvider().modelVersion(), QStringLiteral("fake-hash-v1"));
}

TEST(FakeEmbeddingProvider, BytesLandByPosition)
{
    struct Case
    {
        QString text;
        std::vector<size_t> nonZero;
    };
    // A NUL character is a byte of value 0 and adds nothing, so it looks like empty text. The
    // accented letter is two bytes in UTF-8 and fills two components.
    const std::vector<Case> cases = {
        {QString(), {}},
        {QString(QChar(0)), {}},
        {QStringLiteral("é"), {0, 1}},
        {QStringLiteral("aa"), {0, 1}},
        {QStringLiteral("abcdefghijklmnopq"), {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
    };
    for (const auto &c : cases) {
        const auto v = FakeEmbeddingProvider::vectorOf(c.text);
        std::vector<size_t> nonZero;
        for (size_t i = 0; i < v.size(); ++i) {
            if (v[i] != 0.0f)
                nonZero.push_back(i);
        }
        EXPECT_EQ(nonZero, c.nonZero) << c.text.toStdString();
    }
    // The 17th byte adds to component 0 together with the first.
    const auto seventeen = FakeEmbeddingProvider::vectorOf(QStringLiteral("abcdefghijklmnopq"));
    // Component 0 collects a and q, 97 + 113 = 210, against 98 for b in component 1. Scaling
    // divides both by the same length, so the order holds.
    EXPECT_GT(seventeen[0], seventeen[1]);
    EXPECT_NE(FakeEmbeddingProvider::vectorOf(QStringLiteral("ab")),
              FakeEmbeddingProvider::vectorOf(QStringLiteral("ba")));
    // Scaling alone does not make these equal: a fills one component with 1, while aa spreads over
    // two of about 0.707 each.
    EXPECT_NE(FakeEmbeddingProvider::vectorOf(QStringLiteral("a")),
              FakeEmbeddingProvider::vectorOf(QStringLiteral("aa")));
}

TEST(HashedNgramEmbeddingProvider, IsDeterministicNormalisedAndNamedAsItsOwnModel)
{
    HashedNgramEmbeddingProvider provider;
    EXPECT_EQ(provider.dimensionCount(), 512);
    // A version name of its own keeps these vectors from being taken for those of the other model.
    EXPECT_NE(provider.modelVersion(), QStringLiteral("nl-embedding-en-v1"));
    const auto v = HashedNgramEmbeddingProvider::vectorOf(QStringLiteral("The budget review moves to March."));
    ASSERT_EQ(v.size(), 512u);
    EXPECT_NEAR(length(v), 1.0, 1e-5);
    EXPECT_EQ(v, HashedNgramEmbeddingProvider::vectorOf(QStringLiteral("The budget review moves to March.")));
    // Surrounding blanks do not matter; blank text is all zeros.
    EXPECT_EQ(HashedNgramEmbeddingProvider::vectorOf(QStringLiteral(" \n word\t")),
              HashedNgramEmbeddingProvider::vectorOf(QStringLiteral("word")));
    // The zero vector has length 0, and dividing by that would give NaN, so it has to stay
    // unscaled.
    EXPECT_EQ(HashedNgramEmbeddingProvider::vectorOf(QStringLiteral(" \t\n ")), std::vector<float>(512, 0.0f));
}

TEST(HashedNgramEmbeddingProvider, SharedWordsAndPiecesScoreHigherThanUnrelatedText)
{
    // Case and accents are folded away before hashing, so the accented capitals must score as the
    // same word.
    const auto query = HashedNgramEmbeddingProvider::vectorOf(QStringLiteral("resume"));
    const double accented = EmbeddingService::cosine(query,
                                                     HashedNgramEmbeddingProvider::vectorOf(QStringLiteral("RÉSUMÉ")));
    const double inflected = EmbeddingService::cosine(
        HashedNgramEmbeddingProvider::vectorOf(QStringLiteral("budget reviews")),
        HashedNgramEmbeddingProvider::vectorOf(QStringLiteral("the budget review")));
    const double unrelated = EmbeddingService::cosine(
        query, HashedNgramEmbeddingProvider::vectorOf(QStringLiteral("ship on Friday")));
    EXPECT_NEAR(accented, 1.0, 1e-6);
    EXPECT_GT(inflected, 0.3);
    // A bound above 0 leaves room for unrelated pieces that hash to the same one of the 512
    // components.
    EXPECT_LT(unrelated, 0.2);
}

TEST(EmbeddingService, CosineOfZeroOrMismatchedVectorsIsZero)
{
    const std::vector<float> v{1.0f, 2.0f, 3.0f};
    EXPECT_NEAR(EmbeddingService::cosine(v, v), 1.0, 1e-12);
    EXPECT_EQ(EmbeddingService::cosine(v, {0.0f, 0.0f, 0.0f}), 0.0);
    // Vectors of three and two components cannot be compared; the answer is 0, not an error.
    EXPECT_EQ(EmbeddingService::cosine(v, {1.0f, 2.0f}), 0.0);
    // A NaN component would spread to the whole score, and a NaN score has no place in an
    // ordering, so it becomes 0.
    EXPECT_EQ(EmbeddingService::cosine({std::nanf(""), 1.0f, 1.0f}, v), 0.0);
}

TEST(EmbeddingError, ComparesByCaseAndPayload)
{
    EXPECT_EQ(EmbeddingError::tooLong(QStringLiteral("a"), 3), EmbeddingError::tooLong(QStringLiteral("a"), 3));
    EXPECT_FALSE(EmbeddingError::tooLong(QStringLiteral("a"), 3) == EmbeddingError::tooLong(QStringLiteral("a"), 4));
    EXPECT_FALSE(EmbeddingError::tooLong(QStringLiteral("a"), 3) == EmbeddingError::tooLong(QStringLiteral("b"), 3));
    // The same payload under a different case is still a different error.
    EXPECT_FALSE(EmbeddingError::failed(QStringLiteral("x")) == EmbeddingError::unavailable(QStringLiteral("x")));
    EXPECT_TRUE(
        EmbeddingError::unavailable(QStringLiteral("no model")).message().contains(QStringLiteral("unavailable")));
}

TEST(UnicodeTextFolding, RemovesCaseAndDiacritics)
{
    // Folding can change the length: Straße has six letters and strasse seven, so positions in
    // folded text need not match the original. Digits, spaces and signs such as % and _ stay as
    // they are.
    const std::vector<std::pair<QString, QString>> cases = {
        {QStringLiteral("Résumé"), QStringLiteral("resume")},
        {QStringLiteral("RESUME"), QStringLiteral("resume")},
        {QStringLiteral("Straße"), QStringLiteral("strasse")},
        {QStringLiteral("Ångström 50%_x"), QStringLiteral("angstrom 50%_x")},
        {QString(), QString()},
    };
    for (const auto &[text, folded] : cases)
        EXPECT_EQ(UnicodeText::folded(text), folded) << text.toStdString();
}

} // namespace
} // namespace Corvane
