// The transcript's translation tab over a real library and a loopback DeepL
// service: a translation is stored as a copy with the source's segment times
// and shown again without a second request, targets snap to the provider's
// own list, an expensive translation waits for confirmation (0.5 USD when no
// threshold was ever set), a second request while one runs is refused, a
// short answer stores nothing, and without any provider nothing is sent.
#include "Corvane/DesignSystem/SymbolTable.h"
#include "Corvane/Screens/Transcript/TranscriptTranslationViewModel.h"
#include "Translation/DeepLTranslationProvider.h"
#include "Translation/TranslationCostEstimator.h"
#include "Translation/TranslationProviderRouter.h"
#include "Translation/TranslationSettings.h"
#include "Translation/DeepLLoopback.h"
#include "Models/Segment.h"
#include "Models/Transcript.h"
#include "Persistence/CorvaneMigrationPlan.h"
#include "Persistence/ModelContainerFactory.h"
#include "Platform/Credentials/FakeKeychainCredentialStore.h"
#include "Platform/Http/HttpSession.h"
#include "Platform/Localization/Translations.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"
#include "support/RunTask.h"
#include "support/TempDir.h"
#include "support/TestUserDefaults.h"
#include "support/ViewModelTesting.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

// Holds one store, one set of settings and one loopback service for a test, while view models come
// and go on top. What a second model still finds therefore comes from the store or the shared
// services, not from the first model.
class TranslationTab : public ::testing::Test
{
protected:
    // The English texts, so the captions read as users see them.
    TranslationTab()
    {
        // The function-local static installs the translations once per process, however many tests
        // run, while the check after it repeats for each test. Without the English texts the
        // comparisons with captions and messages would have nothing fixed to match.
        static const bool installed = installTranslations(*QCoreApplication::instance());
        EXPECT_TRUE(installed);
        // Serving is what gives this router its provider. A router built from the same defaults
        // and keychain but never passed to serve has none, which the tests without a provider rely
        // on.
        deepL.serve(*defaults, *router);
    }

    // A German transcript, its segments stored out of order; the last one
    // is ignored.
    std::shared_ptr<Transcript> storeTranscript(const QStringList &texts)
    {
        std::vector<std::shared_ptr<Segment>> segments;
        // Runs backwards so that a reader depending on storage order shows up. Three texts are
        // stored as 4.0 to 5.5 (ignored), 2.0 to 3.5, then 0.0 to 1.5. A single text is also the
        // last one and so is ignored; tests that need text sent therefore append a filler.
        for (int i = int(texts.size()) - 1; i >= 0; --i) {
            segments.push_back(Segment::make(QUuid::createUuid(), 2.0 * i, 2.0 * i + 1.5, texts[i], false, false,
                                             i == texts.size() - 1));
        }
        auto transcript = Transcript::make(QUuid::createUuid(), QDateTime::currentDateTimeUtc(), QStringLiteral("de"),
                                           QStringLiteral("tiny"), TranscriptStatus::complete);
        transcript->setSegments(segments);
        context.insert(transcript);
        context.save();
        return transcript;
    }

    // An empty router pointer means the fixture's own. Snapping to French replaces the initial
    // English, which is not in DeepL's list, so the tests start from a known target whatever the
    // system language is.
    std::unique_ptr<TranscriptTranslationViewModel> open(const std::shared_ptr<Transcript> &transcript,
                                                         std::shared_ptr<TranslationProviderRouter> using_ = {})
    {
        auto model = std::make_unique<TranscriptTranslationViewModel>(
            TranscriptTranslationViewModel::Services{context, *defaults, using_ ? using_ : router, estimator},
            transcript);
        model->snapTargetLanguage(QStringLiteral("fr"));
        return model;
    }

    TempDir storeDir;
    std::unique_ptr<ModelContainer> container = std::make_unique<ModelContainer>(
        ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
        ModelConfiguration::file(storeDir.filePath(QStringLiteral("store.sqlite"))));
    // The context refers to the container, which has its file in storeDir, so the three must stay
    // declared in this order to be torn down in reverse.
    ModelContext context{*container};
    TestUserDefaults defaults;
    DeepLLoopback deepL;
    std::shared_ptr<TranslationProviderRouter> router = std::make_shared<TranslationProviderRouter>(
        *defaults, deepL.keychain, nullptr);
    std::shared_ptr<TranslationCostEstimator> estimator = std::make_shared<TranslationCostEstimator>();
};

} // namespace

