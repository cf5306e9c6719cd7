// The ingest service over a scripted executor and a temporary vault: the
// events of a run, what each invocation carries, and what is written.

#include "Integrations/LocalAICommands/CommandExecutorError.h"
#include "Integrations/LocalAICommands/FakeCommandExecutor.h"
#include "Integrations/LocalAICommands/FakeLocalAICommandConfigStore.h"
#include "Integrations/LocalAICommands/LocalAIIngestKeychain.h"
#include "Integrations/LocalAICommands/LocalAIIngestOutputWriter.h"
#include "Integrations/LocalAICommands/LocalAIIngestRunner.h"
#include "Integrations/LocalAICommands/LocalAIIngestService.h"
#include "Integrations/LocalAICommands/LocalAIIngestRunHistoryStore.h"
#include "Integrations/LocalAICommands/LocalAICommandConfigStoreError.h"
#include "Platform/Credentials/FakeKeychainCredentialStore.h"

#include "support/LogCapture.h"
#include "support/RunTask.h"
#include "support/TempDir.h"

#include <QDir>
#include <QTimer>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

// Defaults to an enabled command that discards its output, so each test states just what it is
// about.
LocalAICommand ingestCommand(const QString &name, OutputBehavior output = DiscardStdout{}, bool enabled = true)
{
    LocalAICommand c;
    c.id = QUuid::createUuid();
    c.name = name;
    c.executablePath = QStringLiteral("/usr/bin/tool");
    // One placeholder stands inside a longer argument and one makes up the whole argument, so both
    // forms get resolved.
    c.argumentsTemplate = {QStringLiteral("--note={{notePath}}"), QStringLiteral("{{title}}")};
    c.outputBehavior = std::move(output);
    c.enabled = enabled;
    c.timeoutSeconds = 30;
    return c;
}

// A store whose list fails; the other calls succeed without doing anything.
class FailingStore final : public LocalAICommandConfigStore
{
public:
    QCoro::Task<std::vector<LocalAICommand>> list() override
    {
        throw LocalAICommandConfigStoreError::persistenceFailed(QStringLiteral("disk"));
        // Not reached, but it makes the function a coroutine. Without it the throw would leave
        // list() at the call, before there is a task to carry the error to whoever awaits it.
        co_return {};
    }
    QCoro::Task<void> upsert(LocalAICommand) override { co_return; }
    QCoro::Task<void> remove(QUuid) override { co_return; }
    QCoro::Task<void> reorder(QList<QUuid>) override { co_return; }
};

class IngestServiceTest : public ::testing::Test
{
protected:
    // The temporary directory may lie behind a symbolic link, as on macOS, so expected paths are
    // built from the resolved one.
    QString vault() const { return QFileInfo(m_vault.path()).canonicalFilePath(); }

    // The title holds a shell substitution, quotes and a placeholder, which makes any second round
    // of expansion visible. The last two texts are the note without and with its front matter, so
    // a test can tell which one reached stdin.
    LocalAIIngestRequest request() const
    {
        return {vault() + QStringLiteral("/raw/note.md"),
                vault(),
                QStringLiteral("Stand-up $(touch pwned) \"{{vaultRoot}}\""),
                QDateTime(QDate(2025, 3, 1), QTime(9, 30), Qt::UTC),
                QUuid(QStringLiteral("0a1b2c3d-4e5f-4071-8293-a4b5c6d7e8f9")),
                QStringLiteral("body\n"),
                QStringLiteral("---\nt: 1\n---\nbody\n")};
    }

    // Replaces the store's content and builds a new service for each run. The executor and the
    // keychain are kept, so queued answers and recorded invocations carry over between calls
    // within one test.
    std::vector<LocalAIIngestEvent> ingest(std::vector<LocalAICommand> commands, CancellationToken token = {})
    {
        m_store = FakeLocalAICommandConfigStore(std::move(commands));
        LocalAIIngestService service(m_store, m_executor, m_keychain, m_writer);
        return runTask(service.ingest(request(), token));
    }

