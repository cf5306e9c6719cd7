// The recovery banner for a summary whose own local server did not answer:
// when it shows (the rule over the provider kind and the failure text), what
// it says (the server's address and how to start it), the copied command, and
// the whole path through the summary view model against loopback servers
// (one that answers, one that is gone, one that answers garbage or fails),
// including going back to the default provider.
#include "Corvane/Screens/Insights/LocalLLMRecoveryHint.h"
#include "Corvane/Screens/Insights/TranscriptSummaryViewModel.h"
#include "Platform/TextFormat.h"

#include "InsightsTestKit.h"
#include "support/LogCapture.h"
#include "support/StoreWriteBlock.h"
#include "support/ViewModelTesting.h"
#include "support/Screens/ScreenFixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

const QString refused = QStringLiteral("AI generation failed: cannot reach provider");

TEST(LocalLLMRecoveryHint, ShowsOnlyForAUserRunServerThatCouldNotBeReached)
{
    struct Case
    {
        const char *name;
        std::optional<ProviderKind> kind;
        QString failure;
        bool shown;
        bool copy;
    };
    const std::vector<Case> cases{
        {"ollama refused", ProviderKind::ollama, refused, true, true},
        {"ollama timeout in capitals", ProviderKind::ollama, QStringLiteral("AI generation failed: TIMEOUT"), true,
         true},
        {"lm studio offline", ProviderKind::lmStudio, QStringLiteral("AI generation failed: offline"), true, false},
        {"custom network error", ProviderKind::custom,
         QStringLiteral("AI generation failed: network error: Connection closed"), true, false},
        {"custom connection refused", ProviderKind::custom, QStringLiteral("Connection Refused"), true, false},
        {"ollama server error", ProviderKind::ollama, QStringLiteral("AI generation failed: server error (500)"),
         false, false},
        {"ollama garbage", ProviderKind::ollama, QStringLiteral("AI generation failed: Ollama: the reply is not JSON"),
         false, false},
        {"ollama without a failure", ProviderKind::ollama, QString(), false, false},
        {"a cloud kind that cannot be reached", ProviderKind::openAI, refused, false, false},
        {"no provider of its own", std::nullopt, refused, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LocalLLMRecoveryHint hint(QStringLiteral("Local model server"));
        hint.update(c.kind, QString(), c.failure);
        EXPECT_EQ(hint.isShown(), c.shown);
        EXPECT_EQ(hint.canCopyServeCommand(), c.copy);
        EXPECT_EQ(hint.message().isEmpty(), !c.shown);
    }
}

TEST(LocalLLMRecoveryHint, NamesTheServersAddressAndHowToStartIt)
{
    useEnglishTexts();
    struct Case
    {
        ProviderKind kind;
        QString address;
        QString shownAddress;
        QString howToStart;
    };
    const std::vector<Case> cases{
        {ProviderKind::ollama, QStringLiteral(" http://127.0.0.1:11500/ "), QStringLiteral("http://127.0.0.1:11500"),
         QStringLiteral("ollama serve")},
        {ProviderKind::ollama, QString(), QStringLiteral("http://localhost:11434"), QStringLiteral("ollama serve")},
        {ProviderKind::lmStudio, QString(), QStringLiteral("http://localhost:1234/v1"),
         QStringLiteral("lms server start")},
        // A user name and password in the address are never shown.
        {ProviderKind::custom, QStringLiteral("http://me:s3cret@10.0.0.5:8080/v1"),
         QStringLiteral("http://10.0.0.5:8080/v1"), QStringLiteral("Start it")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shownAddress.toStdString());
        LocalLLMRecoveryHint hint(QStringLiteral("Local model server"));
        hint.update(c.kind, c.address, refused);
        EXPECT_EQ(hint.serverAddress(), c.shownAddress);
        EXPECT_TRUE(hint.message().contains(c.shownAddress)) << hint.message().toStdString();
        EXPECT_TRUE(hint.message().contains(c.howToStart)) << hint.message().toStdString();
        EXPECT_FALSE(hint.message().contains(QStringLiteral("s3cret")));
    }
    LocalLLMRecoveryHint hint(QStringLiteral("Local model server"));
    EXPECT_TRUE(hint.fallbackLabel().contains(QStringLiteral("Local model server")));
}

TEST(LocalLLMRecoveryHint, SignalsOnlyWhenWhatItShowsChanges)
{
    LocalLLMRecoveryHint hint(QStringLiteral("Default"));
    QSignalSpy changed(&hint, &LocalLLMRecoveryHint::changed);
    hint.update(ProviderKind::ollama, QString(), QString());
    EXPECT_EQ(changed.count(), 0) << "still hidden";
    hint.update(ProviderKind::ollama, QString(), refused);
    EXPECT_EQ(changed.count(), 1);
    hint.update(ProviderKind::ollama, QString(), refused);
    EXPECT_EQ(changed.count(), 1) << "the same state again";
    hint.update(std::nullopt, QString(), refused);
    EXPECT_EQ(changed.count(), 2);
    EXPECT_FALSE(hint.isShown());
}

TEST(LocalLLMRecoveryHint, CopyingTwiceLeavesExactlyTheCommandOnTheClipboard)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    ASSERT_NE(clipboard, nullptr);
    clipboard->setText(QStringLiteral("something the user copied"));
    LocalLLMRecoveryHint hint(QStringLiteral("Default"));
    hint.update(ProviderKind::ollama, QString(), refused);
    LogCapture log(LogCapture::Reveal::everything);
    hint.copyServeCommand();
    hint.copyServeCommand();
    EXPECT_TRUE(QTest::qWaitFor([&] { return clipboard->text() == QStringLiteral("ollama serve"); }, 5000))
        << clipboard->text().toStdString();
    EXPECT_EQ(log.linesContaining(QStringLiteral("Copied 'ollama serve'")).size(), 2);
    EXPECT_TRUE(hint.isShown()) << "copying changes nothing in the banner";
}

