/*
 * Checks the adapter for self-hosted servers at three points: turning a typed address into an
 * upload endpoint, reading an answer as either a pending job or a finished transcript, and
 * building the request that asks about a job. The job ID links the last two, since it comes from
 * the server's answer and ends up in a URL path. Nothing is sent; the tests inspect only the
 * values and requests the adapter produces.
 */
#include "CloudTestSupport.h"

#include "Transcription/Cloud/CloudSTTError.h"
#include "Transcription/Cloud/CustomWhisperServerAdapter.h"

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::CloudTest;

TEST(CustomWhisperServerAdapter, EndpointFromTheTypedAddress)
{
    struct Case
    {
        QString typed;
        std::optional<QString> endpoint;
    };
    // Surrounding whitespace and a trailing slash are dropped before the API path is appended, and
    // a path prefix such as /whisper is kept. Only an address that ends exactly in the API path is
    // taken as it is; with a slash after it, the path is appended once more. Blank input, a
    // missing or non-HTTP scheme and an invalid host give no adapter.
    const Case cases[] = {
        {QStringLiteral("  http://box:8000 \n"), QStringLiteral("http://box:8000/v1/audio/transcriptions")},
        {QStringLiteral("http://box:8000/"), QStringLiteral("http://box:8000/v1/audio/transcriptions")},
        {QStringLiteral("https://box/whisper"), QStringLiteral("https://box/whisper/v1/audio/transcriptions")},
        {QStringLiteral("http://box/v1/audio/transcriptions"), QStringLiteral("http://box/v1/audio/transcriptions")},
        {QStringLiteral("http://box/v1/audio/transcriptions/"),
         QStringLiteral("http://box/v1/audio/transcriptions/v1/audio/transcriptions")},
        {QStringLiteral(" \t\n"), std::nullopt},
        {QString(), std::nullopt},
        // Not an address that can be sent to.
        {QStringLiteral("box:8000"), std::nullopt},
        {QStringLiteral("file:///etc/passwd"), std::nullopt},
        {QStringLiteral("http://bad host/"), std::nullopt},
    };
    for (const Case &c : cases) {
        const auto adapter = CustomWhisperServerAdapter::fromBaseURLString(c.typed);
        // ASSERT ends the test on a mismatch, so the expected endpoint is dereferenced below only
        // when it holds a value.
        ASSERT_EQ(adapter.has_value(), c.endpoint.has_value()) << c.typed.toStdString();
        if (adapter) {
            EXPECT_EQ(adapter->endpointURL().toString(), *c.endpoint);
            EXPECT_FALSE(adapter->requiresPolling());
            EXPECT_FALSE(adapter->pollPolicy());
        }
    }
}

