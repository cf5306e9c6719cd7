// The real command helper program, started by the test on a temporary
// socket, running real commands through the app's executor, and a whole run
// from stored commands to the vault's files and history.

#include "Integrations/LocalAICommands/CommandExecutorError.h"
#include "Integrations/LocalAICommands/HelperCommandExecutor.h"
#include "Integrations/LocalAICommands/LocalAIIngestKeychain.h"
#include "Integrations/LocalAICommands/LocalAIIngestRunHistoryStore.h"
#include "Integrations/LocalAICommands/LocalAIIngestRunner.h"
#include "Integrations/LocalAICommands/StoredLocalAICommandConfigStore.h"
#include "Platform/Credentials/RealKeychainCredentialStore.h"

#include "Persistence/CorvaneMigrationPlan.h"
#include "Persistence/ModelContainerFactory.h"
#include "Platform/HelperConnection/HelperConnectionClient.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"

#include "support/RunTask.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

// A process is gone when it no longer exists or only its exit status is
// left (a zombie nobody has reaped yet).
bool processIsGone(qint64 pid)
{
    // Reads the process state from Linux's proc filesystem; a file that cannot be opened counts as
    // a process that no longer exists.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray text = stat.readAll();
    // The program name stands in parentheses and may itself contain spaces or a closing
    // parenthesis, so the last one is searched for. In "42 (sh) Z 1" it sits at index 6, and the
    // state letter follows two places later, at index 8.
    const qsizetype close = text.lastIndexOf(')');
    // Text without a closing parenthesis, such as an empty read, counts as not gone; callers poll,
    // so the next look settles it.
    return close >= 0 && text.mid(close + 2, 1) == "Z";
}

// Gives each test its own helper process, socket folder and vault. SetUp returns only once the
// helper accepts connections, so tests can send commands at once, and tests that stop the helper
// themselves can leave the rest to TearDown.
class CommandHelperProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Resolves links in the temporary path, because the helper judges working directories by
        // their real path.
        m_vaultPath = QFileInfo(m_vault.path()).canonicalFilePath();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Must be the same path that m_executor was built with, or the two sides would never meet.
        environment.insert(QStringLiteral("CORVANE_COMMAND_HELPER_SOCKET"), m_socket);
        m_helper.setProcessEnvironment(environment);
        // Errors go straight to the test's own output, so what is read below is the helper's
        // standard output alone.
        m_helper.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_helper.start(QStringLiteral(CORVANE_COMMAND_HELPER_PATH), {});
        ASSERT_TRUE(m_helper.waitForStarted(10000));
        // The helper says "listening" once its socket is ready.
        ASSERT_TRUE(m_helper.waitForReadyRead(10000));
        ASSERT_TRUE(m_helper.readAll().contains("listening"));
    }

    void TearDown() override
    {
        // Asks first and kills after five seconds. For a helper that a test has already stopped,
        // the wait returns false at once and the kill does nothing.
        m_helper.terminate();
        if (!m_helper.waitForFinished(5000))
            m_helper.kill();
    }

    // Builds a request that the helper accepts: the vault is both the working directory and the
    // root it is checked against. Tests that need a refusal or extra input change single fields of
    // the result.
    CommandInvocation invocation(const QString &program, QStringList arguments,
                                 std::chrono::nanoseconds timeout = 10s) const
    {
        CommandInvocation invocation;
        invocation.commandID = QUuid::createUuid();
        invocation.commandName = QStringLiteral("test");
        invocation.executablePath = program;
        invocation.resolvedArguments = std::move(arguments);
        invocation.workingDirectory = m_vaultPath;
        invocation.vaultRoot = m_vaultPath;
        invocation.timeout = timeout;
        return invocation;
    }

    // Turns the executor's exception into a value, so that a test can compare it; nullopt means
    // that the command ran to a result. Other exceptions pass through and fail the test. The 30 s
    // bound the wait in the test, apart from the command's own timeout.
    std::optional<CommandExecutorError> failureOf(const CommandInvocation &run)
    {
        try {
            runTask(m_executor.execute(run), 30s);
        } catch (const CommandExecutorError &error) {
            return error;
        }
        return std::nullopt;
    }

    // The order of these members matters: m_socket is built from m_run and m_executor from
    // m_socket, and members are initialised in the order they are declared.
    TempDir m_run;
    TempDir m_vault;
    QString m_socket = m_run.filePath(QStringLiteral("corvane/helper.sock"));
    QString m_vaultPath;
    QProcess m_helper;
    HelperCommandExecutor m_executor{m_socket};
};

} // namespace

