// How each adapter reads the services' answers and error bodies.
#include "Transcription/Cloud/CloudSTTError.h"
#include "Transcription/Cloud/CustomWhisperServerAdapter.h"
#include "Transcription/Cloud/DeepgramNovaAdapter.h"
#include "Transcription/Cloud/ElevenLabsScribeAdapter.h"
#include "Transcription/Cloud/GroqAdapter.h"
#include "Transcription/Cloud/OpenAIWhisperAdapter.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Corvane;

namespace {

using Segments = TranscriptionSegmentList;

// One answer body and what must come of it: a language with segments, or a failure. Rows fill the
// fields in order, so a failing row leaves language and segments as {} and ends with the prefix.
struct DecodeCase
{
    const char *label;
    QByteArray body;
    // Expected on success…
    QString language;
    // Each entry is start, end and text, with the times in seconds.
    Segments segments;
    // …or, when set, the start of the failure text.
    QString failurePrefix;
};

// Decodes one body and checks the side it came out on. Both branches look at failurePrefix, so a
// row can't pass by failing when it should decode, or the other way round. The ASSERTs leave this
// function alone, so the caller's loop goes on to the next row.
void checkDecoding(const CloudSTTProviderAdapter &adapter, const DecodeCase &c)
{
    SCOPED_TRACE(c.label);
    try {
        const TranscriptionResultDTO result = adapter.decodeResponse(c.body);
        EXPECT_TRUE(c.failurePrefix.isEmpty()) << "decoded a body that should fail";
        EXPECT_EQ(result.language, c.language);
        // The model name is compared with the adapter's own ID; no row states one.
        EXPECT_EQ(result.modelName, adapter.modelID());
        EXPECT_EQ(result.segments, c.segments);
    } catch (const CloudSTTError &error) {
        ASSERT_FALSE(c.failurePrefix.isEmpty()) << error.reason().toStdString();
        // The kind of error is checked apart from its text, since callers can tell errors apart by
        // type without reading the reason.
        ASSERT_TRUE(error.is<CloudSTTError::ResponseDecoding>());
        EXPECT_TRUE(error.reason().startsWith(c.failurePrefix)) << error.reason().toStdString();
        // The prefix alone would not say what was wrong, so something has to follow it.
        EXPECT_GT(error.reason().size(), c.failurePrefix.size()) << "no description after the prefix";
    }
}

} // namespace

