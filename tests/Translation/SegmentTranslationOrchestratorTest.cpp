/*
 * Checks how segments are grouped by source language, translated in batches and put back in input
 * order. A scripted factory stands in for the engine: it notes each language pair asked for and
 * hands out translators that note each batch they receive. The tests compare the orchestrator's
 * output with these notes. Through `extra` and `refuse` the same factory also produces a wrong
 * number of answers or an error of its own.
 */
#include "Translation/SegmentTranslationOrchestrator.h"
#include "Translation/TranslationError.h"
#include "support/RunTask.h"
#include "support/TranslationLanguages.h"

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

// Upper-cases its texts, answering `extra` translations more (or fewer).
class ScriptedTranslator final : public BatchTextTranslator
{
public:
    // `batches` is borrowed from the factory, so the factory must outlive each translator it
    // makes.
    ScriptedTranslator(QList<QStringList> *batches, int extra)
        : m_batches(batches)
        , m_extra(extra)
    {
    }
    QCoro::Task<QStringList> translate(QStringList texts) override
    {
        // Noted before anything is changed, so the tests see the texts exactly as the orchestrator
        // grouped them.
        m_batches->append(texts);
        QStringList out;
        for (const QString &text : texts)
            out.append(text.toUpper());
        for (int i = 0; i < m_extra; ++i)
            out.append(QStringLiteral("extra"));
        // Runs for a negative `extra` only: with -1 it removes one answer, so two texts give one.
        // The empty check keeps a larger shortfall from removing out of an empty list.
        for (int i = 0; i > m_extra && !out.isEmpty(); --i)
            out.removeLast();
        co_return out;
    }

private:
    QList<QStringList> *m_batches;
    int m_extra;
};

class ScriptedFactory final : public BatchTextTranslatorFactory
{
public:
    QList<std::pair<TranslationLanguage, TranslationLanguage>> pairs;
    QList<QStringList> batches;
    int extra = 0;
    // When set, each request for a translator fails with this error and no batch is made.
    std::optional<TranslationError> refuse;

    QCoro::Task<std::shared_ptr<BatchTextTranslator>> makeTranslator(TranslationLanguage source,
                                                                     TranslationLanguage target) override
    {
        // Noted before the refusal, so an empty list means the factory was never asked, not that
        // it refused.
        pairs.append({source, target});
        if (refuse)
            throw *refuse;
        co_return std::make_shared<ScriptedTranslator>(&batches, extra);
    }
};

// Each segment lasts one second, so the start time is enough to recognise it in the output.
TranslatableSegment segment(double start, const char *text, const TranslationLanguage &language)
{
    return {start, start + 1, QString::fromUtf8(text), language};
}

} // namespace

TEST(SegmentTranslationOrchestratorTest, GroupsByLanguageAndPutsTranslationsBackInInputOrder)
{
    auto factory = std::make_shared<ScriptedFactory>();
    SegmentTranslationOrchestrator orchestrator(factory);
    // Shares the tag "de" with `kGerman` but not the name, which is enough to make it a different
    // language for the grouping.
    const TranslationLanguage germanOtherName{QStringLiteral("de"), QStringLiteral("Deutsch")};
    const QList<TranslatableSegment> input = {segment(0, "one", kEnglish), segment(1, "zwei", kGerman),
                                              segment(2, "three", kEnglish), segment(3, "vier", germanOtherName)};

    const auto out = runTask(orchestrator.translate(input, kFrench));

    ASSERT_EQ(out.size(), 4);
    // "one" and "three" travel in one batch, yet land at positions 0 and 2, each with the times of
    // its own segment.
    EXPECT_EQ(out[0], (TranslatedSegment{0, 1, QStringLiteral("ONE")}));
    EXPECT_EQ(out[1], (TranslatedSegment{1, 2, QStringLiteral("ZWEI")}));
    EXPECT_EQ(out[2], (TranslatedSegment{2, 3, QStringLiteral("THREE")}));
    EXPECT_EQ(out[3], (TranslatedSegment{3, 4, QStringLiteral("VIER")}));
    // English first (first seen), and the same tag with another name is another group.
    ASSERT_EQ(factory->pairs.size(), 3);
    EXPECT_EQ(factory->pairs[0].first, kEnglish);
    EXPECT_EQ(factory->pairs[1].first, kGerman);
    EXPECT_EQ(factory->pairs[2].first, germanOtherName);
    // Segments 0 and 2 of the input, joined although a German one stands between them and still in
    // their input order.
    EXPECT_EQ(factory->batches[0], QStringList({QStringLiteral("one"), QStringLiteral("three")}));
}

TEST(SegmentTranslationOrchestratorTest, AnyOtherCountOfTranslationsFailsTheWholeCall)
{
    // One answer too many and one too few. Either way the texts can no longer be matched to their
    // segments, so no partial result is returned.
    for (const int extra : {1, -1}) {
        auto factory = std::make_shared<ScriptedFactory>();
        factory->extra = extra;
        SegmentTranslationOrchestrator orchestrator(factory);
        try {
            runTask(orchestrator.translate({segment(0, "a", kEnglish), segment(1, "b", kEnglish)}, kFrench));
            // Reached only when the call returned normally; without it a missing error would let
            // the test pass.
            ADD_FAILURE() << "expected a count error for " << extra;
        } catch (const TranslationError &error) {
            EXPECT_EQ(error.code(), TranslationErrorCode::providerUnavailable);
            // The message counts the answers received, 3 or 1 here, against the 2 segments sent,
            // and names the source by its tag.
            EXPECT_EQ(error.payload(),
                      QStringLiteral("On-device translation returned %1 translations for 2 "
                                     "segments (source en).")
                          .arg(2 + extra));
        }
    }
}

TEST(SegmentTranslationOrchestratorTest, FactoryErrorsPassThroughAndNoSegmentsAskNothing)
{
    auto factory = std::make_shared<ScriptedFactory>();
    SegmentTranslationOrchestrator orchestrator(factory);
    // Run before `refuse` is set, so the empty call is judged on a factory that would have
    // answered.
    EXPECT_TRUE(runTask(orchestrator.translate({}, kFrench)).isEmpty());
    EXPECT_TRUE(factory->pairs.isEmpty());

    factory->refuse = TranslationError::unsupportedLanguage(QStringLiteral("fr"));
    try {
        runTask(orchestrator.translate({segment(0, "a", kEnglish)}, kFrench));
        ADD_FAILURE() << "expected the factory's error";
    } catch (const TranslationError &error) {
        // Compared as a whole, so the factory's error must arrive unchanged and not wrapped in
        // another one.
        EXPECT_EQ(error, TranslationError::unsupportedLanguage(QStringLiteral("fr")));
    }
}
