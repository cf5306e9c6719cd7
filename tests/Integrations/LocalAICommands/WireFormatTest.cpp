// The command helper's records: exact JSON for requests and every answer,
// the reading rules, and how the executor maps each answer.

#include "Integrations/LocalAICommands/CommandExecutorError.h"
#include "Integrations/LocalAICommands/HelperCommandExecutor.h"
#include "Integrations/LocalAICommands/HelperCommandRequest.h"
#include "Integrations/LocalAICommands/HelperCommandResponse.h"

#include "Platform/DecodingError.h"
#include "Platform/HelperConnection/HelperConnectionServer.h"

#include "support/RunTask.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace Corvane;
using namespace std::chrono_literals;

namespace {

// The letters in this id are lower-case here while the golden JSON expects them in upper case, so
// the tests pin the case the encoder writes and not just the value.
const QUuid kCommandID(QStringLiteral("0a1b2c3d-4e5f-4071-8293-a4b5c6d7e8f9"));

// Baseline that the request tests edit. stdinBytes stays unset, so the encoded form carries no
// "stdin" member, and the environment lists B before A so that the golden text, which has A first,
// pins a sorted order. The check mark in the name and the slash in "a/b" show that neither gets
// escaped.
HelperCommandRequest sampleRequest()
{
    HelperCommandRequest request;
    request.commandID = kCommandID;
    request.commandName = QStringLiteral("Summarise ✓");
    request.executablePath = QStringLiteral("/usr/bin/llm");
    request.arguments = {QStringLiteral("-m"), QStringLiteral("a/b")};
    request.workingDirectoryPath = QStringLiteral("/v");
    request.vaultRootPath = QStringLiteral("/v");
    request.environment = {{QStringLiteral("B"), QStringLiteral("2")}, {QStringLiteral("A"), QStringLiteral("1")}};
    request.timeoutNanoseconds = 60000000000ULL;
    return request;
}

// Turns the exception from resultOf into a value that can be compared. An empty optional means
// resultOf returned normally, so comparing it with an expected error fails. Exceptions of other
// types are not caught here and fail the test by themselves.
std::optional<CommandExecutorError> mappedError(const HelperCommandResponse &response, std::chrono::nanoseconds timeout)
{
    try {
        HelperCommandExecutor::resultOf(response, timeout);
    } catch (const CommandExecutorError &error) {
        return error;
    }
    return std::nullopt;
}

} // namespace

TEST(HelperWireFormatTest, RequestGoldenJson)
{
    HelperCommandRequest request = sampleRequest();
    // The comparison is byte for byte, so member order, the lack of white space and the upper-case
    // UUID are all part of what is checked. Reordering members in the encoder breaks this test
    // even if the reader would still accept the result.
    EXPECT_EQ(encodeJson(request),
              QByteArray(R"({"wireVersion":1,"commandID":"0A1B2C3D-4E5F-4071-8293-A4B5C6D7E8F9",)"
                         R"("commandName":"Summarise ✓","executablePath":"/usr/bin/llm","arguments":["-m","a/b"],)"
                         R"("workingDirectoryPath":"/v","vaultRootPath":"/v","environment":{"A":"1","B":"2"},)"
                         R"("timeoutNanoseconds":60000000000})"));

    request.stdinBytes = QByteArray("note");
    // Input bytes travel as base64 with padding: the four bytes of "note" become the eight
    // characters bm90ZQ==.
    EXPECT_TRUE(encodeJson(request).contains(R"("stdin":"bm90ZQ==")"));
    // Empty input is sent as such, not as no input.
    request.stdinBytes = QByteArray();
    const QByteArray empty = encodeJson(request);
    EXPECT_TRUE(empty.contains(R"("stdin":"")"));
    // An engaged optional holding an empty array must come back engaged. If the reader turned ""
    // into an empty optional, the two sides would differ.
    EXPECT_EQ(decodeJson<HelperCommandRequest>(empty).stdinBytes, std::optional<QByteArray>(QByteArray()));

    request = sampleRequest();
    request.arguments.clear();
    request.environment.clear();
    // Empty collections are written as [] and {} and not left out. The trailing comma in the
    // searched text ties the match to the complete member.
    EXPECT_TRUE(encodeJson(request).contains(R"("arguments":[],)"));
    EXPECT_TRUE(encodeJson(request).contains(R"("environment":{},)"));
}