    // A run has to end with RunFinished: std::get throws if the last event is something else. The
    // list must not be empty.
    static RunFinished finished(const std::vector<LocalAIIngestEvent> &events)
    {
        return std::get<RunFinished>(events.back());
    }

    TempDir m_vault;
    FakeLocalAICommandConfigStore m_store;
    FakeCommandExecutor m_executor;
    FakeKeychainCredentialStore m_credentials;
    LocalAIIngestKeychain m_keychain{m_credentials};
    LocalAIIngestOutputWriter m_writer;
};

} // namespace

TEST_F(IngestServiceTest, NothingToRun)
{
    // An empty list and a list with nothing enabled look alike: a start with count 0 and an end.
    // The disabled command is not counted as skipped here, unlike in a run that has something to
    // do.
    for (const auto &commands : {std::vector<LocalAICommand>{}, {ingestCommand("off", DiscardStdout{}, false)}}) {
        const auto events = ingest(commands);
        ASSERT_EQ(events.size(), 2u);
        EXPECT_EQ(std::get<RunStarted>(events[0]).commandCount, 0);
        EXPECT_EQ(finished(events).skipped, 0);
    }
    // An unreadable configuration is handled as an empty run: the same two events, and the store's
    // exception does not reach the caller.
    FailingStore failing;
    LocalAIIngestService service(failing, m_executor, m_keychain, m_writer);
    const auto events = runTask(service.ingest(request()));
    ASSERT_EQ(events.size(), 2u);
    EXPECT_TRUE(m_executor.recordedInvocations().empty());
}

TEST_F(IngestServiceTest, RunsEnabledCommandsInOrderAndCountsTheRest)
{
    const LocalAICommand first = ingestCommand(QStringLiteral("first"), AppendToLog{QStringLiteral("ai.log")});
    const LocalAICommand off = ingestCommand(QStringLiteral("off"), DiscardStdout{}, false);
    const LocalAICommand second = ingestCommand(QStringLiteral("second"),
                                          WriteToWikiPage{QStringLiteral("wiki/{{title}}.md")});
    // The first command exits with 1 after printing four bytes, and the second fails by exception.
    // The two are treated differently below.
    m_executor.enqueue(CommandResult{"abcd", "ignored", 1, 1s}, first.id);
    m_executor.enqueue(CommandExecutorError::timedOut(30s), second.id);

    const auto events = ingest({first, off, second});
    // Start, two events for each enabled command, and the end: 1 + 2 + 2 + 1 = 6. The disabled
    // command has no event of its own and shows up just in the final count.
    ASSERT_EQ(events.size(), 6u);
    EXPECT_EQ(std::get<RunStarted>(events[0]).commandCount, 2);
    EXPECT_EQ(std::get<CommandStarted>(events[1]).commandID, first.id);
    const auto completed = std::get<CommandCompleted>(events[2]);
    EXPECT_EQ(completed.exitCode, 1);
    EXPECT_EQ(completed.stdoutByteCount, 4);
    EXPECT_EQ(completed.stdoutSample, QStringLiteral("abcd"));
    EXPECT_EQ(std::get<CommandStarted>(events[3]).commandID, second.id);
    EXPECT_EQ(std::get<CommandFailed>(events[4]).reason, QStringLiteral("timedOut(after: 30.0 seconds)"));
    const RunFinished end = finished(events);
    // A non-zero exit counts as succeeded, because the command ran and gave a result; the timeout
    // is the one failure, and the disabled command the one skipped. The extra parentheses keep the
    // commas from splitting the macro's arguments.
    EXPECT_EQ((std::array{end.succeeded, end.failed, end.skipped}), (std::array<qint64, 3>{1, 1, 1}));
    // A non-zero exit still writes its output; stderr never is.
    EXPECT_TRUE(m_vault.readFile(QStringLiteral("ai.log")).endsWith("] [first]\nabcd\n"));
    // The timed-out command produced no result, so not even the folder for its page was created.
    EXPECT_FALSE(QFileInfo::exists(m_vault.filePath(QStringLiteral("wiki"))));
}

