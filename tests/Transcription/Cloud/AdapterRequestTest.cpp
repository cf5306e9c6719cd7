// The submissions each adapter builds: address, method, headers and the
// exact body, checked without a network.
#include "CloudTestSupport.h"

#include "Transcription/Cloud/CloudSTTError.h"
#include "Transcription/Cloud/CloudSTTUpload.h"
#include "Transcription/Cloud/CustomWhisperServerAdapter.h"
#include "Transcription/Cloud/DeepgramNovaAdapter.h"
#include "Transcription/Cloud/ElevenLabsScribeAdapter.h"
#include "Transcription/Cloud/GroqAdapter.h"
#include "Transcription/Cloud/OpenAIWhisperAdapter.h"

#include <gtest/gtest.h>

#include <QUrlQuery>

#include <memory>

using namespace Corvane;
using namespace Corvane::CloudTest;

namespace {

// Lower-casing makes the comparison blind to how an adapter spells a header, and sorting makes it
// blind to the order they were added in. Duplicates are kept, so a header sent twice gives a
// longer list and fails the comparison.
QList<QByteArray> headerNames(const HttpRequest &request)
{
    QList<QByteArray> names;
    for (const auto &header : request.headers)
        names.append(header.first.toLower());
    std::sort(names.begin(), names.end());
    return names;
}

// Keeps the order of the parts in the body, unlike headerNames. The tests compare this list first
// and then read the parts by index, so order is part of what they check.
QList<QByteArray> partNames(const QList<FormPart> &parts)
{
    QList<QByteArray> names;
    for (const FormPart &part : parts)
        names.append(part.name);
    return names;
}

} // namespace

// One table serves the three adapters that send the same form. Each of the four rows runs twice,
// without a language and with "de", which gives eight requests. The header list and the part list
// are compared whole, so an extra header or form field fails the test just as a lacking one does.
TEST(OpenAIFormatAdapters, SubmissionIsFileModelFormatThenOptionalLanguage)
{
    struct Case
    {
        const char *label;
        std::shared_ptr<CloudSTTProviderAdapter> adapter;
        QString credential;
        QString url;
        QByteArray authorization; // null: no Authorization header
        QByteArray model;
    };
    const auto custom = CustomWhisperServerAdapter::fromBaseURLString(QStringLiteral("http://10.0.0.5:9000"));
    ASSERT_TRUE(custom);
    const Case cases[] = {
        {"openai", std::make_shared<OpenAIWhisperAdapter>(), QStringLiteral("sk-1"),
         QStringLiteral("https://api.openai.com/v1/audio/transcriptions"), "Bearer sk-1", "whisper-1"},
        {"groq", std::make_shared<GroqAdapter>(), QStringLiteral("gsk-2"),
         QStringLiteral("https://api.groq.com/openai/v1/audio/transcriptions"), "Bearer gsk-2", "whisper-large-v3"},
        {"custom with key", std::make_shared<CustomWhisperServerAdapter>(*custom), QStringLiteral("k3"),
         QStringLiteral("http://10.0.0.5:9000/v1/audio/transcriptions"), "Bearer k3", "whisper-1"},
        {"custom without key", std::make_shared<CustomWhisperServerAdapter>(*custom), QString(),
         QStringLiteral("http://10.0.0.5:9000/v1/audio/transcriptions"), QByteArray(), "whisper-1"},
    };
    // Declared outside the loop because every request is built from this file's name and content,
    // so it has to stay on disk until the last one is done.
    const TempAudioFile audio(QStringLiteral("meeting.wav"), wavBytes());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        for (const std::optional<QString> &language : {std::optional<QString>(), std::optional(QStringLiteral("de"))}) {
            // buildRequest is a coroutine. blockingAwait runs it to its end and hands back the
            // finished request, so the checks below can be plain sequential code.
            const HttpRequest request = blockingAwait(c.adapter->buildRequest(audio.url(), c.credential, language));
            EXPECT_EQ(request.url.toString(), c.url);
            EXPECT_EQ(request.method, "POST");
            EXPECT_EQ(request.timeout, std::chrono::seconds(60));
            // Qt treats a null and an empty QByteArray as equal, so for the row without a key this
            // line cannot tell an absent header from an empty one. The list of header names below
            // settles that: it must then hold content-type alone.
            EXPECT_EQ(request.header("Authorization"), c.authorization);
            const QList<QByteArray> expectedHeaders = c.authorization.isNull()
                ? QList<QByteArray>{"content-type"}
                : QList<QByteArray>{"authorization", "content-type"};
            EXPECT_EQ(headerNames(request), expectedHeaders);

            // The boundary that separates the parts is a parameter of the Content-Type header, so
            // the body can only be split with the header of the same request.
            const auto parts = parseMultipart(request.header("Content-Type"), request.body);
            ASSERT_TRUE(parts);
            const QList<QByteArray> expectedNames = language
                ? QList<QByteArray>{"file", "model", "response_format", "language"}
                : QList<QByteArray>{"file", "model", "response_format"};
            // Asserted rather than expected: the indexes below would run past the end of a shorter
            // list.
            ASSERT_EQ(partNames(*parts), expectedNames);
            EXPECT_EQ((*parts)[0].filename, QByteArray("meeting.wav"));
            EXPECT_EQ((*parts)[0].contentType, "audio/wav");
            EXPECT_EQ((*parts)[0].data, wavBytes());
            EXPECT_EQ((*parts)[1].data, c.model);
            EXPECT_EQ((*parts)[2].data, "verbose_json");
            // The fourth part exists only when a language was passed, so index 3 must not be
            // touched otherwise.
            if (language) {
                EXPECT_EQ((*parts)[3].data, "de");
            }
        }
    }
}