TEST(HelperWireFormatTest, RequestReadingRules)
{
    // The edits below are plain text replacements, and QByteArray::replace does nothing if the
    // text isn't found. The search strings therefore have to follow the encoder's exact output.
    const QByteArray base = encodeJson(sampleRequest());
    // null stdin, lower-case UUID and an unknown member read fine.
    QByteArray lenient = base;
    lenient.replace("0A1B2C3D-4E5F-4071-8293-A4B5C6D7E8F9", "0a1b2c3d-4e5f-4071-8293-a4b5c6d7e8f9");
    lenient.replace(R"("wireVersion":1,)", R"("wireVersion":1,"stdin":null,"future":true,)");
    // Equality with the sample shows three things at once: a null stdin reads as no input, the
    // unknown member leaves no trace, and the lower-case id gives the same QUuid.
    EXPECT_EQ(decodeJson<HelperCommandRequest>(lenient), sampleRequest());

    struct Case
    {
        const char *name;
        QByteArray from;
        QByteArray to;
    };
    // Each row spoils one thing in an otherwise valid request, so a throw can be put down to that
    // change. An edit that no longer matches leaves the request valid, and the row then fails
    // because nothing is thrown.
    const std::vector<Case> broken{
        {"missing member", R"("commandName":"Summarise ✓",)", ""},
        {"wrong type", R"("timeoutNanoseconds":60000000000)", R"("timeoutNanoseconds":"60")"},
        {"negative unsigned", R"("timeoutNanoseconds":60000000000)", R"("timeoutNanoseconds":-1)"},
        {"bad UUID", "0A1B2C3D-4E5F-4071-8293-A4B5C6D7E8F9", "not-a-uuid"},
        {"bad base64", R"("wireVersion":1,)", R"("wireVersion":1,"stdin":"@@@",)"},
    };
    for (const Case &c : broken) {
        SCOPED_TRACE(c.name);
        QByteArray bytes = base;
        bytes.replace(c.from, c.to);
        EXPECT_THROW(decodeJson<HelperCommandRequest>(bytes), DecodingError);
    }
}

TEST(HelperWireFormatTest, ResponseGoldenJsonForEveryAnswer)
{
    struct Case
    {
        HelperCommandResponse response;
        QByteArray json;
    };
    // An answer is an object with one key, "success" or "failure". A failure wraps its reason in
    // "_0", under a key naming the reason, with the reason's fields inside; a reason without
    // fields, such as the timeout, still gets an empty object. The output is base64, so "out"
    // becomes b3V0. 18446744073709551615 is the largest unsigned 64-bit value and has to survive
    // digit for digit, which a detour through a double would not allow.
    const std::vector<Case> cases{
        {HelperCommandSuccess{"out", "", 3, 18446744073709551615ULL},
         R"({"success":{"stdout":"b3V0","stderr":"","exitCode":3,"wallClockNanoseconds":18446744073709551615}})"},
        {HelperCommandFailed{WireVersionMismatch{2, 1}},
         R"({"failure":{"_0":{"wireVersionMismatch":{"received":2,"expected":1}}}})"},
        {HelperCommandFailed{ExecutableUnavailable{QStringLiteral("/no")}},
         R"({"failure":{"_0":{"executableUnavailable":{"path":"/no"}}}})"},
        {HelperCommandFailed{WorkingDirectoryOutsideVault{QStringLiteral("/tmp"), QStringLiteral("/v")}},
         R"({"failure":{"_0":{"workingDirectoryOutsideVault":{"workingDirectory":"/tmp","vaultRoot":"/v"}}}})"},
        {HelperCommandFailed{HelperTimedOut{}}, R"({"failure":{"_0":{"timedOut":{}}}})"},
        {HelperCommandFailed{SpawnFailed{QStringLiteral("fork")}},
         R"({"failure":{"_0":{"spawnFailed":{"description":"fork"}}}})"},
        {HelperCommandFailed{HelperInfrastructureFailed{QStringLiteral("disk")}},
         R"({"failure":{"_0":{"infrastructureFailed":{"description":"disk"}}}})"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json.constData());
        // Both directions are checked against the same text, so an encoder and a decoder that
        // drift together are still caught.
        EXPECT_EQ(encodeJson(c.response), c.json);
        EXPECT_EQ(decodeJson<HelperCommandResponse>(c.json), c.response);
    }
}

