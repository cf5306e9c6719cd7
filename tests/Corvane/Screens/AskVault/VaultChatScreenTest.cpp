// The Ask Vault screen over the demo container, answered by a loopback
// OpenAI-compatible server set as the default chat provider: the stored
// conversation as a keyed list with an answer's citation tokens, the states
// of a streaming answer and its failures, citations that open their
// transcript at the segment (and what happens when it is gone), and
// screenshots in two sizes and both schemes.
#include "Corvane/App/AppServices.h"
#include "Corvane/AppState/AppCoordinator.h"
#include "Corvane/AppState/ScreenNavigator.h"
#include "Corvane/Screens/AskVault/VaultChatViewModel.h"
#include "Integrations/LanguageModels/ConfigStore/ProviderConfigStore.h"
#include "Integrations/LanguageModels/LanguageModelsSettings.h"
#include "Integrations/Search/EmbeddingService.h"
#include "Models/ProviderConfig.h"
#include "Platform/Embeddings/HashedNgramEmbeddingProvider.h"
#include "Models/Recording.h"
#include "Models/Segment.h"
#include "Models/Transcript.h"
#include "Platform/Speech/SpeechFileTranscriber.h"
#include "Platform/Speech/SpeechPipeline.h"
#include "Transcription/OnDevice/LocalWhisperTranscriptionEngine.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/TextFormat.h"
#include "Platform/UserDefaults.h"

#include "support/ChatStreamDelta.h"
#include "support/HttpTestServer.h"
#include "support/LogCapture.h"
#include "support/RunTask.h"
#include "support/Screens/LibrarySeed.h"
#include "support/Screens/ScreenFixture.h"
#include "support/SpeechFixture.h"
#include "support/TempDir.h"
#include "support/SpeechTestModel.h"
#include "support/ViewModelTesting.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

// The events of an answer that cites the first snippet.
HttpReply citingAnswer(std::chrono::milliseconds pace = 2ms)
{
    // The text comes in two pieces, so a reader of the stream has to join them: "The budget review
    // moves " and "to Friday [1]. See **notes**." make one answer. The "data: [DONE]" event ends
    // it.
    return HttpReply::events(
        {delta("The budget review moves "), delta("to Friday [1]. See **notes**."), "data: [DONE]\n\n"}, pace);
}

// GoogleTest builds a new object of this class for each test, so no conversation, route or
// recorded request carries over from one test to the next.
class VaultChatScreen : public ::testing::Test
{
protected:
    // The order matters: the server listens before its address goes into the provider's
    // configuration, and the transcript is saved before its segments are indexed.
    void SetUp() override
    {
        ASSERT_TRUE(server.listen());
        ModelContext &context = fixture.store().mainContext();
        // Two segments on different subjects. The first is the one the budget question is about,
        // and the citation test opens the transcript at it.
        planning = addTranscript(context, QStringLiteral("Quarterly planning"),
                                 {QStringLiteral("The budget review moves to Friday."),
                                  QStringLiteral("We agreed on the roadmap for the next quarter.")});
        context.save();
        EmbeddingService &embeddings = *fixture.services().ai.embeddingService;
        // Indexing makes the two segments findable by a question. The citation tests rest on it,
        // since a "[1]" in an answer points to a snippet that was found.
        runTask(embeddings.indexSegments(embeddings.allSegments()));
        useServer(fixture, server);
    }

    // Makes the loopback server the default chat provider of `fixture`.
    static void useServer(ScreenFixture &fixture, const HttpTestServer &server)
    {
        // One instant is passed for both timestamps, so they are equal in a new configuration.
        const QDateTime now = QDateTime::currentDateTimeUtc();
        // The base address ends in "/v1", and the chat request arrives at "/v1/chat/completions",
        // which is the path the tests register. A change to one has to be made to the other.
        auto config = ProviderConfig::make(QUuid::createUuid(), ProviderKind::lmStudio, QStringLiteral("Loopback"),
                                           QString(), QStringLiteral("test-model"),
                                           server.url(QStringLiteral("/v1")).toString(), std::nullopt, true, 0,
                                           std::nullopt, now, now, std::nullopt);
        runTask(fixture.services().ai.providerConfigStore->save(config));
        // The default provider is named by its id in the user defaults. The configuration is saved
        // first, so that the id names one that exists.
        fixture.defaults().setValue(LanguageModelsSettings::defaultChatProviderConfigID, uuidText(config->id()));
    }