// This adapter differs from the OpenAI form in three ways: the key travels bare in its own
// xi-api-key header, the model field is called model_id, and there is no response_format part. The
// request is built once without a language and once with one, which adds language_code as the last
// part.
TEST(ElevenLabsScribeAdapter, SubmissionCarriesTheKeyHeaderAndOnlyFileAndModel)
{
    const TempAudioFile audio(QStringLiteral("memo.m4a"), m4aBytes());
    const ElevenLabsScribeAdapter adapter;
    const HttpRequest request = blockingAwait(adapter.buildRequest(audio.url(), QStringLiteral("xi-key"), {}));
    EXPECT_EQ(request.url.toString(), QStringLiteral("https://api.elevenlabs.io/v1/speech-to-text"));
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.header("xi-api-key"), "xi-key");
    EXPECT_FALSE(request.hasHeader("Authorization"));
    const auto parts = parseMultipart(request.header("Content-Type"), request.body);
    ASSERT_TRUE(parts);
    // The extra parentheses are needed because the preprocessor does not respect braces: without
    // them the comma inside the list would split it into two macro arguments.
    ASSERT_EQ(partNames(*parts), (QList<QByteArray>{"file", "model_id"}));
    EXPECT_EQ((*parts)[0].contentType, "audio/m4a");
    EXPECT_EQ((*parts)[1].data, "scribe_v1");

    // The blanks around "fr" are deliberate. The form must carry the trimmed code, so the third
    // part is compared with "fr" and not with the text passed in.
    const HttpRequest withLanguage = blockingAwait(
        adapter.buildRequest(audio.url(), QStringLiteral("xi-key"), QStringLiteral(" fr ")));
    const auto languageParts = parseMultipart(withLanguage.header("Content-Type"), withLanguage.body);
    ASSERT_TRUE(languageParts);
    ASSERT_EQ(partNames(*languageParts), (QList<QByteArray>{"file", "model_id", "language_code"}));
    EXPECT_EQ((*languageParts)[2].data, "fr");
}