TEST_F(CommandHelperProgramTest, RunsRealCommands)
{
    HelperCommandExecutor executor(m_socket);
    const CommandResult echo = runTask(executor.execute(invocation(QStringLiteral("echo"), {QStringLiteral("hi")})));
    EXPECT_EQ(echo.stdoutBytes, QByteArray("hi\n"));
    EXPECT_EQ(echo.exitCode, 0);
    // Only a positive duration is checked, since the real time varies from machine to machine.
    EXPECT_GT(echo.wallClock.count(), 0);

    // A non-zero exit is a result.
    const CommandResult three = runTask(executor.execute(
        invocation(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("echo err >&2; exit 3")})));
    // The executor returns normally here; exceptions are kept for commands that could not be run
    // to their end.
    EXPECT_EQ(three.exitCode, 3);
    EXPECT_EQ(three.stderrBytes, QByteArray("err\n"));

    CommandInvocation cat = invocation(QStringLiteral("cat"), {});
    // cat stops only at the end of its input, so a finished run also shows that the input was
    // closed after these bytes.
    cat.stdinBytes = QByteArray("note body\n");
    EXPECT_EQ(runTask(executor.execute(cat)).stdoutBytes, QByteArray("note body\n"));

    CommandInvocation env = invocation(QStringLiteral("printenv"), {QStringLiteral("ONLY_HERE")});
    // printenv exits with an error and prints nothing for an unknown name, so the printed value
    // shows that the variable reached the process.
    env.environment = {{QStringLiteral("ONLY_HERE"), QStringLiteral("v")}};
    EXPECT_EQ(runTask(executor.execute(env)).stdoutBytes, QByteArray("v\n"));
}

// Output far beyond one socket write reaches the app whole: 600 KB, 3 MB,
// and 20 MB split over both channels; a channel over the capture cap comes
// back as its first maxCaptureBytes.
TEST_F(CommandHelperProgramTest, LargeOutputReachesTheAppWhole)
{
    // The cap is 16,777,216 bytes for each channel. The 12 MB and 8 MB case totals more than that
    // yet must arrive whole, while 20 MB on one channel loses its last 4 MB.
    constexpr qsizetype cap = 16 * 1024 * 1024;
    struct Case
    {
        const char *name;
        qsizetype outBytes;
        qsizetype errBytes;
    };
    const Case cases[] = {
        {"600 KB", 600 * 1024, 0},
        {"3 MB", 3 * 1024 * 1024, 0},
        {"20 MB over both channels", 12 * 1024 * 1024, 8 * 1024 * 1024},
        {"20 MB on one channel", 20 * 1024 * 1024, 0},
    };
    auto pattern = [](qsizetype size, char seed) {
        QByteArray bytes(size, Qt::Uninitialized);
        // The product alone repeats every 256 bytes, which would make all 4096-byte blocks alike.
        // Adding i >> 12 shifts each block by one, so a lost, doubled or swapped block shows up in
        // the comparison. The seed keeps the two channels apart.
        for (qsizetype i = 0; i < size; ++i)
            bytes[i] = char((i * 131 + (i >> 12) + seed) & 0xff);
        return bytes;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray out = pattern(c.outBytes, 1);
        const QByteArray err = pattern(c.errBytes, 7);
        // Both files are rewritten for each case; an empty one makes cat print nothing on that
        // channel.
        const QString outFile = m_vault.writeFile(QStringLiteral("out.bin"), out);
        const QString errFile = m_vault.writeFile(QStringLiteral("err.bin"), err);
        // The shell takes "sh" as its own name, so the two files become $1 and $2. They are
        // written one after the other, so stdout is complete before stderr begins.
        const CommandResult result = runTask(
            m_executor.execute(invocation(QStringLiteral("/bin/sh"),
                                          {QStringLiteral("-c"), QStringLiteral("cat \"$1\"; cat \"$2\" >&2"),
                                           QStringLiteral("sh"), outFile, errFile},
                                          60s)),
            120s);
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_EQ(result.stdoutBytes.size(), std::min(c.outBytes, cap));
        // left(cap) returns the whole array when it is shorter, so one comparison serves both the
        // capped and the uncapped cases. Comparing inside EXPECT_TRUE keeps megabytes of bytes out
        // of a failure message.
        EXPECT_TRUE(result.stdoutBytes == out.left(cap)) << "stdout differs";
        EXPECT_TRUE(result.stderrBytes == err) << "stderr differs";
    }
}