TEST_F(IngestServiceTest, InvocationCarriesResolvedValuesAndNoShellText)
{
    LocalAICommand c = ingestCommand(QStringLiteral("c"));
    c.stdinPayload = StdinPayload::rawNote;
    // The timeout is held between 1 and 600 seconds: 0 is raised to 1s here, and the 10000 of the
    // other command is cut to 600s below.
    c.timeoutSeconds = 0;
    LocalAICommand d = ingestCommand(QStringLiteral("d"));
    d.stdinPayload = StdinPayload::noteWithFrontmatter;
    d.timeoutSeconds = 10000;
    // A custom directory that is blank after trimming counts as not set, so the vault root is
    // expected for this command as well.
    d.workingDirectory = CustomDirectory{QStringLiteral("  ")};
    ingest({c, d});

    ASSERT_EQ(m_executor.recordedInvocations().size(), 2u);
    const CommandInvocation &first = m_executor.recordedInvocations()[0];
    // The title is one argument, exactly as written: nothing in it is run
    // or expanded.
    EXPECT_EQ(first.resolvedArguments,
              (QStringList{QStringLiteral("--note=") + vault() + QStringLiteral("/raw/note.md"),
                           QStringLiteral("Stand-up $(touch pwned) \"{{vaultRoot}}\"")}));
    // The payload choice decides between the two texts of the request: rawNote sends the body
    // alone, noteWithFrontmatter the full text.
    EXPECT_EQ(first.stdinBytes, std::optional<QByteArray>("body\n"));
    EXPECT_EQ(first.timeout, 1s);
    EXPECT_EQ(first.workingDirectory, vault());
    EXPECT_EQ(first.vaultRoot, vault());
    const CommandInvocation &second = m_executor.recordedInvocations()[1];
    EXPECT_EQ(second.stdinBytes, std::optional<QByteArray>("---\nt: 1\n---\nbody\n"));
    EXPECT_EQ(second.timeout, 600s);
    EXPECT_EQ(second.workingDirectory, vault());
}