TEST(HelperWireFormatTest, ResponseReadingRules)
{
    const QByteArray success = R"("success":{"stdout":"","stderr":"","exitCode":0,"wallClockNanoseconds":1})";
    // An unknown key beside the answer is ignored, while the next check shows that a second known
    // key is not. The "expected one" rule thus counts only the keys the reader knows.
    EXPECT_NO_THROW(decodeJson<HelperCommandResponse>("{" + success + R"(,"extra":{}})"));
    // A try block stands in for EXPECT_THROW because the wording of the error is checked too. FAIL
    // is reached only if decoding returns.
    try {
        decodeJson<HelperCommandResponse>("{" + success + R"(,"failure":{"_0":{"timedOut":{}}}})");
        FAIL() << "two cases read";
    } catch (const DecodingError &error) {
        EXPECT_NE(QString::fromUtf8(error.what()).indexOf(QLatin1String("Invalid number of keys found, expected one.")),
                  -1);
    }
    EXPECT_THROW(decodeJson<HelperCommandResponse>("{}"), DecodingError);
    // 2147483648 is one more than a signed 32-bit integer can hold. The reader must refuse such an
    // exit code and not wrap it to a negative one.
    EXPECT_THROW(decodeJson<HelperCommandResponse>(
                     R"({"success":{"stdout":"","stderr":"","exitCode":2147483648,"wallClockNanoseconds":1}})"),
                 DecodingError);
    // The reason sits directly under "failure" here; without the "_0" layer it must not be read.
    EXPECT_THROW(decodeJson<HelperCommandResponse>(R"({"failure":{"timedOut":{}}})"), DecodingError);
}