// There is no form here: the body is the audio file byte for byte, its type goes in Content-Type,
// and the model and other options go in the query of the address.
TEST(DeepgramNovaAdapter, SubmissionIsTheRawFileWithTokenAuth)
{
    const TempAudioFile audio(QStringLiteral("memo.wav"), wavBytes());
    const DeepgramNovaAdapter adapter;
    struct Case
    {
        QString credential;
        std::optional<QString> language;
        QByteArray authorization;
        QString url;
    };
    // An empty credential still yields an Authorization header, "Token " with its trailing blank.
    // The text "en&model=x" would add a second model parameter if it were pasted into the query,
    // so the expected address has no language at all; "auto" is dropped in the same way.
    const Case cases[] = {
        {QStringLiteral("dg"),
         {},
         "Token dg",
         QStringLiteral("https://api.deepgram.com/v1/listen?model=nova-2&punctuate=true")},
        {QString(), {}, "Token ", QStringLiteral("https://api.deepgram.com/v1/listen?model=nova-2&punctuate=true")},
        {QStringLiteral("dg"), QStringLiteral("en-US"), "Token dg",
         QStringLiteral("https://api.deepgram.com/v1/listen?model=nova-2&punctuate=true&language=en-US")},
        // A language text that is not a language code is not sent at all.
        {QStringLiteral("dg"), QStringLiteral("en&model=x"), "Token dg",
         QStringLiteral("https://api.deepgram.com/v1/listen?model=nova-2&punctuate=true")},
        {QStringLiteral("dg"), QStringLiteral("auto"), "Token dg",
         QStringLiteral("https://api.deepgram.com/v1/listen?model=nova-2&punctuate=true")},
    };
    for (const Case &c : cases) {
        const HttpRequest request = blockingAwait(adapter.buildRequest(audio.url(), c.credential, c.language));
        // Compared in fully encoded form, so a character that had to be escaped shows up as its
        // percent code and not in a prettified form.
        EXPECT_EQ(request.url.toString(QUrl::FullyEncoded), c.url);
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.header("Authorization"), c.authorization);
        EXPECT_EQ(request.header("Content-Type"), "audio/wav");
        EXPECT_EQ(request.body, wavBytes());
        // With both headers above found, a count of two proves that nothing else is sent.
        EXPECT_EQ(request.headers.size(), 2);
    }
}

// Five adapters are each given two unreadable addresses, and building the request itself must
// throw. No request object comes back, so there would be nothing to send.
TEST(CloudSTTAdapters, UnreadableAudioFileFailsBeforeAnythingIsSent)
{
    QTemporaryDir dir;
    const QUrl missing = QUrl::fromLocalFile(dir.filePath(QStringLiteral("gone.m4a")));
    // The directory does exist, so this covers a path that is present but cannot be read as a
    // file, next to one that was never created.
    const QUrl folder = QUrl::fromLocalFile(dir.path());
    const std::shared_ptr<CloudSTTProviderAdapter> adapters[] = {
        std::make_shared<OpenAIWhisperAdapter>(), std::make_shared<GroqAdapter>(),
        std::make_shared<ElevenLabsScribeAdapter>(), std::make_shared<DeepgramNovaAdapter>(),
        std::make_shared<CustomWhisperServerAdapter>(
            *CustomWhisperServerAdapter::fromBaseURLString(QStringLiteral("http://localhost:1")))};
    for (const auto &adapter : adapters) {
        for (const QUrl &url : {missing, folder}) {
            try {
                blockingAwait(adapter->buildRequest(url, QStringLiteral("k"), {}));
                // Reached only when nothing was thrown. It records the failure and lets the loop
                // go on, so the remaining adapters are still tried.
                ADD_FAILURE() << "no error for " << adapter->providerID().toStdString();
            } catch (const CloudSTTError &error) {
                // The kind of error is asserted before its reason is looked at; a wrong kind ends
                // the whole test here.
                ASSERT_TRUE(error.is<CloudSTTError::ResponseDecoding>());
                // Only the start of the text is fixed, for example "Failed to read audio file at
                // gone.m4a: ". It names the file without its folder, and what follows the colon is
                // left open.
                EXPECT_TRUE(error.reason().startsWith(QStringLiteral("Failed to read audio file at ") + url.fileName()
                                                      + QStringLiteral(": ")))
                    << error.reason().toStdString();
            }
        }
    }
}

// An adapter that answers at once must throw when asked for a poll request, not return an empty
// one. The error is compared as a whole and ends in the adapter's id, as in "buildPollRequest
// called on non-polling adapter openai".
TEST(CloudSTTAdapters, NonPollingAdaptersRefuseToBuildAPollRequest)
{
    const std::shared_ptr<CloudSTTProviderAdapter> adapters[] = {
        std::make_shared<OpenAIWhisperAdapter>(), std::make_shared<GroqAdapter>(),
        std::make_shared<ElevenLabsScribeAdapter>(), std::make_shared<DeepgramNovaAdapter>()};
    for (const auto &adapter : adapters) {
        try {
            blockingAwait(adapter->buildPollRequest(QStringLiteral("j1"), QStringLiteral("k")));
            ADD_FAILURE() << "no error";
        } catch (const CloudSTTError &error) {
            EXPECT_EQ(error,
                      CloudSTTError::responseDecoding(QStringLiteral("buildPollRequest called on non-polling adapter ")
                                                      + adapter->providerID()));
        }
    }
}