    // An ASSERT inside a helper leaves only the helper. On a timeout the test is marked failed but
    // the caller goes on, which is why callers check the row count before they read rows.
    static void waitUntilIdle(VaultChatViewModel &viewModel)
    {
        // qWaitFor runs the event loop while it waits, so the stream and the model's updates can
        // advance on this thread. It gives up after 10 seconds.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !viewModel.isSending(); }, 10000));
    }

    QVariantList tokensOfRow(VaultChatViewModel &viewModel, int row)
    {
        // A value that holds no list converts to an empty one, so a row without tokens gives an
        // empty result here and needs no check of its own.
        return viewModel.messages()->value(row, "tokens").toList();
    }

    // Members are destroyed in reverse order: the transcript pointer goes first, then the server,
    // and the fixture with its store last.
    ScreenFixture fixture;
    HttpTestServer server;
    std::shared_ptr<Transcript> planning;
};

} // namespace

// Follows one answer from the question to the split tokens, then asks again in the same
// conversation to see what the second request carries.
TEST_F(VaultChatScreen, AStreamedAnswerIsListedWithItsCitationTokens)
{
    server.route("POST", QStringLiteral("/v1/chat/completions"), citingAnswer());
    auto *viewModel = fixture.makeViewModel<VaultChatViewModel>(QStringLiteral("askVault"));
    ASSERT_NE(viewModel, nullptr);
    // The result is held in a local to the end of the test, and it is made while the list is still
    // empty, before the first row is inserted.
    const auto tester = checkListModel(*viewModel->messages());
    EXPECT_EQ(viewModel->messages()->count(), 0);

    // The spaces and the line break around the question are there to be trimmed: row 0 is expected
    // to hold the bare sentence.
    viewModel->ask(QStringLiteral("  When is the budget review?\n"));
    // No event has been processed since ask() returned, so this and the row count below check what
    // ask() does before it returns, not what the reply brings.
    EXPECT_TRUE(viewModel->isStreaming());
    EXPECT_EQ(viewModel->messages()->count(), 1) << "the question is listed at once";
    waitUntilIdle(*viewModel);

    RowListModel &messages = *viewModel->messages();
    // Stops here when the answer's row is missing, as the checks below read row 1.
    ASSERT_EQ(messages.count(), 2);
    const auto checked = checkListModel(messages);
    EXPECT_TRUE(messages.value(0, "isUser").toBool());
    EXPECT_EQ(messages.value(0, "content").toString(), QStringLiteral("When is the budget review?"));
    EXPECT_TRUE(tokensOfRow(*viewModel, 0).isEmpty()) << "a question is never split";
    EXPECT_FALSE(messages.value(1, "isUser").toBool());
    // The row's key is the message's id. Copying a message relies on this, since it is given a key
    // and not a row number.
    EXPECT_EQ(messages.keyAt(1), messages.value(1, "messageId").toString());
    EXPECT_EQ(messages.value(1, "content").toString(),
              QStringLiteral("The budget review moves to Friday [1]. See **notes**."));

    // The stored text is cut at its marker: "The budget review moves to Friday ", then the marker
    // for "[1]", then ". See **notes**." That makes three tokens, two of text and one marker
    // between them.
    const QVariantList tokens = tokensOfRow(*viewModel, 1);
    ASSERT_EQ(tokens.size(), 3);
    EXPECT_FALSE(tokens[0].toMap()[QStringLiteral("isMarker")].toBool());
    // The space before the marker belongs to the text token. Trimming the pieces would draw the
    // marker against the word.
    EXPECT_EQ(tokens[0].toMap()[QStringLiteral("styledText")].toString(),
              QStringLiteral("The budget review moves to Friday "));
    const QVariantMap marker = tokens[1].toMap();
    EXPECT_TRUE(marker[QStringLiteral("isMarker")].toBool());
    EXPECT_EQ(marker[QStringLiteral("number")].toLongLong(), 1);
    EXPECT_EQ(marker[QStringLiteral("title")].toString(), QStringLiteral("Quarterly planning"));
    // The figure depends on how well the question matches the segment, so only its form is checked
    // and not its value.
    EXPECT_TRUE(marker[QStringLiteral("percent")].toString().endsWith(u'%'));
    EXPECT_EQ(marker[QStringLiteral("transcriptId")].toString(), uuidText(planning->id()));
    // The text tokens carry styled text, so "**notes**" has become "<b>notes</b>" here while the
    // row's content above still has the asterisks.
    EXPECT_EQ(tokens[2].toMap()[QStringLiteral("styledText")].toString(), QStringLiteral(". See <b>notes</b>."));

    // The next question is sent with the conversation before it.
    server.route("POST", QStringLiteral("/v1/chat/completions"),
                 HttpReply::events({delta("Yes."), "data: [DONE]\n\n"}));
    // The route was registered again just before this, so the second question gets the plain
    // "Yes." and not the citing answer.
    viewModel->ask(QStringLiteral("Is that final?"));
    waitUntilIdle(*viewModel);
    // One request for each question: anything more would mean that a question was sent twice.
    ASSERT_EQ(server.requests().size(), 2);
    // The second recorded request belongs to the second question. The new question has to be the
    // last entry of its message list, after the earlier turns.
    const auto sent = server.requests().at(1).json()["messages"];
    EXPECT_EQ(sent.back()["content"], "Is that final?");
    // Two questions and two answers. The reference taken before the second question still reads
    // the same list.
    EXPECT_EQ(messages.count(), 4);
}