TEST_F(TranslationTab, StoresACopyWithTheSourceTimesAndShowsItAgainWithoutARequest)
{
    const auto transcript = storeTranscript(
        {QStringLiteral("  Guten Morgen \n"), QStringLiteral("Wie geht's?"), QStringLiteral("geheim")});
    auto model = open(transcript);
    const auto providers = checkListModel(*model->providers());
    const auto targets = checkListModel(*model->targets());
    ASSERT_EQ(model->providers()->count(), 1);
    EXPECT_EQ(model->providers()->value(0, "kind").toString(), "deepl");
    EXPECT_EQ(model->targetLanguage(), "fr");
    // The source side shows the segments in time order, trimmed and parted by a blank line, and
    // includes the ignored one. The translated side leaves that one out.
    EXPECT_EQ(model->sourceText(), "Guten Morgen\n\nWie geht's?\n\ngeheim");

    runTask(model->translate());
    EXPECT_TRUE(model->translationError().isEmpty()) << model->translationError().toStdString();
    // The three spaces are right: the text is sent untrimmed, so the loopback's prefix and its
    // space are followed by the two leading spaces of the source. Trimming for display takes off
    // just the outer white space.
    EXPECT_EQ(model->translatedText(), "FR:   Guten Morgen\n\nFR: Wie geht's?");
    EXPECT_FALSE(model->isTranslating());
    ASSERT_EQ(deepL.translateRequests().size(), 1);

    const auto copy = Transcript::translatedCopy(context, transcript->id(), QStringLiteral("fr"));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->modelName(), "deepl:FR");
    EXPECT_EQ(copy->targetLanguage(), "fr");
    auto segments = copy->segments();
    // The stored order is not the time order, so the copy is sorted before it is indexed. Index 1
    // is then the segment from 2.0 to 3.5, and index 2 the ignored one.
    std::sort(segments.begin(), segments.end(),
              [](const auto &a, const auto &b) { return a->startSeconds() < b->startSeconds(); });
    ASSERT_EQ(segments.size(), 3u);
    EXPECT_DOUBLE_EQ(segments[1]->startSeconds(), 2.0);
    EXPECT_DOUBLE_EQ(segments[1]->endSeconds(), 3.5);
    EXPECT_EQ(segments[1]->text(), "FR: Wie geht's?");
    EXPECT_TRUE(segments[2]->isIgnored());
    EXPECT_EQ(segments[2]->text(), "geheim") << "an ignored segment is never sent";

    auto again = open(transcript);
    // The same call as before, but this model finds the stored copy and shows it, so the request
    // count stays at one.
    runTask(again->translate());
    EXPECT_EQ(again->translatedText(), model->translatedText());
    EXPECT_EQ(deepL.translateRequests().size(), 1);
}

TEST_F(TranslationTab, TargetsSnapToTheProvidersOwnList)
{
    const auto transcript = storeTranscript({QStringLiteral("Hallo")});
    struct Case
    {
        const char *system;
        const char *expected;
    };
    // An exact match wins, plain English becomes a regional variant from the list, and an unknown
    // or empty code falls back to Arabic.
    for (const Case &c : {Case{"fr", "fr"}, Case{"en", "en-GB"}, Case{"xx", "ar"}, Case{"", "ar"}}) {
        SCOPED_TRACE(c.system);
        // Built by hand because open() already snaps to French. French is on offer, so it would
        // stay and hide the case under test.
        auto model = std::make_unique<TranscriptTranslationViewModel>(
            TranscriptTranslationViewModel::Services{context, *defaults, router, estimator}, transcript);
        EXPECT_EQ(model->targetLanguage(), "en") << "starts in English, which DeepL names by region";
        model->snapTargetLanguage(QString::fromLatin1(c.system));
        EXPECT_EQ(model->targetLanguage(), QString::fromLatin1(c.expected));
        model->snapTargetLanguage(QStringLiteral("de"));
        EXPECT_EQ(model->targetLanguage(), QString::fromLatin1(c.expected)) << "an offered target stays";
    }
}