// The three adapters for OpenAI-style answers run through one table, and must agree on results and
// on failure texts. A change to how one of them decodes has to hold for the others or the table
// must be split.
TEST(OpenAIWhisperAdapter, DecodesVerboseJson)
{
    // Groq and the custom server report decode failures with this same prefix, OpenAI's name
    // included.
    const QString fail = QStringLiteral("OpenAI verbose_json decode failed: ");
    // Segment texts keep their leading space, while a bare text is trimmed: " spoken words " with
    // duration 2.5 becomes one segment from 0 to 2.5. A duration that isn't a number counts as 0.
    // Negative or absurd times fail the answer, but backwards ones are raised: after a segment 2
    // to 3, one from 1 to 0.5 becomes 2 to 2, its start lifted to the previous start and its end
    // to its own start.
    const DecodeCase cases[] = {
        {"language and segments",
         R"({"task":"transcribe","language":"english","duration":2.5,"text":" Hi there. Bye.",
             "segments":[{"id":0,"start":0,"end":1.25,"text":" Hi there."},{"id":1,"start":1.25,"end":2.5,"text":" Bye."}]})",
         QStringLiteral("english"),
         {{0, 1.25, QStringLiteral(" Hi there.")}, {1.25, 2.5, QStringLiteral(" Bye.")}},
         {}},
        {"empty segments keep the language",
         R"({"text":"","language":"english","segments":[]})",
         QStringLiteral("english"),
         {},
         {}},
        // A text without its segment list is still what was heard.
        {"a text without segments is one segment over the stated length",
         R"({"text":" spoken words ","duration":2.5})",
         QString(),
         {{0, 2.5, QStringLiteral("spoken words")}},
         {}},
        {"a text beside an empty segment list",
         R"({"text":"x","language":"english","segments":[],"duration":"long"})",
         QStringLiteral("english"),
         {{0, 0, QStringLiteral("x")}},
         {}},
        {"null language reads as absent", R"({"text":"","language":null})", QString(), {}, {}},
        {"missing text", R"({"language":"en","segments":[]})", {}, {}, fail},
        {"segment without end", R"({"text":"","segments":[{"start":0,"text":"a"}]})", {}, {}, fail},
        {"segment start is text", R"({"text":"","segments":[{"start":"0","end":1,"text":"a"}]})", {}, {}, fail},
        {"not an object", R"(["text"])", {}, {}, fail},
        {"garbage", "<html>502 Bad Gateway</html>", {}, {}, fail},
        {"empty body", "", {}, {}, fail},
        // Hostile answers: absurd or negative times, backwards times, NULs,
        // an error object sent as a success, a nesting bomb.
        {"time of 1e308", R"({"text":"","segments":[{"start":0,"end":1e308,"text":"a"}]})", {}, {}, fail},
        {"negative time", R"({"text":"","segments":[{"start":-5,"end":1,"text":"a"}]})", {}, {}, fail},
        {"times never run backwards",
         R"({"text":"","segments":[{"start":2,"end":3,"text":"a"},{"start":1,"end":0.5,"text":"b"}]})",
         QString(),
         {{2, 3, QStringLiteral("a")}, {2, 2, QStringLiteral("b")}},
         {}},
        {"a NUL never reaches the text",
         R"({"text":"","segments":[{"start":0,"end":1,"text":"a\u0000b"}]})",
         QString(),
         {{0, 1, QStringLiteral("ab")}},
         {}},
        {"error object with a success status", R"({"error":{"message":"You exceeded your quota"}})", {}, {}, fail},
        {"nested 100000 levels deep", QByteArray(100000, '[') + QByteArray(100000, ']'), {}, {}, fail},
    };
    const OpenAIWhisperAdapter openai;
    const GroqAdapter groq;
    // The adapter can't be built without a base URL, so any acceptable one will do. Decoding works
    // on the bytes given here and sends nothing.
    const auto custom = *CustomWhisperServerAdapter::fromBaseURLString(QStringLiteral("http://h"));
    for (const DecodeCase &c : cases) {
        checkDecoding(openai, c);
        checkDecoding(groq, c);
        checkDecoding(custom, c);
    }
}

// Checks how timed words become segments, which entries count as words, and what stands in when
// there are none.
TEST(ElevenLabsScribeAdapter, DecodesWordsIntoSegments)
{
    const QString fail = QStringLiteral("ElevenLabs response decode failed: ");
    // Hello ends at 0.4 and world starts at 0.5, so they share a segment. In the spacing row,
    // "there." ends at 0.8 and "Bye" starts at 1.6; the spacing entry covers exactly that gap, so
    // counting it as a word would join the two. A sole word with empty text gives no segment, but
    // a sole space gives one from 0 to 1 whose text is empty after whitespace is collapsed. A text
    // without usable words falls back to one segment from 0 to 0.
    const DecodeCase cases[] = {
        {"two close words",
         R"({"language_code":"en","words":[{"text":"Hello","start":0.0,"end":0.4},{"text":"world","start":0.5,"end":0.9}]})",
         QStringLiteral("en"),
         {{0.0, 0.9, QStringLiteral("Hello world")}},
         {}},
        {"spacing entries are not words and do not bridge a pause",
         R"({"language_code":"eng","text":"Hi there. Bye","words":[
              {"text":"Hi","start":0.0,"end":0.3,"type":"word"},{"text":" ","start":0.3,"end":0.35,"type":"spacing"},
              {"text":"there.","start":0.35,"end":0.8,"type":"word"},{"text":" ","start":0.8,"end":1.6,"type":"spacing"},
              {"text":"Bye","start":1.6,"end":1.9,"type":"word"}]})",
         QStringLiteral("eng"),
         {{0.0, 0.8, QStringLiteral("Hi there.")}, {1.6, 1.9, QStringLiteral("Bye")}},
         {}},
        {"audio events stay",
         R"j({"words":[{"text":"(laughs)","start":0,"end":1,"type":"audio_event"}]})j",
         QString(),
         {{0, 1, QStringLiteral("(laughs)")}},
         {}},
        {"whitespace inside words collapses",
         R"({"words":[{"text":"a  b","start":0,"end":1},{"text":"\tc","start":1,"end":2}]})",
         QString(),
         {{0, 2, QStringLiteral("a b c")}},
         {}},
        {"language_code wins over language",
         R"({"language_code":"de","language":"German","text":""})",
         QStringLiteral("de"),
         {},
         {}},
        {"language alone", R"({"language":"German","text":""})", QStringLiteral("German"), {}, {}},
        {"a text without words is one segment", R"({"text":"lots of speech"})", QString(),
         {{0, 0, QStringLiteral("lots of speech")}}, {}},
        {"a text whose words are only spacing",
         R"({"text":"Hi","words":[{"text":" ","start":0,"end":1,"type":"spacing"}]})",
         QString(),
         {{0, 0, QStringLiteral("Hi")}},
         {}},
        {"only word empty", R"({"words":[{"text":"","start":0,"end":1}]})", QString(), {}, {}},
        {"only word a space", R"({"words":[{"text":" ","start":0,"end":1}]})", QString(), {{0, 1, QString()}}, {}},
        {"a type that is not text is ignored",
         R"({"words":[{"text":"a","start":0,"end":1,"type":7}]})",
         QString(),
         {{0, 1, QStringLiteral("a")}},
         {}},
        {"word without start", R"({"words":[{"text":"a","end":1}]})", {}, {}, fail},
        {"words not a list", R"({"words":{"text":"a"}})", {}, {}, fail},
        {"garbage", "not json", {}, {}, fail},
        {"error object with a success status",
         R"({"detail":{"status":"quota_exceeded","message":"Quota"}})",
         {},
         {},
         fail},
        {"word at 1e308 seconds", R"({"words":[{"text":"a","start":1e308,"end":1e308}]})", {}, {}, fail},
        {"a NUL never reaches a word",
         R"({"words":[{"text":"a\u0000","start":0,"end":1}]})",
         QString(),
         {{0, 1, QStringLiteral("a")}},
         {}},
    };
    const ElevenLabsScribeAdapter adapter;
    for (const DecodeCase &c : cases)
        checkDecoding(adapter, c);
}

