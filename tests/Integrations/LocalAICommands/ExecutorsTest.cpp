// The scripted executor and the stand-in used when no helper is enabled.

#include "Integrations/LocalAICommands/CommandExecutorError.h"
#include "Integrations/LocalAICommands/FakeCommandExecutor.h"
#include "Integrations/LocalAICommands/StubCommandExecutor.h"

#include "support/LogCapture.h"
#include "support/RunTask.h"

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

// Fills in just the id, by which the fake picks its answer, and the name.
CommandInvocation invocationFor(const QUuid &id)
{
    CommandInvocation invocation;
    invocation.commandID = id;
    invocation.commandName = QStringLiteral("cmd");
    return invocation;
}

} // namespace

TEST(FakeCommandExecutorTest, AnswersPerCommandInQueueOrderAndRecordsEveryCall)
{
    const QUuid a = QUuid::createUuid();
    const QUuid b = QUuid::createUuid();
    FakeCommandExecutor fake;
    // Answers are queued under a command's id, results and failures in the same queue.
    fake.enqueue(CommandResult{"one", "", 0, 1s}, a);
    fake.enqueue(CommandResult{"two", "", 1, 2s}, a);
    fake.enqueue(CommandExecutorError::timedOut(5s), a);

    // Nothing is queued for b, so it gets a default result, and the queue of a is left as it was.
    EXPECT_EQ(runTask(fake.execute(invocationFor(b))), CommandResult{});
    EXPECT_EQ(runTask(fake.execute(invocationFor(a))).stdoutBytes, QByteArray("one"));
    EXPECT_EQ(runTask(fake.execute(invocationFor(a))).exitCode, 1);
    try {
        runTask(fake.execute(invocationFor(a)));
        FAIL() << "the queued failure was not thrown";
    } catch (const CommandExecutorError &error) {
        EXPECT_EQ(error, CommandExecutorError::timedOut(5s));
    }
    // The three queued answers are used up by now, so a falls back to the default result as well.
    EXPECT_EQ(runTask(fake.execute(invocationFor(a))), CommandResult{});
    // One call for b and four for a. Index 3 is the call that threw, so a call is recorded even
    // when it ends in a failure.
    ASSERT_EQ(fake.recordedInvocations().size(), 5u);
    EXPECT_EQ(fake.recordedInvocations()[3].commandID, a);
}

TEST(StubCommandExecutorTest, RunsNothingLogsNamesOnlyAndReportsNoHelper)
{
    // Captures the log with nothing masked; otherwise a leaked value could be hidden by the
    // capture and the check below would pass wrongly.
    LogCapture logs(LogCapture::Reveal::everything);
    CommandInvocation invocation = invocationFor(QUuid::createUuid());
    invocation.executablePath = QStringLiteral("/does/not/exist");
    invocation.resolvedArguments = {QStringLiteral("a"), QStringLiteral("b")};
    // B is given before A, but the map is ordered by key, so the names come out as A,B. Both
    // values share the start "secret-", which lets one search cover them.
    invocation.environment = {{QStringLiteral("B"), QStringLiteral("secret-b")},
                              {QStringLiteral("A"), QStringLiteral("secret-a")}};
    invocation.workingDirectory = QStringLiteral("/v");
    try {
        runTask(StubCommandExecutor().execute(invocation));
        FAIL() << "the stub claimed a result";
    } catch (const CommandExecutorError &error) {
        EXPECT_EQ(error, CommandExecutorError::unavailable(QStringLiteral("helper not available")));
    }
    EXPECT_EQ(StubCommandExecutor::describe(invocation),
              QStringLiteral(R"([QTX-600 stub] would have run: name=cmd args=["a", "b"] env=[A,B] wd=/v)"));
    EXPECT_TRUE(logs.contains(QStringLiteral("env=[A,B]")));
    EXPECT_FALSE(logs.contains(QStringLiteral("secret-")));
}
