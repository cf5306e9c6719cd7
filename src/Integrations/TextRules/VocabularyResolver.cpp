/*
 * Selects the usable terms of one language, joins them into a length-limited prompt text and
 * counts how many of them that text contains. promptCoverage() builds the text through
 * promptPrefix() and then searches the result, so both share one filter and one limit. Nothing is
 * kept between calls.
 */
#include "Integrations/TextRules/VocabularyResolver.h"

#include "Models/VocabularyTerm.h"
#include "Platform/Text/UnicodeText.h"

#include <QSet>

#include <algorithm>

namespace Corvane {

namespace {

std::vector<std::shared_ptr<VocabularyTerm>> eligibleTerms(const QString &language,
                                                           const std::vector<std::shared_ptr<VocabularyTerm>> &terms)
{
    std::vector<std::shared_ptr<VocabularyTerm>> eligible;
    for (const auto &term : terms) {
        if (term && term->active() && term->language() == language && !term->term().isEmpty())
            eligible.push_back(term);
    }
    return eligible;
}

QString unitOf(const VocabularyTerm &term)
{
    // The term comes first, then its spellings: "Kubernetes" with the spellings "" and "K8s" gives
    // "Kubernetes, K8s".
    QStringList parts{term.term()};
    for (const QString &spelling : term.alternativeSpellings()) {
        if (!spelling.isEmpty())
            parts << spelling;
    }
    return parts.join(QStringLiteral(", "));
}

// Spaces and tabs of every script (Unicode's horizontal white space), not line breaks.
bool isHorizontalSpace(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

QString trimHorizontal(QStringView piece)
{
    // A piece made up of spaces alone moves `begin` up to `end`, and the result is empty.
    qsizetype begin = 0;
    qsizetype end = piece.size();
    while (begin < end && isHorizontalSpace(piece[begin]))
        ++begin;
    while (end > begin && isHorizontalSpace(piece[end - 1]))
        --end;
    return piece.mid(begin, end - begin).toString();
}

} // namespace

QString VocabularyResolver::promptPrefix(const QString &language,
                                         const std::vector<std::shared_ptr<VocabularyTerm>> &terms, int limit)
{
    auto eligible = eligibleTerms(language, terms);
    std::stable_sort(eligible.begin(), eligible.end(),
                     [](const auto &a, const auto &b) { return a->createdAt() > b->createdAt(); });
    QString accumulator;
    for (const auto &term : eligible) {
        const QString unit = unitOf(*term);
        const QString candidate = accumulator.isEmpty() ? unit : accumulator + QStringLiteral(", ") + unit;
        // The separator counts too. With a limit of 10, "alpha" fits, but adding "beta" makes
        // "alpha, beta", 11 characters, and ends the loop; an older "io" is not tried, although
        // "alpha, io" has only 9. If the very first unit is too long, the text stays empty.
        if (UnicodeText::graphemeCount(candidate) > limit)
            break;
        accumulator = candidate;
    }
    return accumulator;
}

VocabularyCoverage VocabularyResolver::promptCoverage(const QString &language,
                                                      const std::vector<std::shared_ptr<VocabularyTerm>> &terms,
                                                      int limit)
{
    const auto eligible = eligibleTerms(language, terms);
    const qsizetype total = qsizetype(eligible.size());
    const QString prefix = promptPrefix(language, terms, limit);
    if (prefix.isEmpty())
        return {0, total};
    // Splitting ", " at the comma leaves a leading space, hence the trimming. Spellings become
    // pieces as well, so a term that equals another term's spelling in the text counts as
    // included.
    QSet<QString> pieces;
    for (QStringView piece : QStringView(prefix).split(u',', Qt::SkipEmptyParts))
        pieces.insert(trimHorizontal(piece));
    const auto included = std::count_if(eligible.begin(), eligible.end(),
                                        [&](const auto &term) { return pieces.contains(term->term()); });
    return {qsizetype(included), total};
}

} // namespace Corvane
