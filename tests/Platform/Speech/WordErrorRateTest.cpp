/*
 * Checks the word error rate arithmetic with tables of said and recognised text. One table expects
 * edit counts and a readable alignment for each pair, another which said word each recognised word
 * matched. A third test adds results together and reads the rate and summary of the sum. Case and
 * punctuation are expected not to count as errors, while a different spelling is.
 */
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
        // The last number is the length of the reference, so insertions leave it alone: "so hello
        // everyone today" against "hello everyone" has 2 insertions and still 2 words.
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
        {"Wir müssen heute gehen", "wir müßen heute gehen", 1, 0, 0, 4, "wir [müssen→müßen] heute gehen"},
        {"Mañana está cerrado.", "mañana, ESTÁ cerrado", 0, 0, 0, 3, "mañana está cerrado"},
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
    // No error in 4 words and one deletion in 2 add up to 1 / 6; a mean of the two rates, 0 and 1
    // / 2, would give 1 / 4.
    WordErrorRate total = WordErrorRate::of(QStringLiteral("a b c d"), QStringLiteral("a b c d"));
    total += WordErrorRate::of(QStringLiteral("e f"), QStringLiteral("e"));
    EXPECT_DOUBLE_EQ(total.rate(), 1.0 / 6.0);
    EXPECT_EQ(total.summary(), QStringLiteral("WER 16.7 % (S 0, I 0, D 1 of 6 words)"));
    // With no reference words there is nothing to divide by, yet an inserted word must not pass as
    // a perfect score: the rate is 1.
    EXPECT_DOUBLE_EQ(WordErrorRate::of(QString(), QStringLiteral("noise")).rate(), 1.0);
}

// Which said word each recognised word stands for, on the same alignment.
TEST(WordAlignment, EachRecognisedWordPointsAtTheSaidWordItMatched)
{
    constexpr qsizetype none = -1;
    struct Case
    {
        const char *reference;
        const char *hypothesis;
        std::vector<qsizetype> matched; // per recognised word; none: not the same word
    };
    // Positions count from 0 in the reference. In "the meeting starts" the skipped "budget" still
    // holds position 1, so "meeting" maps to 2 and "starts" to 3.
    const std::vector<Case> cases{
        {"the budget meeting", "The budget, meeting.", {0, 1, 2}},
        {"the budget meeting", "the budgie meeting", {0, none, 2}},
        {"the budget meeting starts", "the meeting starts", {0, 2, 3}},
        {"hello everyone", "so hello everyone today", {none, 0, 1, none}},
        {"one two three", "", {}},
        {"", "noise words", {none, none}},
        // A word said twice: each recognised one takes its own place.
        {"yes we ship yes", "yes ship yes", {0, 2, 3}},
    };
    for (const Case &c : cases) {
        std::vector<qsizetype> matched;
        for (const auto &word :
             WordErrorRate::matchedReferenceWords(QString::fromUtf8(c.reference), QString::fromUtf8(c.hypothesis)))
            matched.push_back(word.value_or(none));
        EXPECT_EQ(matched, c.matched) << c.reference << " / " << c.hypothesis;
    }
}
