#include "support/WordErrorRate.h"

#include <gtest/gtest.h>

using Corvane::Testing::WordErrorRate;

// The word error rate the speech proofs and benches share.
TEST(WordErrorRate, CountsEachKindOfEditOnTheLeastCostAlignment)
{
    struct Case
    {
        const char *reference;
        const char *hypothesis;
        int substitutions, insertions, deletions, words;
        const char *alignment;
    };
    const Case cases[] = {
        {"the budget meeting starts at noon", " The budget meeting starts at noon.", 0, 0, 0, 6,
         "the budget meeting starts at noon"},
        {"the budget meeting starts at noon", "the budgie meeting starts noon", 1, 0, 1, 6,
         "the [budget→budgie] meeting starts [-at] noon"},
        {"hello everyone", "so hello everyone today", 0, 2, 0, 2, "[+so] hello everyone [+today]"},
        {"one two three", "", 0, 0, 3, 3, "[-one] [-two] [-three]"},
        {"", "", 0, 0, 0, 0, ""},
        {"it's friday", "It's, Friday!", 0, 0, 0, 2, "it's friday"},
    };
    for (const Case &c : cases) {
        const QString ref = QString::fromUtf8(c.reference);
        const QString hyp = QString::fromUtf8(c.hypothesis);
        const WordErrorRate wer = WordErrorRate::of(ref, hyp);
        EXPECT_EQ(wer.substitutions, c.substitutions) << c.reference << " / " << c.hypothesis;
        EXPECT_EQ(wer.insertions, c.insertions) << c.reference << " / " << c.hypothesis;
        EXPECT_EQ(wer.deletions, c.deletions) << c.reference << " / " << c.hypothesis;
        EXPECT_EQ(wer.referenceWords, c.words) << c.reference;
        EXPECT_EQ(WordErrorRate::alignment(ref, hyp), QString::fromUtf8(c.alignment));
    }
}

TEST(WordErrorRate, ACorpusRateIsAllErrorsOverAllWords)
{
    WordErrorRate total = WordErrorRate::of(QStringLiteral("a b c d"), QStringLiteral("a b c d"));
    total += WordErrorRate::of(QStringLiteral("e f"), QStringLiteral("e"));
    EXPECT_DOUBLE_EQ(total.rate(), 1.0 / 6.0);
    EXPECT_EQ(total.summary(), QStringLiteral("WER 16.7 % (S 0, I 0, D 1 of 6 words)"));
    EXPECT_DOUBLE_EQ(WordErrorRate::of(QString(), QStringLiteral("noise")).rate(), 1.0);
}