// Checks which part of Deepgram's nested answer is used: the first alternative of the first
// channel, with the language and the length taken from the metadata.
TEST(DeepgramNovaAdapter, DecodesTheFirstAlternativeIntoSegments)
{
    const QString fail = QStringLiteral("Deepgram response decode failed: ");
    // In the first row "hello" ends at 0.4 and "there" starts at 0.45, so they join; "friend"
    // comes 0.3 s after 0.9 and starts a new segment. It has no punctuated_word, so its plain word
    // is used. "other" and "second" belong to another alternative and another channel and must not
    // appear. An empty channel list is an empty transcript, but a missing results object or a
    // missing channel list is a failure.
    const DecodeCase cases[] = {
        {"pause over 0.2 s splits",
         R"({"metadata":{"request_id":"r","language":"en"},"results":{"channels":[{"alternatives":[{"transcript":"hello there friend",
             "confidence":0.9,"words":[
               {"word":"hello","start":0.0,"end":0.4,"confidence":0.9,"punctuated_word":"Hello"},
               {"word":"there","start":0.45,"end":0.9,"confidence":0.9,"punctuated_word":"there."},
               {"word":"friend","start":1.2,"end":1.5,"confidence":0.9}]},
             {"transcript":"other","words":[{"word":"other","start":5,"end":6}]}]},
             {"alternatives":[{"words":[{"word":"second","start":0,"end":1}]}]}]}})",
         QStringLiteral("en"),
         {{0.0, 0.9, QStringLiteral("Hello there.")}, {1.2, 1.5, QStringLiteral("friend")}},
         {}},
        {"no results is no transcript", R"({"metadata":{"language":"fr"}})", {}, {}, fail},
        {"empty channels", R"({"results":{"channels":[]}})", QString(), {}, {}},
        {"alternative without words",
         R"({"results":{"channels":[{"alternatives":[{"transcript":""}]}]}})",
         QString(),
         {},
         {}},
        {"a transcript without words is one segment over the stated length",
         R"({"metadata":{"duration":3.1},"results":{"channels":[{"alternatives":[{"transcript":"hello there"}]}]}})",
         QString(),
         {{0, 3.1, QStringLiteral("hello there")}},
         {}},
        {"results without channels", R"({"results":{}})", {}, {}, fail},
        {"word without end",
         R"({"results":{"channels":[{"alternatives":[{"words":[{"word":"a","start":0}]}]}]}})",
         {},
         {},
         fail},
        {"html page", "<html><body>Bad gateway</body></html>", {}, {}, fail},
        {"error object with a success status",
         R"({"err_code":"INSUFFICIENT_PERMISSIONS","err_msg":"no"})",
         {},
         {},
         fail},
        {"negative word time",
         R"({"results":{"channels":[{"alternatives":[{"words":[{"word":"a","start":-1,"end":1}]}]}]}})",
         {},
         {},
         fail},
    };
    const DeepgramNovaAdapter adapter;
    for (const DecodeCase &c : cases)
        checkDecoding(adapter, c);
}