TEST_F(IngestServiceTest, WorkingDirectoryChoices)
{
    // Gives the table one real folder and one plain file, so that a path which exists but is no
    // folder can be tried too.
    m_vault.makeDir(QStringLiteral("sub"));
    m_vault.writeFile(QStringLiteral("file"), "x");
    struct Case
    {
        const char *name;
        WorkingDirectory choice;
        QString expected;
    };
    // A custom path is trimmed and then has to be an existing folder; otherwise the vault root is
    // used. The trailing space in "/sub " matters: untrimmed, that path would not exist and the
    // result would be the vault instead of the sub folder.
    const std::vector<Case> cases{
        {"vault", VaultRootDirectory{}, vault()},
        {"home", HomeDirectory{}, QDir::homePath()},
        {"custom folder", CustomDirectory{vault() + QStringLiteral("/sub ")}, vault() + QStringLiteral("/sub")},
        {"custom blank", CustomDirectory{QStringLiteral(" \n")}, vault()},
        {"custom missing", CustomDirectory{vault() + QStringLiteral("/nope")}, vault()},
        {"custom file", CustomDirectory{vault() + QStringLiteral("/file")}, vault()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LocalAICommand x = ingestCommand(QStringLiteral("x"));
        x.workingDirectory = c.choice;
        EXPECT_EQ(LocalAIIngestService::workingDirectory(x, vault()), c.expected);
    }
}

TEST_F(IngestServiceTest, EnvironmentTakesSecretsAndDropsOnlyTheMissingOnes)
{
    // Written through the same wrapper the service reads with, so both sides form the key in the
    // same way.
    runTask(m_keychain.write(QStringLiteral("tok"), QStringLiteral("api")));
    LocalAICommand c = ingestCommand(QStringLiteral("c"));
    // A appears twice and the later value wins, giving "2". GONE points to an entry that does not
    // exist, and BLANK has an account name that cannot be looked up; both are left out of the
    // environment.
    c.environmentVariables = {
        {QStringLiteral("A"), LiteralValue{QStringLiteral("1")}},
        {QStringLiteral("A"), LiteralValue{QStringLiteral("2")}},
        {QStringLiteral("SECRET"), KeychainReference{QStringLiteral("api")}},
        {QStringLiteral("GONE"), KeychainReference{QStringLiteral("missing")}},
        {QStringLiteral("BLANK"), KeychainReference{QStringLiteral(" ")}},
    };
    LogCapture logs(LogCapture::Reveal::everything);
    const auto events = ingest({c});
    // A variable that cannot be resolved does not stop the command: it runs and counts as
    // succeeded, just without that variable.
    EXPECT_EQ(finished(events).succeeded, 1);
    EXPECT_EQ(m_executor.recordedInvocations().at(0).environment,
              (QMap<QString, QString>{{QStringLiteral("A"), QStringLiteral("2")},
                                      {QStringLiteral("SECRET"), QStringLiteral("tok")}}));
    // The two cases are logged in different words, so a missing entry can be told from a lookup
    // that failed.
    EXPECT_TRUE(logs.contains(QStringLiteral("keychain entry missing for env=GONE account=missing")));
    EXPECT_TRUE(logs.contains(QStringLiteral("keychain lookup failed for env=BLANK")));
}

TEST_F(IngestServiceTest, SamplesAndOutputFailures)
{
    const LocalAICommand longOutput = ingestCommand(QStringLiteral("long"));
    const LocalAICommand binary = ingestCommand(QStringLiteral("binary"));
    const LocalAICommand badLog = ingestCommand(QStringLiteral("badlog"), AppendToLog{QStringLiteral("  ")});
    // One byte above the sample limit: the sample is cut to 500 characters while the byte count
    // stays at 501.
    m_executor.enqueue(CommandResult{QByteArray(501, 'x'), {}, 0, {}}, longOutput.id);
    // These bytes are not valid UTF-8, so the sample stays empty and the byte count alone shows
    // that there was output.
    m_executor.enqueue(CommandResult{QByteArray("\xff\xfe", 2), {}, 0, {}}, binary.id);
    // After the start event each command takes two places, so the outcomes are at 2, 4 and 6.
    // Nothing is queued for the last command, which therefore gets a default result.
    const auto events = ingest({longOutput, binary, badLog});
    EXPECT_EQ(std::get<CommandCompleted>(events[2]).stdoutSample.size(), 500);
    EXPECT_EQ(std::get<CommandCompleted>(events[2]).stdoutByteCount, 501);
    EXPECT_EQ(std::get<CommandCompleted>(events[4]).stdoutSample, QString());
    EXPECT_EQ(std::get<CommandCompleted>(events[4]).stdoutByteCount, 2);
    // The command itself succeeded, but its blank log path cannot be written to, and that turns
    // the outcome into a failure.
    EXPECT_TRUE(std::get<CommandFailed>(events[6]).reason.startsWith(QStringLiteral("output-writer failed: ")));
}

TEST_F(IngestServiceTest, WithoutAHelperCommandsAreSkippedAndNothingIsWritten)
{
    const LocalAICommand log = ingestCommand(QStringLiteral("log"), AppendToLog{QStringLiteral("ai.log")});
    const LocalAICommand page = ingestCommand(QStringLiteral("page"), WriteToWikiPage{QStringLiteral("wiki/{{title}}.md")});
    // An unavailable executor is reported as a skip, not as a failure, in contrast to the timeout
    // in the earlier test. Both commands would write a file if they were taken as run.
    m_executor.enqueue(CommandExecutorError::unavailable(QStringLiteral("helper not available")), log.id);
    m_executor.enqueue(CommandExecutorError::unavailable(QStringLiteral("helper not available")), page.id);
    const auto events = ingest({log, page});
    EXPECT_EQ(std::get<CommandSkipped>(events[2]).reason, QStringLiteral("helper not available"));
    const RunFinished end = finished(events);
    EXPECT_EQ((std::array{end.succeeded, end.failed, end.skipped}), (std::array<qint64, 3>{0, 0, 2}));
    // Lists the whole vault instead of checking the two paths, so a stray folder or an empty log
    // would be noticed as well.
    EXPECT_TRUE(QDir(vault()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

TEST_F(IngestServiceTest, CancellingSkipsTheCommandsNotYetRun)
{
    CancellationSource source;
    // Cancelled before the run begins, so no command gets as far as the executor.
    source.cancel();
    const auto events = ingest({ingestCommand(QStringLiteral("a")), ingestCommand(QStringLiteral("b"))}, source.token());
    // Start, one skip per command, end. There is no CommandStarted, as neither command was begun,
    // yet the events still close with a RunFinished that counts both.
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(std::get<CommandSkipped>(events[1]).reason, QStringLiteral("cancelled"));
    EXPECT_EQ(finished(events).skipped, 2);
    EXPECT_TRUE(m_executor.recordedInvocations().empty());
}

TEST(LocalAIIngestRunnerTest, FrontMatterIsCutOnlyWhenClosed)
{
    // The closing line and its line break go too, so the body begins with its first character.
    // Without a closing line the text comes back whole, because the opening dashes may simply be
    // part of the note.
    EXPECT_EQ(LocalAIIngestRunner::bodyWithoutFrontmatter(QStringLiteral("---\na: 1\n---\nbody")),
              QStringLiteral("body"));
    EXPECT_EQ(LocalAIIngestRunner::bodyWithoutFrontmatter(QStringLiteral("---\nopen")), QStringLiteral("---\nopen"));
    EXPECT_EQ(LocalAIIngestRunner::bodyWithoutFrontmatter(QStringLiteral("plain")), QStringLiteral("plain"));
}

TEST(LocalAIIngestRunnerTest, WithoutAnExecutorTheRunIsRecordedAsSkippedAndWritesNothing)
{
    TempDir vault;
    const QString root = QFileInfo(vault.path()).canonicalFilePath();
    const QString note = vault.writeFile(QStringLiteral("raw/n.md"), "---\na: 1\n---\nhello\n");
    LocalAICommand page = ingestCommand(QStringLiteral("page"), WriteToWikiPage{QStringLiteral("wiki/{{title}}.md")});
    LocalAICommand off = ingestCommand(QStringLiteral("off"), DiscardStdout{}, false);
    FakeLocalAICommandConfigStore store({page, off});
    FakeKeychainCredentialStore credentials;
    LocalAIIngestKeychain keychain(credentials);
    LocalAIIngestRunHistoryStore history;
    // The null pointer stands for having no executor. The runner must still produce a record, so
    // the history shows that the commands were due.
    LocalAIIngestRunner runner(store, keychain, nullptr, &history, 60s);

    const auto record = runTask(
        runner.run({QUuid::createUuid(), QStringLiteral("T"), QDateTime::currentDateTimeUtc()}, note, root));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->skipped, 2);
    // The disabled command is part of the record too. Both are marked skipped, but just the one
    // that should have run carries a reason; the disabled one has no error.
    ASSERT_EQ(record->commands.size(), 2u);
    EXPECT_EQ(record->commands[0].outcome, LocalAIIngestOutcome::skipped);
    EXPECT_EQ(record->commands[0].error, QStringLiteral("helper not available"));
    EXPECT_EQ(record->commands[1].outcome, LocalAIIngestOutcome::skipped);
    EXPECT_EQ(record->commands[1].error, std::nullopt);
    EXPECT_FALSE(QFileInfo::exists(vault.filePath(QStringLiteral("wiki"))));
    // The record is kept under its vault root and equals the one run() returned, so callers may
    // use either.
    EXPECT_EQ(history.latestNow(5, root), std::vector{*record});

    // No vault, nothing enabled: no run and no record.
    EXPECT_EQ(runTask(runner.run({}, note, QString())), std::nullopt);
    // Holds nothing but a disabled command. Here the runner gives no record, while above the same
    // command was recorded because another one was enabled.
    FakeLocalAICommandConfigStore none({off});
    LocalAIIngestRunner idle(none, keychain, nullptr, &history, 60s);
    EXPECT_EQ(runTask(idle.run({}, note, root)), std::nullopt);
}

TEST(LocalAIIngestRunnerTest, RecordsCarryAFreshRunIDAndCutReasons)
{
    const LocalAICommand a = ingestCommand(QStringLiteral("a"));
    const LocalAIIngestRequest request{};
    // The events are written by hand, with a reason of 300 characters, so makeRecord is tested
    // without a service or an executor.
    const std::vector<LocalAIIngestEvent> events{RunStarted{1}, CommandStarted{a.id, a.name},
                                                 CommandFailed{a.id, a.name, QString(300, QLatin1Char('e')), 0.5},
                                                 RunFinished{0, 1, 0, 0.6}};
    const auto first = LocalAIIngestRunner::makeRecord(request, {a}, events);
    const auto second = LocalAIIngestRunner::makeRecord(request, {a}, events);
    // The reason is cut to 200 characters, which keeps a long error text from filling the history.
    EXPECT_EQ(first.commands.at(0).error->size(), 200);
    EXPECT_EQ(first.commands.at(0).duration, 0.5);
    EXPECT_EQ(first.failed, 1);
    // Both records come from the same request and events, so the run id cannot be derived from
    // them and two equal runs stay apart.
    EXPECT_NE(first.runID, second.runID);
}

namespace {

// Runs nothing and never finishes until the run is stopped.
class HangingExecutor final : public CommandExecutor
{
public:
    QCoro::Task<CommandResult> execute(CommandInvocation, CancellationToken token) override
    {
        // Waits until the token is cancelled, then leaves by exception. The co_return gives the
        // function its result but is not reached after a cancel.
        co_await token.cancelled();
        token.throwIfCancelled();
        co_return CommandResult{};
    }
};

} // namespace

TEST(LocalAIIngestRunnerTest, TheRunTimeLimitStopsARunThatWouldNotEnd)
{
    TempDir vault;
    const QString root = QFileInfo(vault.path()).canonicalFilePath();
    const LocalAICommand stuck = ingestCommand(QStringLiteral("stuck"));
    const LocalAICommand next = ingestCommand(QStringLiteral("next"));
    FakeLocalAICommandConfigStore store({stuck, next});
    FakeKeychainCredentialStore credentials;
    LocalAIIngestKeychain keychain(credentials);
    HangingExecutor executor;
    // The limit is for the whole run, not for one command; each command's own timeout of 30
    // seconds is far longer and plays no part here.
    LocalAIIngestRunner runner(store, keychain, &executor, nullptr, 200ms);

    const auto started = std::chrono::steady_clock::now();
    // The 10 seconds bound the test's wait should the limit not work. The check for 5 seconds then
    // shows that the runner ended the run by itself.
    const auto record = runTask(runner.run({QUuid::createUuid(), QStringLiteral("T"), {}}, QString(), root), 10s);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
    ASSERT_TRUE(record);
    ASSERT_EQ(record->commands.size(), 2u);
    // Both carry the reason "cancelled", but the outcome tells how far they got: the first was
    // already running and counts as failed, the second had not begun and counts as skipped.
    EXPECT_EQ(record->commands[0].outcome, LocalAIIngestOutcome::failed);
    EXPECT_EQ(record->commands[0].error, QStringLiteral("cancelled"));
    EXPECT_EQ(record->commands[1].outcome, LocalAIIngestOutcome::skipped);
    EXPECT_EQ(record->commands[1].error, QStringLiteral("cancelled"));

    // The caller's own cancel stops it the same way.
    CancellationSource source;
    // The timer fires from the event loop while the run is being waited for, so the cancel arrives
    // in the middle of the first command. It holds a reference to source, which therefore has to
    // live until the timer has fired.
    QTimer::singleShot(100ms, [&source] { source.cancel(); });
    // With a limit of one hour, the caller's token is what can end this run within the test's 10
    // seconds.
    LocalAIIngestRunner patient(store, keychain, &executor, nullptr, 1h);
    const auto cancelled = runTask(
        patient.run({QUuid::createUuid(), QStringLiteral("T"), {}}, QString(), root, source.token()), 10s);
    ASSERT_TRUE(cancelled);
    EXPECT_EQ(cancelled->failed, 1);
    EXPECT_EQ(cancelled->skipped, 1);
}