// The summary view model over a real library, its transcript answered by its
// own configuration of a local server.
class RecoveryTest : public SummaryTestBase
{
protected:
    // A configuration of `kind` at `baseURL`, chosen by the transcript.
    std::shared_ptr<ProviderConfig> useServer(ProviderKind kind, const QString &baseURL)
    {
        const QDateTime now = QDateTime::currentDateTimeUtc();
        auto config = ProviderConfig::make(QUuid::createUuid(), kind, QStringLiteral("My server"), QString(),
                                           QStringLiteral("llama3.2"), baseURL, std::nullopt, true, 0, std::nullopt,
                                           now, now, std::nullopt);
        runTask(library.configs->save(config));
        library.useConfig(config);
        return config;
    }

    // An address on the loopback host where nothing listens any more.
    static QString goneServer()
    {
        HttpTestServer server;
        EXPECT_TRUE(server.listen());
        return QStringLiteral("http://127.0.0.1:%1").arg(server.port());
    }

    static HttpReply ollamaSummary(const QString &summary)
    {
        nlohmann::json body = {{"model", "llama3.2"}, {"message", {{"role", "assistant"}}}, {"done", true}};
        body["message"]["content"] = nlohmann::json{{"summary", summary.toStdString()}, {"highlights", {"one"}}}.dump();
        return HttpReply::json(QByteArray::fromStdString(body.dump()));
    }

};