// Tests the grouping on its own, with the times given as doubles, so that the edge of the
// threshold can be hit exactly.
TEST(TimedWordGrouping, SplitsOnlyWhenThePauseExceedsTheThreshold)
{
    struct Case
    {
        const char *label;
        // Each word is its text, start and end.
        QList<TimedWord> words;
        Segments expected;
    };
    // A gap equal to the threshold joins; it has to be larger to split. In the a, b, c row both
    // gaps are 0.15, so all three join, though c starts 0.35 after a ends. In the overlap row the
    // gap is negative, and the segment ends at 0.8, where the last word ends, not at the later 1.0
    // of the first. An empty word followed by a long enough pause keeps its segment.
    const Case cases[] = {
        {"exactly 0.2 joins",
         {{QStringLiteral("a"), 0.0, 0.0}, {QStringLiteral("b"), 0.2, 0.5}},
         {{0.0, 0.5, QStringLiteral("a b")}}},
        // 0.9 - 0.7 is 0.20000000000000007 in doubles: split, no tolerance.
        {"0.9 after 0.7 splits",
         {{QStringLiteral("a"), 0.5, 0.7}, {QStringLiteral("b"), 0.9, 1.0}},
         {{0.5, 0.7, QStringLiteral("a")}, {0.9, 1.0, QStringLiteral("b")}}},
        {"0.25 splits",
         {{QStringLiteral("a"), 0.0, 1.0}, {QStringLiteral("b"), 1.25, 1.5}},
         {{0.0, 1.0, QStringLiteral("a")}, {1.25, 1.5, QStringLiteral("b")}}},
        {"gap measured from the last joined word's end",
         {{QStringLiteral("a"), 0.0, 0.1}, {QStringLiteral("b"), 0.25, 0.3}, {QStringLiteral("c"), 0.45, 0.5}},
         {{0.0, 0.5, QStringLiteral("a b c")}}},
        {"overlapping words join",
         {{QStringLiteral("a"), 0.0, 1.0}, {QStringLiteral("b"), 0.5, 0.8}},
         {{0.0, 0.8, QStringLiteral("a b")}}},
        {"no words", {}, {}},
        {"a closed empty segment is kept",
         {{QString(), 0.0, 0.1}, {QStringLiteral("b"), 1.0, 1.1}},
         {{0.0, 0.1, QString()}, {1.0, 1.1, QStringLiteral("b")}}},
    };
    // The threshold is the 0.2 s that the label of the first Deepgram row names.
    for (const Case &c : cases)
        EXPECT_EQ(groupTimedWords(c.words, 0.2), c.expected) << c.label;
}

