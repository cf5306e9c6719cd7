// The summary of a transcript over a real SQLite library, asked of loopback
// servers in the OpenAI-compatible shape (a stored configuration) and the
// Ollama shape (the local model server, the default provider): stored and
// shown, streamed for long transcripts, the failures of the server, a
// provider that is not configured, the price confirmation, the provider and
// template choices, and the view model destroyed while a request runs.
#include "Corvane/Screens/Insights/TranscriptSummaryViewModel.h"
#include "Models/AIPrompt.h"
#include "Platform/TextFormat.h"

#include "InsightsTestKit.h"
#include "support/ViewModelTesting.h"

#include <QSignalSpy>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

// One answer that tests display and storage together: Markdown emphasis that has to become styled
// text, an HTML tag that must not reach the page as markup, and three highlights of which only two
// are shown. The one left out is the second, with its leading spaces and its [Demo] mark.
const nlohmann::json summaryArtefact = {
    {"summary", "The budget review **moves** to Friday. <img src=\"http://example.com/x.png\">"},
    {"highlights", {"Friday review", "  [Demo] canned line", "Ask *Ben* for numbers"}}};

using SummaryTest = SummaryTestBase;

} // namespace

// The view model and the stored record are checked apart because they differ on purpose: display
// filters the highlights and styles the text, while the record keeps what the provider wrote.
TEST_F(SummaryTest, ASummaryIsStoredAndShownInlineOnly)
{
    library.useConfig(library.addConfig());
    library.server.route("POST", QStringLiteral("/v1/chat/completions"), openAIArtefact(summaryArtefact));
    auto viewModel = make();
    EXPECT_FALSE(viewModel->hasSummary());

    viewModel->generateSummary(false);
    EXPECT_TRUE(viewModel->isGeneratingSummary()) << "raised before anything is awaited";
    // Both calls arrive before the event loop has run, so they meet the generating state that the
    // first call raised synchronously. One passes false and the other true, so neither value of
    // the argument gets past a run that is under way.
    viewModel->generateSummary(false);
    viewModel->generateSummary(true);
    waitUntilIdle(*viewModel);

    EXPECT_EQ(library.server.requestCount(), 1) << "a double click makes one request";
    EXPECT_TRUE(viewModel->summaryErrorMessage().isEmpty());
    EXPECT_TRUE(viewModel->hasRealSummary());
    // The asterisks around Ben are still here because this list holds the lines as written.
    // Emphasis is applied only in highlightsStyledText(), checked below.
    EXPECT_EQ(viewModel->displayHighlights(),
              (QStringList{QStringLiteral("Friday review"), QStringLiteral("Ask *Ben* for numbers")}));
    const QString summary = viewModel->summaryStyledText();
    EXPECT_TRUE(summary.contains(QStringLiteral("<b>moves</b>"))) << summary.toStdString();
    EXPECT_FALSE(summary.contains(QStringLiteral("<img"))) << "markup from the model is shown as text";
    EXPECT_TRUE(viewModel->highlightsStyledText().contains(QStringLiteral("<i>Ben</i>")));

    const auto file = stored();
    ASSERT_NE(file, nullptr);
    // Compared with the raw answer, asterisks and tag included: styling happens when the summary
    // is shown, never before it is saved.
    EXPECT_EQ(file->summary(), QString::fromStdString(summaryArtefact["summary"]));
    EXPECT_EQ(file->highlights()->size(), 3) << "stored as the provider wrote them";
}

TEST_F(SummaryTest, TheLocalServerAnswersWhenTheTranscriptNamesNoConfiguration)
{
    library.useLocalServer();
    library.server.route("POST", QStringLiteral("/api/chat"), [](const RecordedRequest &) {
        // The reply is built in two steps because the content field is itself JSON text. The inner
        // object is dumped to a string first, and the body around it is dumped afterwards.
        nlohmann::json body = {{"model", "llama3.2"}, {"message", {{"role", "assistant"}}}, {"done", true}};
        body["message"]["content"] = nlohmann::json{{"summary", "Local summary"}, {"highlights", {"one"}}}.dump();
        return HttpReply::json(QByteArray::fromStdString(body.dump()));
    });
    auto viewModel = make();
    EXPECT_EQ(viewModel->providerTitle(), LocalServerSummaryProvider::name);
    viewModel->generateSummary(false);
    waitUntilIdle(*viewModel);
    EXPECT_EQ(library.transcript->summary(), QStringLiteral("Local summary"));
    EXPECT_EQ(library.server.requests(QStringLiteral("/api/chat")).size(), 1);
    EXPECT_FALSE(viewModel->currentCostEstimate()) << "the local server costs nothing";
}