TEST(HelperCommandExecutorTest, MapsEveryAnswer)
{
    const auto timeout = std::chrono::nanoseconds(60s);
    struct Case
    {
        const char *name;
        HelperCommandFailure failure;
        CommandExecutorError expected;
    };
    // The helper's six reasons fold into fewer executor errors. A version mismatch counts as the
    // helper being unavailable, while a rejected directory and a failed spawn both become
    // infrastructure failures whose text names the cause. The helper's own infrastructure
    // description passes through without a prefix. A timeout answer carries no duration, so the
    // error takes the one handed to resultOf.
    const std::vector<Case> cases{
        {"version", WireVersionMismatch{1, 2},
         CommandExecutorError::unavailable(QStringLiteral("wire version mismatch (received 1, expected 2)"))},
        {"executable", ExecutableUnavailable{QStringLiteral("/x")},
         CommandExecutorError::executableUnavailable(QStringLiteral("/x"))},
        {"outside", WorkingDirectoryOutsideVault{QStringLiteral("/tmp"), QStringLiteral("/v")},
         CommandExecutorError::infrastructureFailed(
             QStringLiteral("helper rejected working directory /tmp outside vault root /v"))},
        {"timed out", HelperTimedOut{}, CommandExecutorError::timedOut(timeout)},
        {"spawn", SpawnFailed{QStringLiteral("E")},
         CommandExecutorError::infrastructureFailed(QStringLiteral("spawn failed: E"))},
        {"infrastructure", HelperInfrastructureFailed{QStringLiteral("D")},
         CommandExecutorError::infrastructureFailed(QStringLiteral("D"))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(mappedError(HelperCommandFailed{c.failure}, timeout), c.expected);
    }

    // Exit code 3 is still a result and not an error. The wall clock value, 2^64 - 1, doesn't fit
    // the signed nanosecond count, so it is capped at INT64_MAX; a plain conversion would give -1.
    const CommandResult result = HelperCommandExecutor::resultOf(
        HelperCommandSuccess{"o", "e", 3, 18446744073709551615ULL}, timeout);
    EXPECT_EQ(result, (CommandResult{"o", "e", 3, std::chrono::nanoseconds(INT64_MAX)}));
}

// Trailing slashes are dropped from both directories, so "/v/sub/" is sent as "/v/sub" and "/v/"
// as "/v". The empty executable path goes out as it is, leaving the refusal to a later step. 1500
// ms becomes 1500000000 ns, and an invocation without input keeps stdinBytes unset.
TEST(HelperCommandExecutorTest, RequestCarriesTheInvocationAndTheRealVaultRoot)
{
    CommandInvocation invocation;
    invocation.commandID = kCommandID;
    invocation.commandName = QStringLiteral("n");
    invocation.executablePath = QString();
    invocation.workingDirectory = QStringLiteral("/v/sub/");
    invocation.vaultRoot = QStringLiteral("/v/");
    invocation.timeout = 1500ms;
    const HelperCommandRequest request = HelperCommandExecutor::makeRequest(invocation);
    EXPECT_EQ(request.wireVersion, 1);
    EXPECT_EQ(request.executablePath, QString());
    EXPECT_EQ(request.workingDirectoryPath, QStringLiteral("/v/sub"));
    EXPECT_EQ(request.vaultRootPath, QStringLiteral("/v"));
    EXPECT_EQ(request.timeoutNanoseconds, 1500000000ULL);
    EXPECT_EQ(request.stdinBytes, std::nullopt);
}

TEST(CommandExecutorErrorTest, TextualFormAndEquality)
{
    // Whole seconds keep one decimal, so 60 s reads "60.0" and 1500 ms reads "1.5".
    EXPECT_EQ(CommandExecutorError::timedOut(60s).message(), QStringLiteral("timedOut(after: 60.0 seconds)"));
    EXPECT_EQ(CommandExecutorError::timedOut(1500ms).message(), QStringLiteral("timedOut(after: 1.5 seconds)"));
    EXPECT_EQ(CommandExecutorError::unavailable(QStringLiteral("say \"hi\"\\\n")).message(),
              QStringLiteral("unavailable(reason: \"say \\\"hi\\\"\\\\\\n\")"));
    EXPECT_EQ(CommandExecutorError::executableUnavailable(QStringLiteral("/x")).message(),
              QStringLiteral("executableUnavailable(path: \"/x\")"));
    EXPECT_EQ(CommandExecutorError::timedOut(60s), CommandExecutorError::timedOut(60s));
    EXPECT_FALSE(CommandExecutorError::timedOut(60s) == CommandExecutorError::timedOut(61s));
    // Same text, different code: equality has to look at the kind of error as well as its detail.
    EXPECT_FALSE(CommandExecutorError::unavailable(QStringLiteral("x"))
                 == CommandExecutorError::infrastructureFailed(QStringLiteral("x")));
}

TEST(HelperCommandExecutorTest, AHelperThatHangsOrAnswersGarbageIsReportedNotWaitedFor)
{
    Testing::TempDir dir;
    const QString path = dir.filePath(QStringLiteral("fake-helper.sock"));
    QByteArray answer;
    // The handler reads answer by reference on each request, so the test switches the fake helper
    // from hanging to replying just by assigning it. answer is declared before the server and
    // therefore outlives it.
    HelperConnectionServer server([&answer](QByteArray, CancellationToken token) -> QCoro::Task<QByteArray> {
        if (answer.isEmpty())
            co_await token.cancelled(); // never answers while the app waits
        co_return QByteArray(answer);
    });
    server.listen(path);
    HelperCommandExecutor executor(path, 200ms);
    CommandInvocation invocation;
    invocation.timeout = 100ms;

    // Runs one execute call and returns its error, or an empty optional if it succeeded. The 10 s
    // limit lies far above the expected wait, so the executor's own deadline should end the call
    // first.
    auto failure = [&]() -> std::optional<CommandExecutorError> {
        try {
            Testing::runTask(executor.execute(invocation), 10s);
        } catch (const CommandExecutorError &error) {
            return error;
        }
        return std::nullopt;
    };
    const auto hung = failure();
    ASSERT_TRUE(hung);
    // The 0.3 s is the sum of the invocation's 100 ms and the 200 ms given to the executor.
    EXPECT_EQ(*hung, CommandExecutorError::unavailable(QStringLiteral("helper did not answer within 0.3 s")));

    // This is valid JSON with a known key but none of the members a success needs, so it fails in
    // decoding. That maps to an infrastructure failure, unlike silence, which maps to unavailable.
    // Only the start of the detail is fixed, as the rest comes from the decoder.
    answer = "{\"success\":{}}";
    const auto garbage = failure();
    ASSERT_TRUE(garbage);
    EXPECT_EQ(garbage->code(), CommandExecutorErrorCode::infrastructureFailed);
    EXPECT_TRUE(garbage->detail().startsWith(QStringLiteral("response decode failed: ")));
}