TEST_F(RecoveryTest, TheBannerFollowsWhatTheTranscriptsOwnServerAnswered)
{
    struct Case
    {
        const char *name;
        ProviderKind kind;
        bool serverGone;
        std::optional<HttpReply> reply;
        bool failed;
        bool hint;
    };
    const std::vector<Case> cases{
        {"ollama answers", ProviderKind::ollama, false, ollamaSummary(QStringLiteral("Fine")), false, false},
        {"ollama is gone", ProviderKind::ollama, true, std::nullopt, true, true},
        {"lm studio is gone", ProviderKind::lmStudio, true, std::nullopt, true, true},
        {"custom server is gone", ProviderKind::custom, true, std::nullopt, true, true},
        {"ollama answers garbage", ProviderKind::ollama, false, HttpReply::text(200, "<html>not json</html>"), true,
         false},
        {"ollama fails", ProviderKind::ollama, false, HttpReply::text(500, "boom"), true, false},
        {"ollama never answers", ProviderKind::ollama, false, HttpReply::hang(), true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString address = c.serverGone ? goneServer()
                                              : QStringLiteral("http://127.0.0.1:%1").arg(library.server.port());
        if (c.reply)
            library.server.route("POST", QStringLiteral("/api/chat"), *c.reply);
        useServer(c.kind, address);
        auto viewModel = make();
        LocalLLMRecoveryHint &hint = *viewModel->recovery();
        viewModel->generateSummary(false);
        waitUntilIdle(*viewModel);
        EXPECT_EQ(viewModel->summaryErrorMessage().isEmpty(), !c.failed) << viewModel->summaryErrorMessage().toStdString();
        EXPECT_FALSE(viewModel->isProviderMissing());
        EXPECT_EQ(viewModel->currentProviderKind(), c.kind);
        EXPECT_EQ(hint.isShown(), c.hint) << viewModel->summaryErrorMessage().toStdString();
        EXPECT_EQ(hint.canCopyServeCommand(), c.hint && c.kind == ProviderKind::ollama);
        if (c.hint) {
            EXPECT_EQ(hint.serverAddress(), address);
            EXPECT_TRUE(hint.message().contains(address)) << hint.message().toStdString();
        }
    }
}

TEST_F(RecoveryTest, TheDefaultProviderTakesOverAndTheBannerGoes)
{
    library.transcript->setSummary(QStringLiteral("Earlier summary"));
    library.context().save();
    useServer(ProviderKind::ollama, goneServer());
    // The default provider: the local model server of the settings, answering.
    library.useLocalServer();
    library.server.route("POST", QStringLiteral("/api/chat"), ollamaSummary(QStringLiteral("From the default")));
    auto viewModel = make();
    viewModel->generateSummary(false);
    waitUntilIdle(*viewModel);
    ASSERT_TRUE(viewModel->recovery()->isShown());
    EXPECT_EQ(stored()->summary(), QStringLiteral("Earlier summary")) << "a failure keeps what was stored";

    QSignalSpy hintChanged(viewModel->recovery(), &LocalLLMRecoveryHint::changed);
    viewModel->clearProviderOverride();
    EXPECT_FALSE(viewModel->recovery()->isShown()) << "the failure is cleared at once";
    EXPECT_TRUE(viewModel->summaryErrorMessage().isEmpty());
    EXPECT_TRUE(viewModel->isGeneratingSummary());
    viewModel->clearProviderOverride();
    waitUntilIdle(*viewModel);

    EXPECT_EQ(library.server.requests(QStringLiteral("/api/chat")).size(), 1) << "a second press makes no second run";
    EXPECT_FALSE(stored()->summaryProviderConfigID());
    EXPECT_EQ(stored()->summary(), QStringLiteral("From the default"));
    EXPECT_FALSE(viewModel->currentProviderKind());
    EXPECT_TRUE(viewModel->currentProviderKindRaw().isEmpty());
    EXPECT_EQ(viewModel->providerTitle(), LocalServerSummaryProvider::name);
    EXPECT_FALSE(viewModel->recovery()->isShown());
    EXPECT_GE(hintChanged.count(), 1);
}

TEST_F(RecoveryTest, WithoutAProviderOfItsOwnItStillRunsAgain)
{
    library.useLocalServer();
    library.server.route("POST", QStringLiteral("/api/chat"), ollamaSummary(QStringLiteral("Again")));
    auto viewModel = make();
    viewModel->clearProviderOverride();
    waitUntilIdle(*viewModel);
    EXPECT_FALSE(stored()->summaryProviderConfigID());
    EXPECT_EQ(stored()->summary(), QStringLiteral("Again"));
    EXPECT_TRUE(viewModel->summaryErrorMessage().isEmpty());
}

TEST_F(RecoveryTest, AFailedSaveKeepsTheChoiceAndSaysWhy)
{
    const auto config = useServer(ProviderKind::ollama, goneServer());
    auto viewModel = make();
    viewModel->generateSummary(false);
    waitUntilIdle(*viewModel);
    ASSERT_TRUE(viewModel->recovery()->isShown());
    {
        StoreWriteBlock fullDisk(library.dir.filePath(QStringLiteral("Corvane.sqlite")));
        viewModel->clearProviderOverride();
        waitUntilIdle(*viewModel);
    }
    EXPECT_EQ(viewModel->errorMessage(), qtTrId("transcript.insights.error.saveFailed"));
    EXPECT_EQ(library.transcript->summaryProviderConfigID(), config->id()) << "the edit is rolled back";
    EXPECT_EQ(stored()->summaryProviderConfigID(), config->id());
    EXPECT_TRUE(viewModel->recovery()->isShown()) << "nothing ran, so the failure still stands";
}

TEST_F(RecoveryTest, DestroyedWhileTheDefaultProviderIsSilent)
{
    useServer(ProviderKind::ollama, goneServer());
    library.useLocalServer();
    library.server.route("POST", QStringLiteral("/api/chat"), HttpReply::hang());
    destroyDuringWork<TranscriptSummaryViewModel>(
        make(), [](TranscriptSummaryViewModel &viewModel) { viewModel.clearProviderOverride(); },
        [&] { library.server.waitForRequests(2, 2s); });
    EXPECT_FALSE(stored()->summaryProviderConfigID());
    EXPECT_FALSE(stored()->summary());
}

} // namespace