// Pins the ids, prices and flags. Each model id is the provider id, a colon and a model name. That
// name need not be what is sent: the custom server is "custom-server:whisper" here, while its form
// carries "whisper-1".
TEST(CloudSTTAdapters, FixedIdentitiesAndPrices)
{
    struct Case
    {
        std::shared_ptr<CloudSTTProviderAdapter> adapter;
        QString providerID;
        QString modelID;
        // Empty means that no price is known for the adapter, which is distinct from a price of
        // zero.
        std::optional<double> price;
        bool requiresCredential;
    };
    // The custom adapter is constructed here from a complete endpoint address, not through
    // fromBaseURLString, which takes the base and can fail.
    const Case cases[] = {
        {std::make_shared<OpenAIWhisperAdapter>(), QStringLiteral("openai"), QStringLiteral("openai:whisper-1"), 0.006,
         true},
        {std::make_shared<GroqAdapter>(), QStringLiteral("groq"), QStringLiteral("groq:whisper-large-v3"), 0.0001,
         true},
        {std::make_shared<ElevenLabsScribeAdapter>(), QStringLiteral("elevenlabs"),
         QStringLiteral("elevenlabs:scribe_v1"), 0.005, true},
        {std::make_shared<DeepgramNovaAdapter>(), QStringLiteral("deepgram"), QStringLiteral("deepgram:nova-2"), 0.0043,
         true},
        {std::make_shared<CustomWhisperServerAdapter>(QUrl(QStringLiteral("http://h/v1/audio/transcriptions")), false,
                                                      std::nullopt),
         QStringLiteral("custom-server"), QStringLiteral("custom-server:whisper"), std::nullopt, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.adapter->providerID(), c.providerID);
        EXPECT_EQ(c.adapter->modelID(), c.modelID);
        EXPECT_EQ(c.adapter->pricePerMinuteUSD(), c.price);
        EXPECT_EQ(c.adapter->requiresCredential(), c.requiresCredential);
        // The two go together: an adapter that does not poll has no poll policy either.
        EXPECT_FALSE(c.adapter->requiresPolling());
        EXPECT_FALSE(c.adapter->pollPolicy());
    }
}

// Tests requestedLanguage directly, the filter between a user's language setting and a request.
// Surrounding white space goes first, so " DE\n" becomes "de". Codes with a script or region, such
// as "zh-Hant-TW" or "pt_BR", come back with case and separator unchanged. Whatever is not a
// language code, including a full name like "english" or a dangling "en-", gives an empty result.
TEST(CloudSTTAdapters, OnlyALanguageCodeIsSent)
{
    struct Case
    {
        std::optional<QString> language;
        std::optional<QString> sent;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt},
        {QString(), std::nullopt},
        {QStringLiteral("  "), std::nullopt},
        {QStringLiteral("auto"), std::nullopt},
        {QStringLiteral("unknown"), std::nullopt},
        {QStringLiteral("english"), std::nullopt},
        {QStringLiteral("xx"), std::nullopt}, // the shape of a code, but no language
        {QStringLiteral("en&model=x"), std::nullopt},
        {QStringLiteral("en-"), std::nullopt},
        {QStringLiteral("en"), QStringLiteral("en")},
        {QStringLiteral(" DE\n"), QStringLiteral("de")},
        {QStringLiteral("en-US"), QStringLiteral("en-US")},
        {QStringLiteral("pt_BR"), QStringLiteral("pt_BR")},
        {QStringLiteral("zh-Hant-TW"), QStringLiteral("zh-Hant-TW")},
        {QStringLiteral("es-419"), QStringLiteral("es-419")},
        {QStringLiteral("yue"), QStringLiteral("yue")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.language.value_or(QStringLiteral("<none>")).toStdString());
        EXPECT_EQ(requestedLanguage(c.language), c.sent);
    }
}