// A program the system refuses to run is answered as a start failure at
// once, not after the helper's start wait (which outlasts the app's own).
TEST_F(CommandHelperProgramTest, AProgramThatCannotStartIsReportedAsSuch)
{
    struct Case
    {
        const char *name;
        QByteArray contents;
    };
    // Both files exist and may be executed, yet the system refuses them: the first has no format
    // it recognises, and the second names an interpreter that is not there.
    const Case cases[] = {
        {"an executable text file", "echo not a program\n"},
        {"a missing interpreter", "#!/no/such/interpreter\necho hi\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString program = m_vault.writeFile(QStringLiteral("tool"), c.contents);
        // Without the execute permission the start would fail for a different reason than the one
        // each case is about.
        ASSERT_TRUE(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        const auto started = std::chrono::steady_clock::now();
        const auto failure = failureOf(invocation(program, {}, 5s));
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->code(), CommandExecutorErrorCode::infrastructureFailed) << failure->message().toStdString();
        // The prefix separates a refused start from other infrastructure failures, which share the
        // same code.
        EXPECT_TRUE(failure->detail().startsWith(QStringLiteral("spawn failed: "))) << failure->detail().toStdString();
        // Within the command's own time limit: the helper answered.
        EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
    }
}

TEST_F(CommandHelperProgramTest, ATimedOutCommandLeavesNoProcessOfItsGroup)
{
    HelperCommandExecutor executor(m_socket);
    const QString pidFile = m_vault.filePath(QStringLiteral("child.pid"));
    const auto started = std::chrono::steady_clock::now();
    std::optional<CommandExecutorError> failure;
    try {
        // The shell starts one sleep in the background, writes its process id through $!, and then
        // waits on a second sleep. Ending only the shell would leave the background one running,
        // which is what the end of this test looks for.
        runTask(
            executor.execute(invocation(QStringLiteral("/bin/sh"),
                                        {QStringLiteral("-c"), QStringLiteral("sleep 30 & echo $! > \"$1\"; sleep 30"),
                                         QStringLiteral("sh"), pidFile},
                                        1s)),
            20s);
    } catch (const CommandExecutorError &error) {
        failure = error;
    }
    // Both sleeps last 30 s, so returning within 10 s means that the limit of 1 s ended the run.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);
    ASSERT_TRUE(failure);
    EXPECT_EQ(*failure, CommandExecutorError::timedOut(1s));

    // The id was written before the timeout struck, so the file is there although the command
    // failed.
    const qint64 child = m_vault.readFile(QStringLiteral("child.pid")).trimmed().toLongLong();
    ASSERT_GT(child, 0);
    // A killed process may take a moment to disappear, hence the polling. The 5 s are far shorter
    // than the 30 s sleep, so the process cannot pass by simply finishing.
    QDeadlineTimer deadline(5s);
    while (!processIsGone(child) && !deadline.hasExpired())
        QThread::msleep(50);
    EXPECT_TRUE(processIsGone(child)) << "the background sleep survived its group";
}

TEST_F(CommandHelperProgramTest, AHelperThatExitsTakesItsRunningCommandsAlong)
{
    HelperCommandExecutor executor(m_socket);
    const QString pidFile = m_vault.filePath(QStringLiteral("cmd.pid"));
    // exec replaces the shell with sleep under the same process id, so the id written by $$ is
    // that of the command still running later.
    auto running = executor.execute(invocation(
        QStringLiteral("/bin/sh"),
        {QStringLiteral("-c"), QStringLiteral("echo $$ > \"$1\"; exec sleep 30"), QStringLiteral("sh"), pidFile}, 30s));
    QDeadlineTimer started(10s);
    // Waits until the id has been written, which proves that the command is running. Processing
    // events instead of just sleeping lets the pending request make progress meanwhile.
    while (QFileInfo(pidFile).size() == 0 && !started.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    const qint64 pid = m_vault.readFile(QStringLiteral("cmd.pid")).trimmed().toLongLong();
    ASSERT_GT(pid, 0);

    // This is the orderly way out, a SIGTERM that the helper can react to; the next test covers
    // the kill it cannot catch.
    m_helper.terminate();
    ASSERT_TRUE(m_helper.waitForFinished(5000));
    QDeadlineTimer gone(5s);
    while (!processIsGone(pid) && !gone.hasExpired())
        QThread::msleep(50);
    EXPECT_TRUE(processIsGone(pid));
    // The app hears that the helper went away: nothing ran to its end.
    try {
        runTask(std::move(running), 10s);
        FAIL() << "a result from a helper that exited";
    } catch (const CommandExecutorError &error) {
        EXPECT_EQ(error.code(), CommandExecutorErrorCode::unavailable);
    }
}

TEST_F(CommandHelperProgramTest, AHelperKilledOutrightTakesItsRunningCommandsAlong)
{
    HelperCommandExecutor executor(m_socket);
    const QString pidFile = m_vault.filePath(QStringLiteral("cmd.pid"));
    auto running = executor.execute(invocation(
        QStringLiteral("/bin/sh"),
        {QStringLiteral("-c"), QStringLiteral("echo $$ > \"$1\"; exec sleep 30"), QStringLiteral("sh"), pidFile}, 30s));
    // The id must be on disk before the helper is killed, or there would be no process to look for
    // afterwards.
    ASSERT_TRUE(waitUntil([&] { return QFileInfo(pidFile).size() > 0; }, 10s));
    const qint64 pid = m_vault.readFile(QStringLiteral("cmd.pid")).trimmed().toLongLong();
    ASSERT_GT(pid, 0);

    // No chance to clean up: the kernel ends what the helper started.
    m_helper.kill();
    ASSERT_TRUE(m_helper.waitForFinished(5000));
    // The wait of 10 s is well under the 30 s sleep, so a command that was merely left to finish
    // would still be found running.
    EXPECT_TRUE(waitUntil([&] { return processIsGone(pid); }, 10s)) << "the command outlived its killed helper";
    // Only the type of error is checked here, not its code, unlike after an orderly exit.
    EXPECT_THROW(runTask(std::move(running), 10s), CommandExecutorError);
}

TEST_F(CommandHelperProgramTest, ATimeLimitOverFortyNineDaysIsKeptWhole)
{
    // 2^32 ms and one second more: cut to 32 bits it would be one second.
    const auto longLimit = std::chrono::milliseconds((qint64(1) << 32) + 1000);
    // The limit is 4,294,968,296 ms, about 49.7 days. The command sleeps for 3 s, so it outlasts
    // the 1,000 ms that would remain after cutting to 32 bits and prints "done" only if the full
    // limit was kept.
    const CommandResult result = runTask(
        m_executor.execute(invocation(QStringLiteral("/bin/sh"),
                                      {QStringLiteral("-c"), QStringLiteral("sleep 3; echo done")}, longLimit)),
        30s);
    EXPECT_EQ(result.stdoutBytes, QByteArray("done\n"));
    EXPECT_EQ(result.exitCode, 0);
}

TEST_F(CommandHelperProgramTest, AnEnvironmentOverTheLimitIsRefusedBeforeAnythingRuns)
{
    const QString marker = m_vault.filePath(QStringLiteral("ran"));
    struct Case
    {
        const char *name;
        int variables;
        qsizetype valueBytes;
        bool refused;
    };
    // The first case is refused for the number of variables with tiny values, the second for about
    // 2 MB in just four variables. The third, 200 variables of 1 KB each, must still run.
    const Case cases[] = {
        {"many variables", 5000, 1, true},
        {"long values", 4, 512 * 1024, true},
        {"within the limits", 200, 1024, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what an earlier case may have left, so that the file can only come from the
        // current command.
        QFile::remove(marker);
        CommandInvocation run = invocation(
            QStringLiteral("/bin/sh"),
            {QStringLiteral("-c"), QStringLiteral("touch \"$1\""), QStringLiteral("sh"), marker});
        for (int i = 0; i < c.variables; ++i)
            run.environment.insert(QStringLiteral("CORVANE_TEST_%1").arg(i), QString(c.valueBytes, QLatin1Char('v')));
        const auto failure = failureOf(run);
        if (c.refused) {
            ASSERT_TRUE(failure);
            EXPECT_EQ(failure->code(), CommandExecutorErrorCode::infrastructureFailed);
            EXPECT_TRUE(failure->detail().contains(QStringLiteral("over the limit")))
                << failure->detail().toStdString();
            // The command's sole effect is creating this file, so its absence shows that the
            // refusal came before the start.
            EXPECT_FALSE(QFileInfo::exists(marker));
        } else {
            EXPECT_FALSE(failure);
            EXPECT_TRUE(QFileInfo::exists(marker));
        }
    }
    // The helper serves the next request as before.
    EXPECT_EQ(runTask(m_executor.execute(invocation(QStringLiteral("echo"), {QStringLiteral("next")}))).stdoutBytes,
              QByteArray("next\n"));
}

TEST_F(CommandHelperProgramTest, RefusesWhatItMustNotRun)
{
    TempDir outside;
    // The argument is a relative name, so the file would appear in whichever directory the command
    // ran in. Only the working directory is moved; the vault root stays as it was.
    CommandInvocation elsewhere = invocation(QStringLiteral("touch"), {QStringLiteral("made")});
    elsewhere.workingDirectory = outside.path();
    const auto refused = failureOf(elsewhere);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->code(), CommandExecutorErrorCode::infrastructureFailed);
    EXPECT_TRUE(refused->detail().startsWith(QStringLiteral("helper rejected working directory ")));
    EXPECT_FALSE(QFileInfo::exists(outside.filePath(QStringLiteral("made"))));

    // A link inside the vault that leads out is judged by its real path.
    m_vault.makeLink(QStringLiteral("out"), outside.path());
    // As text this path lies inside the vault, so comparing prefixes would let it through; only
    // resolving the link shows that it leads to the outside folder.
    CommandInvocation linked = elsewhere;
    linked.workingDirectory = m_vaultPath + QStringLiteral("/out");
    EXPECT_EQ(failureOf(linked)->code(), CommandExecutorErrorCode::infrastructureFailed);
    EXPECT_FALSE(QFileInfo::exists(outside.filePath(QStringLiteral("made"))));

    // A missing program and an empty name get the same kind of error, each carrying the name
    // exactly as it was given.
    EXPECT_EQ(failureOf(invocation(QStringLiteral("/no/such/tool"), {})),
              CommandExecutorError::executableUnavailable(QStringLiteral("/no/such/tool")));
    EXPECT_EQ(failureOf(invocation(QString(), {})), CommandExecutorError::executableUnavailable(QString()));
}

TEST_F(CommandHelperProgramTest, AnotherWireVersionIsRefusedWithTheMismatch)
{
    // Starts from a request the executor would really send and changes the version alone, so
    // nothing else can be the cause of the refusal.
    HelperCommandRequest request = HelperCommandExecutor::makeRequest(invocation(QStringLiteral("echo"), {}));
    request.wireVersion = 2;
    // Sends the bytes over the socket directly, since the executor would write its own version.
    const QByteArray answer = runTask(HelperConnectionClient::exchange(m_socket, encodeJson(request), 10s));
    // The exact bytes are compared because they are the format both programs must agree on;
    // renaming a field breaks this check.
    EXPECT_EQ(answer, QByteArray(R"({"failure":{"_0":{"wireVersionMismatch":{"received":2,"expected":1}}}})"));
    try {
        // Decodes the helper's real answer the way the app does; the line after it is reached only
        // if no exception is thrown.
        HelperCommandExecutor::resultOf(decodeJson<HelperCommandResponse>(answer), 10s);
        FAIL();
    } catch (const CommandExecutorError &error) {
        EXPECT_EQ(error.message(),
                  QStringLiteral("unavailable(reason: \"wire version mismatch (received 2, expected 1)\")"));
    }

    // Garbage gets an answer too, never a hang.
    const QByteArray garbage = runTask(HelperConnectionClient::exchange(m_socket, "{not json", 10s));
    EXPECT_TRUE(
        garbage.startsWith(R"({"failure":{"_0":{"infrastructureFailed":{"description":"request decode failed: )"));
}

TEST_F(CommandHelperProgramTest, WithoutARunningHelperTheExecutorReportsUnavailable)
{
    // Waiting for the exit matters: a helper still shutting down could yet accept the connection.
    m_helper.terminate();
    ASSERT_TRUE(m_helper.waitForFinished(5000));
    const auto failure = failureOf(invocation(QStringLiteral("echo"), {}));
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->code(), CommandExecutorErrorCode::unavailable);
}

// A helper started at launch may open its socket a moment after the first
// command is sent: the executor waits for it rather than failing that run.
TEST_F(CommandHelperProgramTest, AHelperThatIsStillStartingGetsTheCommand)
{
    m_helper.terminate();
    ASSERT_TRUE(m_helper.waitForFinished(5000));
    // The timer fires only while runTask below keeps the event loop turning, so the command is
    // sent while no helper is there. Nothing waits for "listening" this time; that is left to the
    // executor.
    QTimer::singleShot(600ms, [this] { m_helper.start(QStringLiteral(CORVANE_COMMAND_HELPER_PATH), {}); });
    const CommandResult echo = runTask(m_executor.execute(invocation(QStringLiteral("echo"), {QStringLiteral("late")})),
                                       30s);
    EXPECT_EQ(echo.stdoutBytes, QByteArray("late\n"));
}

TEST_F(CommandHelperProgramTest, AWholeRunFromStoredCommandsToTheVault)
{
    TempDir data;
    // The store works on this container's main context, so the container has to outlive it.
    ModelContainer container(ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
                             ModelConfiguration::file(data.filePath(QStringLiteral("store.sqlite"))));
    StoredLocalAICommandConfigStore store(container.mainContext());
    // This is the real credential store, outside the temporary folders. The random suffix keeps
    // parallel runs and existing entries apart.
    RealKeychainCredentialStore credentials(QStringLiteral("com.norrik.Corvane.BYOK.test.")
                                            + QUuid::createUuid().toString(QUuid::WithoutBraces));
    LocalAIIngestKeychain keychain(credentials);
    runTask(keychain.write(QStringLiteral("s3cret value"), QStringLiteral("api")), 20s);

    // Fills the fields that the four commands share; the limit of 20 s is lowered afterwards for
    // the one that is meant to time out.
    auto make = [](const QString &name, const QString &program, QStringList arguments, OutputBehavior output) {
        LocalAICommand c;
        c.id = QUuid::createUuid();
        c.name = name;
        c.executablePath = program;
        c.argumentsTemplate = std::move(arguments);
        c.outputBehavior = std::move(output);
        c.enabled = true;
        c.timeoutSeconds = 20;
        return c;
    };
    // The title goes to the shell as a positional parameter, never as text
    // of its script.
    LocalAICommand echoTitle = make(QStringLiteral("echo"), QStringLiteral("/bin/sh"),
                                    {QStringLiteral("-c"), QStringLiteral("printf 'title=%s' \"$1\""),
                                     QStringLiteral("sh"), QStringLiteral("{{title}}")},
                                    AppendToLog{QStringLiteral("ai-log.md")});
    // printenv prints the variable followed by a newline, so the page written to the vault shows
    // whether the secret reached the command.
    LocalAICommand secret = make(QStringLiteral("secret"), QStringLiteral("printenv"), {QStringLiteral("SECRET")},
                                 WriteToWikiPage{QStringLiteral("wiki/{{title}}.md")});
    // The command stores only the name "api"; the value written to the keychain above is looked up
    // when it runs.
    secret.environmentVariables = {{QStringLiteral("SECRET"), KeychainReference{QStringLiteral("api")}}};
    LocalAICommand exitThree = make(QStringLiteral("three"), QStringLiteral("/bin/sh"),
                                    {QStringLiteral("-c"), QStringLiteral("exit 3")}, DiscardStdout{});
    LocalAICommand slow = make(QStringLiteral("slow"), QStringLiteral("sleep"), {QStringLiteral("30")},
                               DiscardStdout{});
    // The command sleeps for 30 s, so a limit of 1 s is sure to end it.
    slow.timeoutSeconds = 1;
    // The results are checked below by position, so the commands must be stored in this order.
    for (const auto &c : {echoTitle, secret, exitThree, slow})
        runTask(store.upsert(c));

    const QString note = m_vault.writeFile(QStringLiteral("raw/note.md"), "---\ntitle: x\n---\nbody\n");
    LocalAIIngestRunHistoryStore history;
    LocalAIIngestRunner runner(store, keychain, &m_executor, &history, 120s);
    // The title holds path separators, a parent folder and a shell substitution. Evaluated by a
    // shell, it would create a file named "pwned".
    const QString title = QStringLiteral("A/../B $(touch pwned)");
    const LocalAIIngestRunner::ExportedTranscript transcript{QUuid::createUuid(), title,
                                                             QDateTime::currentDateTimeUtc()};
    const auto first = runTask(runner.run(transcript, note, m_vaultPath), 60s);
    // The same note runs twice to show what happens to output that already exists: the log grows,
    // and the page gets a second file.
    const auto second = runTask(runner.run(transcript, note, m_vaultPath), 60s);
    ASSERT_TRUE(first && second);

    const QByteArray log = m_vault.readFile(QStringLiteral("ai-log.md"));
    // Matches an entry from the end of its timestamp onwards, as the time itself is not known.
    // printf writes no newline after the title, so the final one is added by the log.
    const QByteArray entryBody = "] [echo]\ntitle=" + title.toUtf8() + "\n";
    EXPECT_EQ(log.count(entryBody), 2) << log.constData();
    EXPECT_TRUE(log.startsWith("[20"));
    EXPECT_FALSE(QFileInfo::exists(m_vault.filePath(QStringLiteral("pwned"))));

    // Each slash in the title becomes a dash, so "A/../B" turns into "A-..-B" and stays a single
    // file name inside wiki.
    const QString pageBase = QStringLiteral("wiki/A-..-B $(touch pwned)");
    EXPECT_EQ(m_vault.readFile(pageBase + QStringLiteral(".md")), QByteArray("s3cret value\n"));
    // The second run finds the page taken and writes beside it with "-1", leaving the first page
    // untouched.
    EXPECT_EQ(m_vault.readFile(pageBase + QStringLiteral("-1.md")), QByteArray("s3cret value\n"));

    ASSERT_EQ(first->commands.size(), 4u);
    EXPECT_EQ(first->commands[0].outcome, LocalAIIngestOutcome::succeeded);
    EXPECT_EQ(first->commands[1].outcome, LocalAIIngestOutcome::succeeded);
    // An exit code of 3 is recorded but still counts as success, in line with the executor
    // treating any exit as a result.
    EXPECT_EQ(first->commands[2].exitCode, 3);
    EXPECT_EQ(first->commands[2].outcome, LocalAIIngestOutcome::succeeded);
    EXPECT_EQ(first->commands[3].outcome, LocalAIIngestOutcome::failed);
    EXPECT_EQ(first->commands[3].error, QStringLiteral("timedOut(after: 1.0 seconds)"));
    // The process was ended by the time limit, so there is no exit code of its own to record.
    EXPECT_EQ(first->commands[3].exitCode, std::nullopt);
    EXPECT_EQ((std::array{first->succeeded, first->failed, first->skipped}), (std::array<qint64, 3>{3, 1, 0}));
    // The history returns the newest run first, and each entry equals the value that the runner
    // returned.
    EXPECT_EQ(history.latestNow(10, m_vaultPath), (std::vector{*second, *first}));

    // The entry lives in the real credential store, so removing the temporary folders would not
    // clear it.
    runTask(credentials.remove(LocalAIIngestKeychain::keychainAccount(QStringLiteral("api"))), 20s);
}