// Retrieval over words the real tiny model heard: several held-out
// sentences, each spoken by a piper voice into a file of its own and transcribed
// by the batch engine's decoding into a transcript of its own, as imported
// files are, indexed by the program's own embeddings. A question about a word
// of one of them is answered with "[1]": the first snippet the language model
// was shown, and so the citation, is the segment of that sentence's
// transcript that holds the word.
TEST_F(VaultChatScreen, AQuestionAboutASpokenWordCitesTheSegmentThatSaidIt)
{
    SpeechPipelineConfig config;
    config.modelFile = speechTestModelFile();
    // Without the speech model's file the test fails here, before the slower steps.
    ASSERT_FALSE(config.modelFile.isEmpty());
    const auto pipeline = SpeechPipeline::loadBlocking(config);
    ASSERT_NE(pipeline, nullptr);
    const QList<HeldOutUtterance> heldOut = heldOutSpeech();
    // The rows used below go up to 9, so fewer than ten utterances would be read past the end.
    ASSERT_GE(heldOut.size(), 10);
    // A sentence, a word only it says, and a question about that word.
    struct Asked
    {
        // The number both picks the utterance and is the key of its transcript in the map below.
        int row;
        const char *word;
        const char *question;
    };
    // The order is the order of preference. A row listed here must also be in the loop that makes
    // the transcripts, because the later lookup with [] would otherwise add a null transcript and
    // then use it.
    const std::vector<Asked> candidates{
        {6, "bicycle", "Who fixed the bicycle?"},
        {0, "library", "When does the library open?"},
        {9, "restaurant", "Which restaurant did we meet at?"},
        {1, "plants", "Who waters the plants?"},
    };
    TempDir dir;
    // A library of these transcripts alone.
    ScreenFixture library;
    // This test has a library and a server of its own. The class's planning transcript is
    // therefore not among the snippets that compete for the first place.
    HttpTestServer stub;
    ASSERT_TRUE(stub.listen());
    useServer(library, stub);
    ModelContext &context = library.store().mainContext();
    std::map<int, std::shared_ptr<Transcript>> transcripts;
    // Row 8 is transcribed but no question asks about it. It is one more transcript the search has
    // to rank below the right one.
    for (const int row : {0, 1, 6, 8, 9}) {
        const QString wav = dir.filePath(QStringLiteral("sentence-%1.wav").arg(row));
        ASSERT_TRUE(speakToWav(heldOut[row].text, wav, heldOut[row].voice, 16000));
        // The language is fixed to English and the list passed with it is empty, so nothing here
        // hints at the words that are asked for later.
        const QList<SpeechResult> results = SpeechFileTranscriber::transcribe(
            *pipeline, wav, LocalWhisperTranscriptionEngine::decodingOptions(QStringLiteral("en"), {}));
        auto transcript = Transcript::make();
        context.insert(transcript);
        auto recording = Recording::make();
        // The title comes back in the request to the language model: row 6 is shown there as
        // "(Sentence 6)", which the last check looks for.
        recording->setTitle(QStringLiteral("Sentence %1").arg(row));
        context.insert(recording);
        transcript->setRecording(recording);
        for (const SpeechResult &result : results)
            for (const SpeechSegment &heard : result.segments) {
                // Times and text come from the recogniser, not from the sentence that was spoken.
                // The text is trimmed, and the later comparison with the request uses this trimmed
                // form.
                auto segment = Segment::make(QUuid::createUuid(), heard.startSeconds, heard.endSeconds,
                                             heard.text.trimmed());
                context.insert(segment);
                segment->setTranscript(transcript);
            }
        transcripts[row] = transcript;
    }
    context.save();
    // The service is built over this library's own context and is put in place before the view
    // model is made, so the question is searched with the same embeddings that indexed the
    // segments.
    auto embeddings = std::make_shared<EmbeddingService>(std::make_shared<HashedNgramEmbeddingProvider>(), context);
    // The wait is given 60 seconds here instead of the helper's default.
    runTask(embeddings->indexSegments(embeddings->allSegments()), 60s);
    library.useEmbeddings(embeddings);

    // The first candidate whose word the model wrote (it misreads a sentence now and then).
    const auto said = [&](const Asked &asked) -> std::shared_ptr<Segment> {
        // The text is split at spaces and whole pieces are compared, in lower case. "Bicycle"
        // matches "bicycle", but "bicycle." with its full stop does not, and the candidate is then
        // passed over.
        for (const auto &segment : transcripts[asked.row]->segments())
            if (segment->text().toLower().split(u' ').contains(QLatin1String(asked.word)))
                return segment;
        return nullptr;
    };
    // Takes the first candidate in list order for which a segment was found; a null pointer counts
    // as no.
    const auto asked = std::find_if(candidates.begin(), candidates.end(), [&](const Asked &a) { return said(a); });
    ASSERT_NE(asked, candidates.end()) << "the model wrote none of the asked words";
    const std::shared_ptr<Segment> expected = said(*asked);

    // The reply is the same whatever is asked. The marker's target therefore depends on which
    // snippet the search put first, and that is what the test measures.
    stub.route("POST", QStringLiteral("/v1/chat/completions"),
               HttpReply::events({delta("It is in the first snippet [1]."), "data: [DONE]\n\n"}));
    auto *viewModel = library.makeViewModel<VaultChatViewModel>(QStringLiteral("askVault"));
    ASSERT_NE(viewModel, nullptr);
    viewModel->ask(QString::fromLatin1(asked->question));
    waitUntilIdle(*viewModel);
    ASSERT_EQ(viewModel->messages()->count(), 2);
    const QVariantList tokens = tokensOfRow(*viewModel, 1);
    // Finds the marker by its flag and not by position, so the number of text tokens around it
    // does not matter here.
    const auto marker = std::find_if(tokens.begin(), tokens.end(),
                                     [](const QVariant &t) { return t.toMap()[QStringLiteral("isMarker")].toBool(); });
    ASSERT_NE(marker, tokens.end()) << "the answer cites nothing";
    // The transcript is compared before the segment, so a failure tells whether the wrong
    // recording was cited or only the wrong part of the right one.
    EXPECT_EQ(marker->toMap()[QStringLiteral("transcriptId")].toString(), uuidText(transcripts[asked->row]->id()))
        << asked->word << " cited " << marker->toMap()[QStringLiteral("title")].toString().toStdString();
    EXPECT_EQ(marker->toMap()[QStringLiteral("segmentId")].toString(), uuidText(expected->id()))
        << marker->toMap()[QStringLiteral("snippet")].toString().toStdString() << "\n"
        << stub.requests().at(0).body.toStdString();
    // The language model was shown that segment first.
    ASSERT_EQ(stub.requests().size(), 1);
    // Looks for the snippet's line in the raw request body, for example "[1] (Sentence 6) "
    // followed by the segment's text. This ties the citation to what the language model was really
    // given.
    EXPECT_TRUE(QString::fromUtf8(stub.requests().at(0).body)
                    .contains(QStringLiteral("[1] (Sentence %1) %2").arg(asked->row).arg(expected->text())))
        << stub.requests().at(0).body.toStdString();
}