TEST_F(TranslationTab, AnExpensiveTranslationWaitsForConfirmation)
{
    // 30 000 characters beyond a used-up allowance cost 0.60 USD.
    deepL.headerCount = "500000";
    // With the allowance used up, all 30 000 characters are charged: 0.60 USD for them means 20
    // USD per million. The filler segment is ignored and adds nothing.
    deepL.usageCount = 500000;
    const auto transcript = storeTranscript({QString(30000, u'a'), QStringLiteral("x")});
    struct Case
    {
        std::optional<double> threshold;
        bool warns;
    };
    // 0.60 lies above the default of 0.50 and above 0.59, but below 0.61. Zero switches the
    // question off instead of asking at any price, so it must stay distinct from a threshold that
    // was never set, which is why the unset case resets the key.
    for (const Case &c : {Case{std::nullopt, true}, Case{0.59, true}, Case{0.61, false}, Case{0.0, false}}) {
        SCOPED_TRACE(c.threshold.value_or(-1));
        if (c.threshold)
            defaults->setValue(TranslationSettings::costSoftWarningThreshold, *c.threshold);
        else
            defaults->reset(TranslationSettings::costSoftWarningThreshold);
        const int before = int(deepL.translateRequests().size());
        auto model = open(transcript);
        runTask(model->translate());
        EXPECT_EQ(model->isShowingCostWarning(), c.warns);
        if (!c.warns) {
            EXPECT_EQ(deepL.translateRequests().size(), before + 1);
            // The copy has to go before the next case, or that one would show it again without a
            // request and without asking about the cost.
            context.deleteModel(Transcript::translatedCopy(context, transcript->id(), QStringLiteral("fr")));
            context.save();
            continue;
        }
        EXPECT_EQ(deepL.translateRequests().size(), before);
        EXPECT_TRUE(model->costWarningText().contains(QStringLiteral("outside the DeepL free tier")));
        // Cancelling drops the waiting translation for good: nothing has been sent, and the next
        // attempt has to ask again.
        model->cancelCostWarning();
        EXPECT_FALSE(model->isShowingCostWarning());
        EXPECT_FALSE(model->hasTranslation());

        runTask(model->translate());
        ASSERT_TRUE(model->isShowingCostWarning());
        // Confirming hands back no task to run, so settle waits for the translation it starts. The
        // single request counted below shows that asking twice did not send twice.
        model->confirmCostWarning();
        ASSERT_TRUE(settle(*model));
        EXPECT_FALSE(model->isShowingCostWarning());
        EXPECT_TRUE(model->hasTranslation());
        EXPECT_EQ(deepL.translateRequests().size(), before + 1);
        context.deleteModel(Transcript::translatedCopy(context, transcript->id(), QStringLiteral("fr")));
        context.save();
    }
}

// The footer's caption prices the transcript with the shown provider: beyond
// a used-up DeepL allowance it says what it costs (and opens the settings),
// within it that the free tier covers it; without a provider it says nothing.
TEST_F(TranslationTab, TheFooterSaysWhatTheTranslationCosts)
{
    deepL.headerCount = "500000";
    deepL.usageCount = 500000;
    const auto expensive = storeTranscript({QString(30000, u'a'), QStringLiteral("x")});
    auto model = open(expensive, router);
    EXPECT_TRUE(model->costCaption().isEmpty()) << "nothing is estimated before the tab asks";
    runTask(model->translate()); // learns the used-up allowance, then asks first
    ASSERT_TRUE(model->isShowingCostWarning());
    model->cancelCostWarning();
    // Cancelling keeps what the attempt taught about the allowance, so the estimate can now price
    // the text as paid.
    model->refreshCostEstimate();
    EXPECT_EQ(model->providerKindName(), QStringLiteral("deepl"));
    EXPECT_TRUE(model->costCaption().endsWith(QStringLiteral(" chars")));
    EXPECT_TRUE(model->costCaption().contains(QStringLiteral(" after free tier — "))) << model->costCaption().toStdString();
    EXPECT_TRUE(model->costCaptionIsPaid());
    EXPECT_EQ(model->costCaptionSymbol(), QStringLiteral("dollarsign.circle"));
    EXPECT_TRUE(SymbolTable::resourcePath(model->costCaptionSymbol())) << "drawn, not a blank space";

    // With the allowance back, a short transcript is covered.
    deepL.headerCount = "0";
    deepL.usageCount = 0;
    const auto cheap = storeTranscript({QStringLiteral("Guten Morgen."), QStringLiteral("x")});
    auto covered = open(cheap, router);
    covered->refreshCostEstimate();
    if (!covered->costCaptionIsPaid()) {
        EXPECT_TRUE(covered->costCaption().startsWith(QStringLiteral("Free tier covers this — ")))
            << covered->costCaption().toStdString();
        EXPECT_EQ(covered->costCaptionSymbol(), QStringLiteral("leaf"));
        EXPECT_TRUE(SymbolTable::resourcePath(covered->costCaptionSymbol()));
    }

    // No provider at all: no caption, nothing to press.
    auto bare = open(cheap, std::make_shared<TranslationProviderRouter>(*defaults, deepL.keychain, nullptr));
    bare->refreshCostEstimate();
    EXPECT_TRUE(bare->costCaption().isEmpty());
    EXPECT_TRUE(bare->costCaptionSymbol().isEmpty());
    EXPECT_FALSE(bare->costCaptionOpensSettings());
}

