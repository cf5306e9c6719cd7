/*
 * Checks how an answer is cut into text tokens and citation markers, given the citations it may
 * refer to. Each case lists the exact tokens expected, in order. A bracketed number becomes a
 * marker only when a citation has that number; otherwise it stays text.
 */
#include "Integrations/Search/CitationToken.h"

#include <gtest/gtest.h>

namespace Corvane {
namespace {

// The IDs are random, so a test has to reuse one citation object on both sides of a comparison
// instead of calling this twice.
Citation citation(qint64 number)
{
    return Citation{number,
                    QUuid::createUuid(),
                    QUuid::createUuid(),
                    QStringLiteral("snippet %1").arg(number),
                    QStringLiteral("Title"),
                    0.5};
}

TEST(CitationToken, SplitsAnswersIntoTextAndResolvedMarkers)
{
    const Citation one = citation(1);
    const Citation two = citation(2);
    const std::vector<Citation> both{one, two};
    using T = CitationToken;
    struct Case
    {
        QString text;
        std::vector<Citation> citations;
        std::vector<CitationToken> tokens;
    };
    // A number without a citation forms a text token of its own, not joined to its neighbours: See
    // [9] here gives three. Brackets without plain digits, such as [-1] or [1a], do not split the
    // text at all. [01] reads as 1, and the twenty-digit number, too large for qint64, stays text.
    const std::vector<Case> cases = {
        {QStringLiteral("Budget moved [1]."),
         both,
         {T::text(QStringLiteral("Budget moved ")), T::marker(one), T::text(QStringLiteral("."))}},
        {QStringLiteral("[1][2]"), both, {T::marker(one), T::marker(two)}},
        {QStringLiteral("[1] and [1]"), both, {T::marker(one), T::text(QStringLiteral(" and ")), T::marker(one)}},
        {QStringLiteral("[3]"), both, {T::text(QStringLiteral("[3]"))}},
        {QStringLiteral("See [9] here"),
         both,
         {T::text(QStringLiteral("See ")), T::text(QStringLiteral("[9]")), T::text(QStringLiteral(" here"))}},
        {QStringLiteral("[0]"), both, {T::text(QStringLiteral("[0]"))}},
        {QStringLiteral("[99999999999999999999]"), both, {T::text(QStringLiteral("[99999999999999999999]"))}},
        {QStringLiteral("[01]"), both, {T::marker(one)}},
        {QStringLiteral("a [] b [-1] c [1a]"), both, {T::text(QStringLiteral("a [] b [-1] c [1a]"))}},
        {QStringLiteral("[[1]]"), both, {T::text(QStringLiteral("[")), T::marker(one), T::text(QStringLiteral("]"))}},
        {QStringLiteral("Cited [1]"), {}, {T::text(QStringLiteral("Cited ")), T::text(QStringLiteral("[1]"))}},
        {QStringLiteral("No markers"), both, {T::text(QStringLiteral("No markers"))}},
        {QString(), both, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CitationToken::tokenize(c.text, c.citations), c.tokens) << c.text.toStdString();
}

} // namespace
} // namespace Corvane