TEST(CustomWhisperServerAdapter, JobAnswersWhenPolling)
{
    const CustomWhisperServerAdapter polling(QUrl(QStringLiteral("http://h/v1/audio/transcriptions")), true,
                                             CloudSTTPollPolicy{});
    // Left without outer braces so that the same fields can stand alone or follow the job fields
    // in one JSON object.
    const QByteArray transcript = R"("text":"hi","language":"en","segments":[{"start":0,"end":1,"text":"hi"}])";
    const TranscriptionResultDTO done{
        QStringLiteral("en"), QStringLiteral("custom-server:whisper"), {{0, 1, QStringLiteral("hi")}}};
    struct Case
    {
        const char *label;
        QByteArray body;
        CloudSTTPollOrCompleted expected;
    };
    // A non-empty job ID makes the answer a job, and its status then decides. "done", "complete"
    // and "success" finish it in whatever letter case; an unfinished, missing or non-text status
    // leaves it pending. With an empty job ID the status is ignored, so the "queued" row still
    // completes with its transcript.
    const Case cases[] = {
        {"queued", R"({"job_id":"j1","status":"Queued"})", CloudSTTPollOrCompleted::pending(QStringLiteral("j1"))},
        {"no status", R"({"job_id":"j1"})", CloudSTTPollOrCompleted::pending(QStringLiteral("j1"))},
        {"status not text", R"({"job_id":"j1","status":3})", CloudSTTPollOrCompleted::pending(QStringLiteral("j1"))},
        {"DONE", "{\"job_id\":\"j1\",\"status\":\"DONE\"," + transcript + "}",
         CloudSTTPollOrCompleted::completed(done)},
        {"complete", "{\"job_id\":\"j1\",\"status\":\"complete\"," + transcript + "}",
         CloudSTTPollOrCompleted::completed(done)},
        {"Success", "{\"job_id\":\"j1\",\"status\":\"Success\"," + transcript + "}",
         CloudSTTPollOrCompleted::completed(done)},
        {"empty job id reads a transcript", "{\"job_id\":\"\",\"status\":\"queued\"," + transcript + "}",
         CloudSTTPollOrCompleted::completed(done)},
        {"plain transcript", "{" + transcript + "}", CloudSTTPollOrCompleted::completed(done)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(polling.decodePollOrCompleted(c.body), c.expected) << c.label;

    // Without polling a job answer is just a body that is not a transcript.
    const CustomWhisperServerAdapter plain(QUrl(QStringLiteral("http://h/v1/audio/transcriptions")), false,
                                           std::nullopt);
    EXPECT_THROW(plain.decodePollOrCompleted(R"({"job_id":"j1","status":"queued"})"), CloudSTTError);
    // A done job must carry the transcript.
    EXPECT_THROW(polling.decodePollOrCompleted(R"({"job_id":"j1","status":"done"})"), CloudSTTError);
}

TEST(CustomWhisperServerAdapter, PollRequestAddressesTheJobUnderTheServersV1)
{
    struct Case
    {
        QString endpoint;
        QString jobID;
        QString expected; // empty: refused
    };
    // The /audio/transcriptions tail gives way to /jobs/ and the ID, while a prefix like /api and
    // the query survive. Reserved characters are escaped: "a b?c#d%" becomes "a%20b%3Fc%23d%25",
    // as a bare "?" would start the query. IDs containing a slash, or made only of dots, are
    // refused because they could change which path is addressed.
    const Case cases[] = {
        {QStringLiteral("http://h:9/v1/audio/transcriptions"), QStringLiteral("j1"),
         QStringLiteral("http://h:9/v1/jobs/j1")},
        {QStringLiteral("http://h/api/v1/audio/transcriptions"), QStringLiteral("j1"),
         QStringLiteral("http://h/api/v1/jobs/j1")},
        {QStringLiteral("http://h/v1/audio/transcriptions?tenant=a"), QStringLiteral("j1"),
         QStringLiteral("http://h/v1/jobs/j1?tenant=a")},
        // A job id is one path segment, whatever the server sent.
        {QStringLiteral("http://h/v1/audio/transcriptions"), QStringLiteral("a b?c#d%"),
         QStringLiteral("http://h/v1/jobs/a%20b%3Fc%23d%25")},
        {QStringLiteral("http://h/v1/audio/transcriptions"), QStringLiteral("../admin"), QString()},
        {QStringLiteral("http://h/v1/audio/transcriptions"), QStringLiteral(".."), QString()},
        {QStringLiteral("http://h/v1/audio/transcriptions"), QStringLiteral("."), QString()},
        {QStringLiteral("http://h/v1/audio/transcriptions"), QStringLiteral("a/b"), QString()},
    };
    for (const Case &c : cases) {
        const CustomWhisperServerAdapter adapter(QUrl(c.endpoint), true, CloudSTTPollPolicy{});
        // Every address runs with and without a key, since a refusal must not depend on the
        // credential.
        for (const QString &credential : {QString(), QStringLiteral("key")}) {
            try {
                const HttpRequest request = blockingAwait(adapter.buildPollRequest(c.jobID, credential));
                // Reaching this line means nothing was thrown, so a row that expects a refusal
                // fails here; the catch below covers the opposite mistake.
                EXPECT_FALSE(c.expected.isEmpty()) << "accepted " << c.jobID.toStdString();
                // The fully encoded form is compared because the default one would show %20 as a
                // plain space and hide whether the ID was escaped.
                EXPECT_EQ(request.url.toString(QUrl::FullyEncoded), c.expected);
                EXPECT_EQ(request.method, "GET");
                EXPECT_EQ(request.header("Authorization"),
                          credential.isEmpty() ? QByteArray() : QByteArray("Bearer key"));
                // The count catches what the lookup above cannot: an Authorization header sent
                // with an empty value would look the same there as no header.
                EXPECT_EQ(request.headers.size(), credential.isEmpty() ? 0 : 1);
            } catch (const CloudSTTError &error) {
                EXPECT_TRUE(c.expected.isEmpty()) << error.reason().toStdString();
                EXPECT_TRUE(error.is<CloudSTTError::ResponseDecoding>());
            }
        }
    }
}