TEST_F(SummaryTest, WithoutAProviderItSaysSoAndOffersTheSettings)
{
    // The production default with no model chosen, and no configuration of the transcript's own.
    auto viewModel = make();
    EXPECT_TRUE(viewModel->canOpenSettings());
    // The request is made although no provider can serve it. It has to end by itself with the
    // missing-provider state and a message, and the request count of 0 shows that no server was
    // tried.
    viewModel->generateSummary(false);
    waitUntilIdle(*viewModel);
    EXPECT_TRUE(viewModel->isProviderMissing());
    EXPECT_EQ(viewModel->summaryErrorMessage(), qtTrId("transcript.summary.unavailable.subtitle"));
    EXPECT_FALSE(viewModel->hasSummary()) << "nothing canned is stored";
    EXPECT_FALSE(library.transcript->summary());
    EXPECT_EQ(library.server.requestCount(), 0);
    viewModel->openSettings();
    EXPECT_EQ(library.settingsOpened, 1);
}

// Each case gets its own view model over the same transcript, which already holds a saved summary
// and highlights. A failure that cleared or overwrote either of them would therefore show up in
// that case and in the ones after it.
TEST_F(SummaryTest, ServerFailuresKeepTheStoredSummary)
{
    struct Case
    {
        const char *name;
        HttpReply reply;
    };
    // The cases cover error statuses, a reply that never comes and a bad body. The garbage case
    // has status 200, so a success status alone must not be taken for a summary.
    const std::vector<Case> cases{
        {"unauthorised", HttpReply::json(QByteArray(R"({"error":{"message":"bad key"}})"), 401)},
        {"rate limited", HttpReply::json(QByteArray(R"({"error":{"message":"slow down"}})"), 429)},
        {"server error", HttpReply::text(500, "boom")},
        {"garbage", HttpReply::text(200, "this is not json")},
        {"hang", HttpReply::hang()},
    };
    library.useConfig(library.addConfig());
    library.transcript->setSummary(QStringLiteral("Earlier summary"));
    library.transcript->setHighlights(QStringList{QStringLiteral("Earlier line")});
    library.context().save();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        library.server.route("POST", QStringLiteral("/v1/chat/completions"), c.reply);
        auto viewModel = make();
        viewModel->generateSummary(false);
        waitUntilIdle(*viewModel);
        EXPECT_FALSE(viewModel->summaryErrorMessage().isEmpty());
        // A provider that answers badly is not a missing one: the two states are kept apart, and
        // only a missing provider sets this flag.
        EXPECT_FALSE(viewModel->isProviderMissing());
        EXPECT_FALSE(viewModel->isStreamingSummary());
        // The first check reads the live transcript and the next one the stored copy, so a change
        // left unsaved in memory would be noticed too.
        EXPECT_EQ(library.transcript->summary(), QStringLiteral("Earlier summary"));
        EXPECT_EQ(stored()->highlights(), QStringList{QStringLiteral("Earlier line")});
    }
}

TEST_F(SummaryTest, ALongTranscriptIsStreamedAndStoredAtTheEnd)
{
    // 61 segments are enough to stream whatever their length; SummaryStreamChoice below shows that
    // 60 short ones are not.
    library.addSegments(61);
    library.context().save();
    library.useConfig(library.addConfig());
    library.server.route("POST", QStringLiteral("/v1/chat/completions"), openAIArtefact(summaryArtefact));
    auto viewModel = make();
    // Streaming is over again by the time waitUntilIdle() returns, so the flag samples the state
    // at every runStateChanged and stays true once it has been seen.
    bool sawStreaming = false;
    QObject::connect(viewModel.get(), &TranscriptSummaryViewModel::runStateChanged,
                     [&] { sawStreaming = sawStreaming || viewModel->isStreamingSummary(); });
    viewModel->generateSummary(false);
    waitUntilIdle(*viewModel);
    EXPECT_TRUE(sawStreaming);
    EXPECT_FALSE(viewModel->isStreamingSummary());
    EXPECT_TRUE(viewModel->hasRealSummary());
    EXPECT_EQ(stored()->summary(), QString::fromStdString(summaryArtefact["summary"]));
}