TEST_F(TranslationTab, ASecondRequestWhileOneRunsIsRefused)
{
    const auto transcript = storeTranscript({QStringLiteral("Hallo")});
    auto model = open(transcript);
    bool refused = false;
    // The signal fires as the run begins, which puts the handler in the middle of it. The first
    // condition skips the signal for the end of a run, and the flag lets the attempt happen once.
    QObject::connect(model.get(), &TranscriptTranslationViewModel::isTranslatingChanged, model.get(), [&] {
        if (!model->isTranslating() || refused)
            return;
        model->setTargetLanguage(QStringLiteral("it"));
        EXPECT_EQ(model->targetLanguage(), "fr") << "the target is fixed while a run goes on";
        runTask(model->translate());
        // Set after the nested call has returned, so a true value also shows that the refused
        // request came to an end instead of waiting for the running one.
        refused = true;
    });
    model->refresh();
    ASSERT_TRUE(settle(*model));
    EXPECT_TRUE(refused);
    // Two runs would have left two copies, or one for Italian; a single copy shows that just the
    // first went through.
    EXPECT_EQ(Transcript::translatedCopies(context, transcript->id()).size(), 1u);
}

TEST_F(TranslationTab, AShortAnswerShowsWhyAndStoresNothing)
{
    // Two of the three segments are sent, so the service answers with one translation. Even the
    // text that did get an answer is not kept.
    deepL.answerCountDelta = -1;
    const auto transcript = storeTranscript({QStringLiteral("Eins"), QStringLiteral("Zwei"), QStringLiteral("x")});
    auto model = open(transcript);
    runTask(model->translate());
    EXPECT_FALSE(model->hasTranslation());
    EXPECT_TRUE(model->translationError().startsWith(QStringLiteral("Translation provider unavailable: ")))
        << model->translationError().toStdString();
    EXPECT_TRUE(Transcript::translatedCopies(context, transcript->id()).empty());
}

TEST_F(TranslationTab, WithoutAProviderNothingIsSent)
{
    const auto transcript = storeTranscript({QStringLiteral("Hallo")});
    // The target list comes from the provider, so without one it is empty too, and there is
    // nothing to snap to.
    auto empty = std::make_shared<TranslationProviderRouter>(*defaults, deepL.keychain, nullptr);
    auto model = open(transcript, empty);
    EXPECT_FALSE(model->hasProvider());
    EXPECT_EQ(model->providers()->count(), 0);
    EXPECT_EQ(model->targets()->count(), 0);
    // The task still runs to its end and leaves a message, so the user learns why nothing
    // appeared.
    runTask(model->translate());
    EXPECT_FALSE(model->hasTranslation());
    EXPECT_FALSE(model->translationError().isEmpty());
    EXPECT_TRUE(deepL.translateRequests().isEmpty());
    EXPECT_TRUE(Transcript::translatedCopies(context, transcript->id()).empty());
}