// Each case runs in a library of its own, so the row count starts at zero and an error from one
// case cannot be taken for that of the next.
TEST_F(VaultChatScreen, FailuresShowTheirTextAndKeepWhatArrived)
{
    struct Case
    {
        const char *name;
        HttpReply reply;
        const char *errorId; // empty: no error
        // How many answer rows stay beside the question: 0 when no text arrived, 1 when some did.
        int storedAnswers;
    };
    // The first case fails by its HTTP status and the second by its content, inside a stream that
    // is otherwise ended properly. Both show the general failure text, so the server's "boom" is
    // not what the user reads.
    const std::vector<Case> cases{
        {"server error", HttpReply::json(QByteArray(R"({"error":{"message":"boom"}})"), 500),
         "vaultChat.error.providerFailed", 0},
        {"garbage", HttpReply::events({"data: {not json\n\n", "data: [DONE]\n\n"}), "vaultChat.error.providerFailed",
         0},
        // A connection cut mid-answer is a failure; the text so far is kept.
        {"cut after some text", HttpReply::events({delta("Half an "), delta("answer")}).dropAfterChunks(),
         "vaultChat.error.providerFailed", 1},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        ScreenFixture local;
        HttpTestServer stub;
        ASSERT_TRUE(stub.listen());
        useServer(local, stub);
        // The route stands before the question is asked, so the request finds this case's reply.
        stub.route("POST", QStringLiteral("/v1/chat/completions"), row.reply);
        auto *viewModel = local.makeViewModel<VaultChatViewModel>(QStringLiteral("askVault"));
        ASSERT_NE(viewModel, nullptr);
        viewModel->ask(QStringLiteral("Question?"));
        waitUntilIdle(*viewModel);
        EXPECT_FALSE(viewModel->isStreaming());
        // Tests the first character of the id: an empty string means that no error is expected.
        EXPECT_EQ(viewModel->errorMessage(), *row.errorId ? qtTrId(row.errorId) : QString());
        if (*row.errorId) {
            // qtTrId returns the id itself when no translation is loaded. The comparison above
            // would then hold with a bare id on both sides, and this check catches that.
            EXPECT_NE(viewModel->errorMessage(), QString::fromLatin1(row.errorId)) << "an English text, not the id";
        }
        // The question stays listed in spite of the failure, hence the 1. The cut answer gives 1 +
        // 1 = 2 rows, the other two cases give 1.
        EXPECT_EQ(viewModel->messages()->count(), 1 + row.storedAnswers);
    }
}

