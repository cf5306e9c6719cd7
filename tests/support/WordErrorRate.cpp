/*
 * Compares two texts word by word and reports how they differ. Both texts are first reduced to
 * normalised words, then align finds a cheapest sequence of matches, substitutions, insertions and
 * deletions. The counts, the matched word indices and the readable alignment are each made by
 * replaying that same sequence, so they agree with one another for the same pair of texts.
 */
#include "WordErrorRate.h"

#include <QRegularExpression>

#include <algorithm>
#include <vector>

namespace Corvane::Testing {

namespace {

enum class Step { Match, Substitute, Insert, Delete };

// The edit steps of one least-cost alignment, from the start.
std::vector<Step> align(const QStringList &ref, const QStringList &hyp)
{
    const auto n = std::size_t(ref.size());
    const auto m = std::size_t(hyp.size());
    // cost[i][j] is the fewest edits that turn the first i reference words into the first j
    // recognised ones. Row and column 0 stand for an empty prefix, hence the extra element and the
    // i - 1 and j - 1 when words are read. Time and memory grow with n * m.
    std::vector<std::vector<int>> cost(n + 1, std::vector<int>(m + 1, 0));
    for (std::size_t i = 0; i <= n; ++i)
        cost[i][0] = int(i);
    for (std::size_t j = 0; j <= m; ++j)
        cost[0][j] = int(j);
    for (std::size_t i = 1; i <= n; ++i)
        for (std::size_t j = 1; j <= m; ++j)
            cost[i][j] = std::min({cost[i - 1][j] + 1, cost[i][j - 1] + 1,
                                   cost[i - 1][j - 1] + (ref[qsizetype(i - 1)] == hyp[qsizetype(j - 1)] ? 0 : 1)});

    std::vector<Step> steps;
    std::size_t i = n;
    std::size_t j = m;
    // Walks back from the full texts to the empty ones. On equal cost the diagonal wins, then a
    // deletion, then an insertion: "a" against "b c" costs 2 and comes out as an insertion of "b"
    // and a substitution of "a" by "c". Changing this order keeps the total but can change the
    // counts by kind.
    while (i > 0 || j > 0) {
        if (i > 0 && j > 0 && cost[i][j] == cost[i - 1][j - 1] + (ref[qsizetype(i - 1)] == hyp[qsizetype(j - 1)] ? 0 : 1)) {
            steps.push_back(ref[qsizetype(i - 1)] == hyp[qsizetype(j - 1)] ? Step::Match : Step::Substitute);
            --i;
            --j;
        } else if (i > 0 && cost[i][j] == cost[i - 1][j] + 1) {
            steps.push_back(Step::Delete);
            --i;
        } else {
            // j is above 0 here, because with j at 0 the deletion test always holds, so the
            // unsigned index cannot wrap.
            steps.push_back(Step::Insert);
            --j;
        }
    }
    std::reverse(steps.begin(), steps.end());
    return steps;
}

} // namespace

double WordErrorRate::rate() const
{
    // Avoids dividing by zero: any words recognised against an empty reference count as 1.0,
    // however many. Otherwise the rate can pass 1: "a" heard as "a b c" gives 2.0.
    if (referenceWords == 0)
        return errors() == 0 ? 0.0 : 1.0;
    return double(errors()) / double(referenceWords);
}

WordErrorRate &WordErrorRate::operator+=(const WordErrorRate &other)
{
    // Summing counts weights each pair by its length: 1 error in 10 words plus 1 in 2 gives 2 /
    // 12, not the mean of the two rates.
    substitutions += other.substitutions;
    insertions += other.insertions;
    deletions += other.deletions;
    referenceWords += other.referenceWords;
    return *this;
}

QString WordErrorRate::summary() const
{
    return QStringLiteral("WER %1 % (S %2, I %3, D %4 of %5 words)")
        .arg(100.0 * rate(), 0, 'f', 1)
        .arg(substitutions)
        .arg(insertions)
        .arg(deletions)
        .arg(referenceWords);
}

QStringList WordErrorRate::normalisedWords(const QString &text)
{
    // Letters of any script: "müssen" and "mañana" are one word each.
    static const QRegularExpression notWord(QStringLiteral("[^\\p{L}\\p{N}']+"));
    // Each run of other characters becomes one space, so "It's 4.2%" gives "it's", "4" and "2".
    return text.toLower().replace(notWord, QStringLiteral(" ")).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

WordErrorRate WordErrorRate::of(const QString &reference, const QString &hypothesis)
{
    const QStringList ref = normalisedWords(reference);
    const QStringList hyp = normalisedWords(hypothesis);
    WordErrorRate result;
    result.referenceWords = int(ref.size());
    for (Step step : align(ref, hyp)) {
        if (step == Step::Substitute)
            ++result.substitutions;
        else if (step == Step::Insert)
            ++result.insertions;
        else if (step == Step::Delete)
            ++result.deletions;
    }
    return result;
}

std::vector<std::optional<qsizetype>> WordErrorRate::matchedReferenceWords(const QString &reference,
                                                                          const QString &hypothesis)
{
    const QStringList ref = normalisedWords(reference);
    const QStringList hyp = normalisedWords(hypothesis);
    std::vector<std::optional<qsizetype>> matched;
    matched.reserve(std::size_t(hyp.size()));
    // Index of the next reference word; every step but an insertion moves it on. Every step but a
    // deletion adds an entry, which keeps the result as long as `hyp`. "the budget meeting"
    // against "the budgie meeting so" gives 0, nullopt, 2, nullopt.
    qsizetype i = 0;
    for (Step step : align(ref, hyp)) {
        switch (step) {
        case Step::Match:
            matched.push_back(i++);
            break;
        case Step::Substitute:
            matched.push_back(std::nullopt);
            ++i;
            break;
        case Step::Insert:
            matched.push_back(std::nullopt);
            break;
        case Step::Delete:
            ++i;
            break;
        }
    }
    return matched;
}

QString WordErrorRate::alignment(const QString &reference, const QString &hypothesis)
{
    const QStringList ref = normalisedWords(reference);
    const QStringList hyp = normalisedWords(hypothesis);
    QStringList out;
    // i and j are the next unread words of `ref` and `hyp`. A match prints one word but must
    // advance both, or later steps would show the wrong words.
    qsizetype i = 0;
    qsizetype j = 0;
    for (Step step : align(ref, hyp)) {
        switch (step) {
        case Step::Match:
            out << ref[i++];
            ++j;
            break;
        case Step::Substitute:
            out << QStringLiteral("[%1→%2]").arg(ref[i++], hyp[j++]);
            break;
        case Step::Insert:
            out << QStringLiteral("[+%1]").arg(hyp[j++]);
            break;
        case Step::Delete:
            out << QStringLiteral("[-%1]").arg(ref[i++]);
            break;
        }
    }
    return out.join(QLatin1Char(' '));
}

} // namespace Corvane::Testing