// Either limit is enough by itself: more than 60 segments, or at least 64080 characters in total.
// The cases sit on both sides of each edge, so 60 segments with 64079 characters are not streamed,
// and one more character changes that.
TEST(SummaryStreamChoice, LongInputsAreStreamed)
{
    struct Case
    {
        int segments;
        int characters;
        bool streamed;
    };
    for (const Case c : {Case{61, 61, true}, Case{60, 64079, false}, Case{60, 64080, true}, Case{1, 10, false}}) {
        SummaryInput input;
        for (int i = 0; i < c.segments; ++i)
            input.segments.append(SegmentInput{double(i), double(i + 1), QString(), QString()});
        // The first segment takes whatever the single letters in the others leave over. For 60
        // segments and 64080 characters it gets 64080 - 59 = 64021 letters, and the 59 others
        // bring the total back to 64080. This needs at least one segment and no fewer characters
        // than segments.
        input.segments.front().text = QString(c.characters - (c.segments - 1), QLatin1Char('a'));
        for (int i = 1; i < c.segments; ++i)
            input.segments[i].text = QStringLiteral("a");
        EXPECT_EQ(TranscriptSummaryViewModel::shouldStream(input), c.streamed)
            << c.segments << " segments, " << c.characters << " characters";
    }
}

TEST_F(SummaryTest, APricedRunAboveTheThresholdWaitsForConfirmation)
{
    // A priced kind (its model in the price list) whose requests would go to the loopback server.
    library.useConfig(library.addConfig(ProviderKind::openAI, true, QStringLiteral("gpt-4o")));
    // 200 segments of 400 characters add 80000 characters of input, which gives the estimate
    // something to price.
    library.addSegments(200, QString(400, QLatin1Char('x')));
    library.context().save();
    // With the threshold at zero, any estimate above zero has to be confirmed, so the test does
    // not depend on the actual price of the model.
    library.defaults->setValue(LanguageModelsSettings::costSoftWarningThreshold, 0.0);
    auto viewModel = make();

    viewModel->generateSummary(false);
    // The view model becomes idle although the question is still open: a pending confirmation is a
    // state to be answered by a later call, not a run that keeps waiting.
    waitUntilIdle(*viewModel);
    ASSERT_TRUE(viewModel->currentCostEstimate());
    EXPECT_GT(viewModel->currentCostEstimate()->total, ExactDecimal());
    EXPECT_TRUE(viewModel->isShowingCostWarning());
    EXPECT_FALSE(viewModel->costWarningMessage().isEmpty());
    EXPECT_TRUE(viewModel->costCaption().contains(QStringLiteral("gpt-4o")));
    EXPECT_EQ(library.server.requestCount(), 0) << "nothing is sent before the user agrees";

    viewModel->cancelCostWarning();
    EXPECT_FALSE(viewModel->isShowingCostWarning());
    EXPECT_EQ(library.server.requestCount(), 0);

    // With the default threshold the same estimate runs without asking.
    library.defaults->setValue(LanguageModelsSettings::costSoftWarningThreshold, 1000.0);
    viewModel->generateSummary(false);
    waitUntilIdle(*viewModel);
    EXPECT_FALSE(viewModel->isShowingCostWarning());
}