// The server takes the request and does not answer, so the only way out of the streaming state
// within the test is the cancel.
TEST_F(VaultChatScreen, CancelStopsAHangingAnswerAtOnceAndClosesTheRequest)
{
    server.route("POST", QStringLiteral("/v1/chat/completions"), HttpReply::hang());
    auto *viewModel = fixture.makeViewModel<VaultChatViewModel>(QStringLiteral("askVault"));
    ASSERT_NE(viewModel, nullptr);
    viewModel->ask(QStringLiteral("Will this ever answer?"));
    // Waits until the request has reached the server. Cancelling earlier would test a request that
    // was not yet under way.
    ASSERT_TRUE(server.waitForRequests(1));
    EXPECT_TRUE(viewModel->isStreaming());
    viewModel->ask(QStringLiteral("A second question")); // dropped while answering
    viewModel->cancel();
    waitUntilIdle(*viewModel);
    EXPECT_FALSE(viewModel->isStreaming());
    // Stopping is the user's own choice, so it is not reported as a failure.
    EXPECT_TRUE(viewModel->errorMessage().isEmpty());
    // Just the first question: the second one was not taken, and no empty answer was stored.
    EXPECT_EQ(viewModel->messages()->count(), 1);
    // The server sees the closed connection a little after the cancel, so this is waited for and
    // not read once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.openConnectionCount() == 0; }, 5000));
}

// Here the request ends because its screen goes away, without a call to cancel().
TEST_F(VaultChatScreen, ClosingTheScreenWhileAnsweringDropsTheRequestAndStoresNothingMore)
{
    server.route("POST", QStringLiteral("/v1/chat/completions"), HttpReply::hang());
    auto *viewModel = fixture.makeViewModel<VaultChatViewModel>(QStringLiteral("askVault"));
    ASSERT_NE(viewModel, nullptr);
    viewModel->ask(QStringLiteral("Still there?"));
    ASSERT_TRUE(server.waitForRequests(1));
    // The view model belongs to the screen, so its pointer is not used after this line.
    fixture.close();
    drainEvents();
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.openConnectionCount() == 0; }, 5000));
    // Read from the store itself, as there is no list left to ask. The one message is the
    // question; no partial or empty answer was added on the way out.
    EXPECT_EQ(fixture.store().mainContext().fetch(FetchDescriptor<VaultChatMessage>{}).size(), 1u);
}