// Checks the short text made from an error body: the service's own message when the adapter finds
// one, otherwise "HTTP" and the status.
TEST(CloudSTTAdapters, ErrorBodiesGiveTheServiceText)
{
    struct Case
    {
        const char *label;
        // Held through the common base type, so one table can mix services and rows can share an
        // adapter.
        std::shared_ptr<CloudSTTProviderAdapter> adapter;
        QByteArray body;
        // Shows up in the result when no message was found; a message replaces it entirely.
        int status;
        QString expected;
    };
    const auto openai = std::make_shared<OpenAIWhisperAdapter>();
    const auto groq = std::make_shared<GroqAdapter>();
    // The factory's result is dereferenced and copied into a shared pointer, to fit the table
    // beside the other adapters.
    const auto custom = std::make_shared<CustomWhisperServerAdapter>(
        *CustomWhisperServerAdapter::fromBaseURLString(QStringLiteral("http://h")));
    const auto eleven = std::make_shared<ElevenLabsScribeAdapter>();
    const auto deepgram = std::make_shared<DeepgramNovaAdapter>();
    // The adapters differ in where they look. An error given as a plain string is read by the
    // custom server's adapter and Deepgram's but not by OpenAI's, which answers "HTTP 429".
    // ElevenLabs reads detail and ignores error. Deepgram tries error when err_msg is empty. Of
    // 100000 characters, 500 are kept and an ellipsis added, while a body of over 2 MiB is not
    // searched at all. Dropping control characters removes the escape byte but leaves the
    // printable "[31m" behind it.
    const Case cases[] = {
        {"openai message", openai,
         R"({"error":{"message":"Incorrect API key provided","type":"invalid_request_error"}})", 401,
         QStringLiteral("Incorrect API key provided")},
        {"openai empty message", openai, R"({"error":{"message":""}})", 400, QStringLiteral("HTTP 400")},
        {"openai error string", openai, R"({"error":"slow down"})", 429, QStringLiteral("HTTP 429")},
        {"openai plain text", openai, "Bad Gateway", 502, QStringLiteral("HTTP 502")},
        {"groq message", groq, R"({"error":{"message":"Rate limit reached"}})", 429,
         QStringLiteral("Rate limit reached")},
        {"custom error string", custom, R"({"error":"model not loaded"})", 503, QStringLiteral("model not loaded")},
        {"custom detail", custom, R"({"detail":"Not authenticated"})", 401, QStringLiteral("Not authenticated")},
        {"custom error object without message", custom, R"({"error":{"code":5}})", 500, QStringLiteral("HTTP 500")},
        {"custom message beats detail", custom, R"({"error":{"message":"m"},"detail":"d"})", 400, QStringLiteral("m")},
        {"elevenlabs detail message", eleven, R"({"detail":{"status":"invalid_api_key","message":"Invalid API key"}})",
         401, QStringLiteral("Invalid API key")},
        {"elevenlabs detail string", eleven, R"({"detail":"Quota exceeded"})", 429, QStringLiteral("Quota exceeded")},
        {"elevenlabs error alone", eleven, R"({"error":{"message":"x"}})", 400, QStringLiteral("HTTP 400")},
        {"deepgram err_msg", deepgram,
         R"({"err_code":"INVALID_AUTH","err_msg":"Invalid credentials.","request_id":"r"})", 401,
         QStringLiteral("Invalid credentials.")},
        {"deepgram empty err_msg", deepgram, R"({"err_msg":""})", 400, QStringLiteral("HTTP 400")},
        {"deepgram error string", deepgram, R"({"err_msg":"","error":"bad"})", 400, QStringLiteral("bad")},
        {"deepgram html", deepgram, "<html>502</html>", 502, QStringLiteral("HTTP 502")},
        {"deepgram category and message", deepgram,
         R"({"category":"INVALID_JSON","message":"Invalid JSON submitted.","details":"missing field","request_id":"r"})",
         400, QStringLiteral("Invalid JSON submitted.")},
        {"elevenlabs validation list", eleven,
         R"({"detail":[{"loc":["body","file"],"msg":"field required","type":"value_error.missing"}]})", 422,
         QStringLiteral("field required")},
        {"custom validation list", custom, R"({"detail":[{"loc":["body","model"],"msg":"unknown model"}]})", 422,
         QStringLiteral("unknown model")},
        // A server's text is cut short and cleaned before anyone sees it.
        {"a long message is shortened", openai,
         QByteArray(R"({"error":{"message":")") + QByteArray(100000, 'x') + "\"}}", 400,
         QString(500, QLatin1Char('x')) + QChar(0x2026)},
        {"control characters are dropped", deepgram, R"({"err_msg":"bad\u0000 key\u001b[31m"})", 401,
         QStringLiteral("bad key[31m")},
        {"an error body over the limit is not read", openai,
         QByteArray(R"({"error":{"message":")") + QByteArray(2 * 1024 * 1024, 'x') + "\"}}", 400,
         QStringLiteral("HTTP 400")},
    };
    // The adapter is not told which row it serves; the label in the message names it when the
    // comparison fails.
    for (const Case &c : cases)
        EXPECT_EQ(c.adapter->decodeError(c.body, c.status), c.expected) << c.label;
}

// An answer of the wrong shape is never an empty transcript: without the
// service's result object, or with its error object (even beside a result,
// even with a success status), it fails with the service's own text when it
// gave one. Silence, the result object with no words, completes empty.
TEST(CloudSTTAdapters, AnswersOfTheWrongShapeFailWithTheServiceText)
{
    // A row here has one expectation, the end of the failure text. Language and segments are left
    // to the decoding tests above.
    struct Case
    {
        const char *label;
        std::shared_ptr<CloudSTTProviderAdapter> adapter;
        QByteArray body;
        // The end of the failure text; empty: a completed transcript with no segments.
        QString failureEnding;
    };
    const auto openai = std::make_shared<OpenAIWhisperAdapter>();
    const auto groq = std::make_shared<GroqAdapter>();
    const auto custom = std::make_shared<CustomWhisperServerAdapter>(
        *CustomWhisperServerAdapter::fromBaseURLString(QStringLiteral("http://h")));
    const auto eleven = std::make_shared<ElevenLabsScribeAdapter>();
    const auto deepgram = std::make_shared<DeepgramNovaAdapter>();
    // Matched at the end of the reason, because what comes before it differs by service. A row
    // expecting this text alone also proves that nothing was added after it.
    const QString noTranscript = QStringLiteral("the answer holds no transcript");
    // The form used when the service said why: Groq's row must end in "the answer holds no
    // transcript: Rate limit reached".
    const QString withText = noTranscript + QStringLiteral(": ");
    // An error object outweighs a result beside it: an OpenAI answer with an empty text and an
    // error fails, and so does an ElevenLabs answer with a word list and a detail. A null error
    // does not count as one. An error without a message still fails, with no service text to add.
    const Case cases[] = {
        {"openai silence",
         openai,
         R"({"task":"transcribe","language":"english","duration":3,"text":"","segments":[]})",
         {}},
        {"openai empty object", openai, "{}", noTranscript},
        {"openai error beside a text", openai,
         R"({"text":"","error":{"message":"You exceeded your current quota","type":"insufficient_quota"}})",
         withText + QStringLiteral("You exceeded your current quota")},
        {"openai error without message", openai, R"({"text":"","error":{"type":"server_error"}})", noTranscript},
        {"groq error", groq, R"({"error":{"message":"Rate limit reached","type":"tokens"}})",
         withText + QStringLiteral("Rate limit reached")},
        {"custom server validation list", custom, R"({"detail":[{"loc":["body","file"],"msg":"field required"}]})",
         withText + QStringLiteral("field required")},
        {"custom server error text", custom, R"({"error":"model not loaded"})",
         withText + QStringLiteral("model not loaded")},
        {"custom server null error is no error", custom, R"({"text":"","error":null})", {}},
        {"deepgram silence",
         deepgram,
         R"({"metadata":{"request_id":"r"},"results":{"channels":[{"alternatives":[{"transcript":"","confidence":0,"words":[]}]}]}})",
         {}},
        {"deepgram without results", deepgram, R"({"metadata":{"request_id":"r"}})", noTranscript},
        {"deepgram err_msg", deepgram,
         R"({"err_code":"Bad Request","err_msg":"failed to process audio","request_id":"r"})",
         withText + QStringLiteral("failed to process audio")},
        {"deepgram category and message", deepgram,
         R"({"category":"INVALID_AUTH","message":"Invalid credentials.","details":"","request_id":"r"})",
         withText + QStringLiteral("Invalid credentials.")},
        {"elevenlabs silence", eleven, R"({"language_code":"en","language_probability":0.4,"text":"","words":[]})", {}},
        {"elevenlabs empty object", eleven, "{}", noTranscript},
        {"elevenlabs detail beside words", eleven, R"({"words":[],"detail":{"status":"x","message":"Quota"}})",
         withText + QStringLiteral("Quota")},
        {"elevenlabs validation list", eleven,
         R"({"detail":[{"loc":["body","model_id"],"msg":"value is not a valid enumeration member"}]})",
         withText + QStringLiteral("value is not a valid enumeration member")},
    };
    // Like checkDecoding, both outcomes test failureEnding, so a row can't pass on the wrong side.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        try {
            const TranscriptionResultDTO result = c.adapter->decodeResponse(c.body);
            EXPECT_TRUE(c.failureEnding.isEmpty()) << "completed an answer of the wrong shape";
            // A silent answer completes with no segments at all, not with one empty segment.
            EXPECT_TRUE(result.segments.isEmpty());
        } catch (const CloudSTTError &error) {
            // This ASSERT stands in the test body itself, so a row that fails to decode when it
            // should complete ends the test and the later rows don't run.
            ASSERT_FALSE(c.failureEnding.isEmpty()) << error.reason().toStdString();
            EXPECT_TRUE(error.is<CloudSTTError::ResponseDecoding>());
            EXPECT_TRUE(error.reason().endsWith(c.failureEnding)) << error.reason().toStdString();
        }
    }
}