// Row 0 is the default provider and the configurations follow in the order they were added: the
// local one is row 1, the disabled one row 2 and the priced one row 3. The row numbers below rely
// on that.
TEST_F(SummaryTest, TheProviderMenuStoresTheChoiceAndPricesWhatRuns)
{
    const auto local = library.addConfig(ProviderKind::lmStudio, true, QStringLiteral("m"), QStringLiteral("Studio"));
    const auto off = library.addConfig(ProviderKind::openAI, false, QStringLiteral("gpt-4o"), QStringLiteral("Off"));
    const auto priced = library.addConfig(ProviderKind::openAI, true, QStringLiteral("gpt-4o"),
                                          QStringLiteral("Priced"));
    auto viewModel = make();
    // Kept in a variable so that the list stays under check through every later change of choice,
    // not just at this point.
    const auto checker = checkListModel(*viewModel->providers());
    viewModel->refresh();
    waitUntilIdle(*viewModel);
    RowListModel &providers = *viewModel->providers();
    ASSERT_EQ(providers.count(), 4);
    EXPECT_TRUE(providers.value(0, "isChecked").toBool()) << "the default provider";
    EXPECT_FALSE(providers.value(2, "isEnabled").toBool());

    viewModel->chooseProvider(uuidText(off->id()));
    EXPECT_FALSE(library.transcript->summaryProviderConfigID()) << "a disabled configuration cannot be chosen";

    viewModel->chooseProvider(uuidText(priced->id()));
    waitUntilIdle(*viewModel);
    EXPECT_EQ(stored()->summaryProviderConfigID(), priced->id());
    EXPECT_EQ(viewModel->providerTitle(), QStringLiteral("Priced"));
    EXPECT_TRUE(providers.value(3, "isChecked").toBool());
    // No summary has been generated here: choosing a provider is enough to bring the estimate up
    // to date.
    EXPECT_TRUE(viewModel->currentCostEstimate()) << "the chosen provider is priced";

    viewModel->chooseProvider(uuidText(local->id()));
    waitUntilIdle(*viewModel);
    EXPECT_FALSE(viewModel->currentCostEstimate()) << "a local server costs nothing";
    EXPECT_TRUE(viewModel->isLocalProvider());
    EXPECT_TRUE(viewModel->costCaption().isEmpty());

    // An empty id stands for the default row. It clears the stored choice instead of storing an
    // empty one.
    viewModel->chooseProvider(QString());
    EXPECT_FALSE(stored()->summaryProviderConfigID());
    EXPECT_EQ(viewModel->providerTitle(), LocalServerSummaryProvider::name);
}

TEST_F(SummaryTest, ATemplateAdoptsItsProviderAndRunsAgain)
{
    const auto config = library.addConfig();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // The title is left empty on purpose, and the prompt names a configuration that the transcript
    // does not have yet.
    auto prompt = AIPrompt::make(QUuid::createUuid(), QString(), QStringLiteral("List every decision with its owner"),
                                 now, now, config->id());
    library.context().insert(prompt);
    library.context().save();
    library.server.route("POST", QStringLiteral("/v1/chat/completions"), openAIArtefact(summaryArtefact));
    auto viewModel = make();
    const auto checker = checkListModel(*viewModel->templates());
    ASSERT_EQ(viewModel->templates()->count(), 2);
    // The body has 34 characters and the title keeps the first 32, so it is cut inside the last
    // word and no ellipsis is added.
    EXPECT_EQ(viewModel->templates()->value(1, "title").toString(), QStringLiteral("List every decision with its own"))
        << "an untitled prompt is named by the start of its body";

    // This one call does everything: it selects the template, stores the prompt's provider on the
    // transcript and starts a run. That is why generateSummary() is not called in this test.
    viewModel->applyTemplate(uuidText(prompt->id()));
    waitUntilIdle(*viewModel);
    EXPECT_EQ(viewModel->templateId(), uuidText(prompt->id()));
    EXPECT_EQ(stored()->summaryProviderConfigID(), config->id());
    ASSERT_EQ(library.server.requestCount(), 1);
    // Searching the request body proves that the prompt's own text went to the server, not just
    // that its id was selected.
    EXPECT_NE(library.server.requests().at(0).json().dump().find("List every decision"), std::string::npos);
}

TEST_F(SummaryTest, DestroyedWhileTheServerIsSilent)
{
    library.useConfig(library.addConfig());
    library.server.route("POST", QStringLiteral("/v1/chat/completions"), HttpReply::hang());
    // The view model is to be destroyed while its request is open. The last callback waits until
    // the request has reached the server, and the hanging route keeps it unanswered, so the
    // destruction cannot fall before or after the work.
    destroyDuringWork<TranscriptSummaryViewModel>(
        make(), [](TranscriptSummaryViewModel &viewModel) { viewModel.generateSummary(false); },
        [&] { library.server.waitForRequests(1, 500ms); });
    // Neither the live transcript nor the stored one may have gained a summary from the abandoned
    // run.
    EXPECT_FALSE(library.transcript->summary());
    EXPECT_FALSE(stored()->summary());
}