TEST_F(VaultChatScreen, ClearHistoryDeletesTheConversation)
{
    server.route("POST", QStringLiteral("/v1/chat/completions"), citingAnswer());
    auto *viewModel = fixture.makeViewModel<VaultChatViewModel>(QStringLiteral("askVault"));
    ASSERT_NE(viewModel, nullptr);
    viewModel->ask(QStringLiteral("When is the budget review?"));
    waitUntilIdle(*viewModel);
    ASSERT_EQ(viewModel->messages()->count(), 2);
    // Made after the rows have arrived, so it counts only what clearing does.
    QSignalSpy resets(viewModel->messages(), &QAbstractItemModel::modelReset);
    viewModel->clearHistory();
    EXPECT_EQ(viewModel->messages()->count(), 0);
    // Clearing has to remove rows and not reset the model. A reset makes a view discard its
    // delegates and start over, while removals tell it which rows went.
    EXPECT_EQ(resets.count(), 0);
}

// A message's copy item replaces the whole clipboard with the message as
// stored: an answer keeps its "[1]" markers and its markup as written, not
// the text the bubble draws. ("Clipboard" in its name makes the tests that
// use the display's clipboard take turns.)
TEST_F(VaultChatScreen, CopyingAMessagePutsExactlyItsStoredTextOnTheClipboard)
{
    server.route("POST", QStringLiteral("/v1/chat/completions"), citingAnswer());
    auto *viewModel = fixture.makeViewModel<VaultChatViewModel>(QStringLiteral("askVault"));
    ASSERT_NE(viewModel, nullptr);
    // copyText takes the text itself and needs no message, so it is checked while the conversation
    // is still empty.
    viewModel->copyText(QStringLiteral("copied answer"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("copied answer"));

    viewModel->ask(QStringLiteral("When is the budget review?"));
    waitUntilIdle(*viewModel);
    RowListModel &messages = *viewModel->messages();
    ASSERT_EQ(messages.count(), 2);
    // A precondition: in an answer without markers, the stored text and the drawn text could be
    // the same, and the test would show nothing.
    ASSERT_FALSE(tokensOfRow(*viewModel, 1).isEmpty()) << "the answer has citations";

    QClipboard *clipboard = QGuiApplication::clipboard();
    // Row 1 is expected with "[1]" and the asterisks, where its tokens would give "<b>notes</b>".
    const std::pair<int, const char *> rows[] = {
        {0, "When is the budget review?"},
        {1, "The budget review moves to Friday [1]. See **notes**."},
    };
    for (const auto &[row, expected] : rows) {
        SCOPED_TRACE(row);
        // Something richer than text was there before.
        auto *before = new QMimeData;
        before->setHtml(QStringLiteral("<b>older</b>"));
        before->setText(QStringLiteral("older"));
        // The clipboard takes ownership of the data object, so it is not deleted here and a new
        // one is made for each row.
        clipboard->setMimeData(before);
        viewModel->copyMessage(messages.keyAt(row));
        EXPECT_EQ(clipboard->text(), QString::fromUtf8(expected));
        // Left-over HTML would win in programs that prefer rich text, and pasting there would give
        // "older".
        EXPECT_FALSE(clipboard->mimeData()->hasHtml()) << "the whole clipboard is replaced";
    }

    // A message that is not listed (cleared meanwhile, or no id) copies nothing.
    const QString answer = messages.keyAt(1);
    // The answer's key was read before this call, because its row can no longer be asked for it
    // afterwards.
    viewModel->clearHistory();
    for (const QString &gone : {answer, QString()}) {
        // Set again for each id, so that copying an empty text would show up as well as copying
        // the old answer.
        clipboard->setText(QStringLiteral("kept"));
        viewModel->copyMessage(gone);
        EXPECT_EQ(clipboard->text(), QStringLiteral("kept"));
    }
}

// The route table's transcript page opens a citation's transcript; a
// navigator of its own shows where opening goes and what a gone transcript does.
TEST_F(VaultChatScreen, ACitationOpensItsTranscriptAtTheSegmentWhenTranscriptsCanBeOpened)
{
    // The first half uses the program's own routes; the second half builds a navigator and a
    // coordinator by hand to look at the request that is made.
    auto *screenModel = fixture.makeViewModel<VaultChatViewModel>(QStringLiteral("askVault"));
    ASSERT_NE(screenModel, nullptr);
    EXPECT_TRUE(screenModel->canOpenCitations());
    // Capturing starts before the citation is opened, or the line it logs would be missed.
    LogCapture logs;
    const QUuid segment = planning->segments().front()->id();
    screenModel->openCitation(uuidText(planning->id()), uuidText(segment));
    EXPECT_FALSE(fixture.services().lifecycle.appCoordinator->detailPath().isEmpty());
    EXPECT_TRUE(logs.contains(
        QStringLiteral("citation Open: transcript=%1 segment=%2").arg(uuidText(planning->id()), uuidText(segment))));

    AppCoordinator coordinator;
    // Only "transcript" has a page here; any other route is unavailable.
    ScreenNavigator navigator(coordinator, [](const QString &route) {
        return route == QLatin1String("transcript") ? ScreenNavigator::Placement::page
                                                    : ScreenNavigator::Placement::unavailable;
    });
    // Declared after the navigator and the coordinator it points to, so it is destroyed before
    // them.
    VaultChatViewModel viewModel(*fixture.services().ai.vaultChatService, fixture.store().mainContext(), &navigator,
                                 &coordinator);
    ASSERT_TRUE(viewModel.canOpenCitations());
    viewModel.openCitation(uuidText(planning->id()), uuidText(segment));
    ASSERT_EQ(coordinator.detailPath().size(), 1);
    // The request names the transcript by its persistent model id, so the text id of the citation
    // has been resolved to a stored object by then.
    EXPECT_EQ(coordinator.detailPath().front(),
              (ScreenRequest{QStringLiteral("transcript"), planning->persistentModelID()}));
    // The segment is not part of the request. It waits in the coordinator under its own id.
    EXPECT_EQ(coordinator.pendingSegmentID(), segment);
    EXPECT_TRUE(viewModel.errorMessage().isEmpty());

    // A transcript deleted since the answer (or an id that is no id) opens
    // nothing and says why.
    for (const QString &gone : {uuidText(QUuid::createUuid()), QStringLiteral("not-an-id")}) {
        // Without this the second round could pass on the message left by the first.
        viewModel.clearError();
        viewModel.openCitation(gone, uuidText(segment));
        // Still the one page opened above: a citation without a transcript adds nothing to the
        // path.
        EXPECT_EQ(coordinator.detailPath().size(), 1);
        EXPECT_EQ(viewModel.errorMessage(), qtTrId("vaultChat.citation.error.transcriptGone"));
    }
}

// The rows share nothing, since each builds its own library and server. The provider is set up in
// the loop because this test does not derive from the class above.
TEST(VaultChatScreenshots, EachSizeAndSchemeForTheEmptyStateTheConversationAndTheStreamingAnswer)
{
    struct Row
    {
        const char *name;
        QSize size;
        ScreenFixture::Scheme scheme;
        // The menu state is the answered state with the answer's context menu open on top.
        enum { empty, answered, streaming, menu } state;
    };
    const std::vector<Row> rows{
        {"askvault-empty-900x640-light", {900, 640}, ScreenFixture::Scheme::light, Row::empty},
        {"askvault-empty-900x640-dark", {900, 640}, ScreenFixture::Scheme::dark, Row::empty},
        {"askvault-answered-900x640-light", {900, 640}, ScreenFixture::Scheme::light, Row::answered},
        {"askvault-answered-1280x840-dark", {1280, 840}, ScreenFixture::Scheme::dark, Row::answered},
        {"askvault-streaming-900x640-light", {900, 640}, ScreenFixture::Scheme::light, Row::streaming},
        {"askvault-copy-menu-900x640-light", {900, 640}, ScreenFixture::Scheme::light, Row::menu},
        {"askvault-copy-menu-900x640-dark", {900, 640}, ScreenFixture::Scheme::dark, Row::menu},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        ScreenFixture fixture;
        HttpTestServer server;
        ASSERT_TRUE(server.listen());
        ModelContext &context = fixture.store().mainContext();
        // The segment's text contains literal tags, so transcript text with markup characters goes
        // through the search and the request too.
        addTranscript(context, QStringLiteral("Quarterly planning"),
                      {QStringLiteral("The budget review moves to Friday; <b>bring</b> the numbers.")});
        context.save();
        EmbeddingService &embeddings = *fixture.services().ai.embeddingService;
        runTask(embeddings.indexSegments(embeddings.allSegments()));
        const QDateTime now = QDateTime::currentDateTimeUtc();
        auto config = ProviderConfig::make(QUuid::createUuid(), ProviderKind::lmStudio, QStringLiteral("Loopback"),
                                           QString(), QStringLiteral("m"), server.url(QStringLiteral("/v1")).toString(),
                                           std::nullopt, true, 0, std::nullopt, now, now, std::nullopt);
        runTask(fixture.services().ai.providerConfigStore->save(config));
        fixture.defaults().setValue(LanguageModelsSettings::defaultChatProviderConfigID, uuidText(config->id()));
        // A streaming answer is caught after its first piece, well before the next.
        server.route("POST", QStringLiteral("/v1/chat/completions"),
                     row.state == Row::streaming ? HttpReply::events(
                         {delta("The review moves "), delta("to **Friday**"), "data: [DONE]\n\n"}, 1500ms)
                                                 : citingAnswer());

        // The screen is shown before anything is asked, so the conversation arrives in a view that
        // is already open.
        QQuickItem *view = fixture.show(QStringLiteral("askVault"), row.size, row.scheme);
        ASSERT_NE(view, nullptr);
        auto *viewModel = qobject_cast<VaultChatViewModel *>(fixture.viewModel());
        ASSERT_NE(viewModel, nullptr);
        if (row.state == Row::answered || row.state == Row::menu) {
            viewModel->ask(QStringLiteral("When is the budget review?"));
            ASSERT_TRUE(QTest::qWaitFor([&] { return !viewModel->isSending(); }, 10000));
        }
        if (row.state == Row::menu) {
            // A right click on the answer opens its menu there.
            QList<QQuickItem *> bubbles;
            // A std::function, because the lambda calls itself by name. It walks the visual
            // children, so it reaches bubbles at any depth below the view.
            const std::function<void(QQuickItem *)> collect = [&](QQuickItem *item) {
                for (QQuickItem *child : item->childItems()) {
                    if (child->objectName() == QLatin1String("vaultChatBubble"))
                        bubbles.append(child);
                    collect(child);
                }
            };
            collect(view);
            ASSERT_EQ(bubbles.size(), 2);
            // The order of child items need not be the order on screen. Sorted by height, index 0
            // is the question and index 1 the answer below it.
            std::sort(bubbles.begin(), bubbles.end(), [](QQuickItem *a, QQuickItem *b) { return a->y() < b->y(); });
            QQuickItem *answer = bubbles.at(1);
            // A point 40 units from the answer's left edge and halfway down, converted to scene
            // coordinates as the click is sent to the window.
            const QPoint at = answer->mapToScene(QPointF(40, answer->height() / 2)).toPoint();
            QTest::mouseClick(fixture.window(), Qt::RightButton, {}, at);
            auto *menu = answer->findChild<QObject *>(QStringLiteral("vaultChatMessageMenu"));
            ASSERT_NE(menu, nullptr);
            // A Qt Quick popup reports "opened" only once it is fully open, so the picture does
            // not catch it halfway through its transition.
            ASSERT_TRUE(QTest::qWaitFor([&] { return menu->property("opened").toBool(); }));
        } else if (row.state == Row::streaming) {
            viewModel->ask(QStringLiteral("When is the budget review?"));
            // Returns with the first piece shown. The next is 1500 ms away, which leaves time to
            // take the picture.
            ASSERT_TRUE(QTest::qWaitFor([&] { return !viewModel->inProgressContent().isEmpty(); }, 10000));
        }
        const QImage image = fixture.grab(QString::fromLatin1(row.name));
        ASSERT_FALSE(image.isNull());
        // The picture is in device pixels: at a ratio of 2, a 900×640 window gives 1800×1280.
        EXPECT_EQ(image.size(), row.size * fixture.window()->devicePixelRatio());
        QQuickItem *empty = fixture.item(QStringLiteral("vaultChatEmpty"));
        ASSERT_NE(empty, nullptr);
        // The item has to exist in every state and only its visibility changes, so a renamed item
        // fails the check above and does not pass as hidden.
        EXPECT_EQ(empty->isVisible(), row.state == Row::empty);
        QQuickItem *cancel = fixture.item(QStringLiteral("vaultChatCancel"));
        ASSERT_NE(cancel, nullptr);
        // An answered question has no request left to stop, so the button shows in the streaming
        // state alone.
        EXPECT_EQ(cancel->isVisible(), row.state == Row::streaming);
        if (row.state == Row::streaming)
            viewModel->cancel();
    }
}
