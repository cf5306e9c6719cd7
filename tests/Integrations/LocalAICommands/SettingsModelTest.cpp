// The command editor's draft, the built-in presets and the settings model
// that saves drafts with their secrets.

#include "Integrations/LocalAICommands/LocalAICommandArgumentResolver.h"
#include "Integrations/LocalAICommands/LocalAICommandDraft.h"
#include "Integrations/LocalAICommands/LocalAICommandPreset.h"
#include "Integrations/LocalAICommands/LocalAICommandSaver.h"
#include "Integrations/LocalAICommands/LocalAIIngestKeychain.h"
#include "Corvane/Screens/Integrations/LocalAIIngestSettingsViewModel.h"
#include "Platform/Localization/Translations.h"
#include "JournalDoubles.h"

#include "support/Gate.h"
#include "support/RunTask.h"
#include "support/ViewModelTesting.h"
#include "support/TempDir.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

// One text from the arguments field and the list it has to become; the label is used as the test's
// name.
struct ArgumentsCase
{
    const char *label;
    QString text;
    QStringList expected;
};

class ArgumentsTextTest : public ::testing::TestWithParam<ArgumentsCase>
{
};

TEST_P(ArgumentsTextTest, SplitsLinesAndTrimsOnlyHorizontalSpace)
{
    EXPECT_EQ(LocalAICommandDraft::argumentsFromText(GetParam().text), GetParam().expected);
}

// Each line is one argument. Line breaks are LF, CRLF, a lone CR and the Unicode line separator,
// and blank lines give no argument. Trimming also takes tabs and the no-break space, but space
// inside a line stays, and quotes have no meaning: "\"a b\" 'c'" is a single argument, quotes
// included.
INSTANTIATE_TEST_SUITE_P(
    Lines, ArgumentsTextTest,
    ::testing::Values(
        ArgumentsCase{"padded_blank_crlf",
                      QStringLiteral("  --print  \n\n word\r\n"),
                      {QStringLiteral("--print"), QStringLiteral("word")}},
        ArgumentsCase{"inner_space_kept", QStringLiteral("two words"), {QStringLiteral("two words")}},
        ArgumentsCase{"only_spaces_and_tabs", QStringLiteral(" \t \n\u00a0"), {}},
        ArgumentsCase{"empty", QString(), {}},
        ArgumentsCase{"line_separator", QStringLiteral("a\u2028b"), {QStringLiteral("a"), QStringLiteral("b")}},
        ArgumentsCase{"lone_cr", QStringLiteral("a\rb"), {QStringLiteral("a"), QStringLiteral("b")}},
        ArgumentsCase{"quotes_are_plain", QStringLiteral("\"a b\" 'c'"), {QStringLiteral("\"a b\" 'c'")}}),
    [](const auto &info) { return std::string(info.param.label); });

// Nearly every field is set to a value of its own, so a field lost on the way through the draft
// shows up in a comparison of whole commands.
LocalAICommand storedCommand()
{
    LocalAICommand command;
    command.id = QUuid::createUuid();
    command.name = QStringLiteral("Wiki");
    command.executablePath = QStringLiteral("/usr/bin/tool");
    command.argumentsTemplate = {QStringLiteral("--in"), QStringLiteral("{{notePath}}")};
    command.outputBehavior = WriteToWikiPage{QStringLiteral("pages/{{title}}.md")};
    command.stdinPayload = StdinPayload::rawNote;
    command.workingDirectory = CustomDirectory{QStringLiteral("/srv/work")};
    command.timeoutSeconds = 120;
    command.enabled = false;
    // One variable of each kind: the plain one holds its value, the secret one just the name of
    // its keychain account.
    command.environmentVariables = {{QStringLiteral("MODE"), LiteralValue{QStringLiteral("fast")}},
                                    {QStringLiteral("TOKEN"), KeychainReference{QStringLiteral("x.TOKEN")}}};
    return command;
}

TEST(CommandDraftTest, EditingAStoredCommandRoundTrips)
{
    const LocalAICommand command = storedCommand();
    LocalAICommandDraft draft(command);

    EXPECT_EQ(draft.outputBehaviorKind(), OutputBehaviorKind::writeToWikiPage);
    EXPECT_EQ(draft.writeToWikiFilenameTemplate(), QStringLiteral("pages/{{title}}.md"));
    EXPECT_EQ(draft.appendToLogFilename(), QStringLiteral("log.md")); // the other kind keeps its default
    EXPECT_EQ(draft.workingDirectoryKind(), WorkingDirectoryKind::custom);
    ASSERT_EQ(draft.environmentVariables().size(), 2);
    const EnvVarDraftRow plain = draft.environmentVariables()[0];
    const EnvVarDraftRow secret = draft.environmentVariables()[1];
    EXPECT_EQ(plain.value, QStringLiteral("fast"));
    EXPECT_FALSE(plain.isSecret);
    EXPECT_TRUE(secret.isSecret);
    EXPECT_TRUE(secret.hasStoredSecret);
    EXPECT_TRUE(secret.value.isEmpty()); // a secret is never read back

    // The variables are passed in because the draft does not hold the text of a stored secret. The
    // comparison also covers fields not checked above, such as the timeout, the stdin payload and
    // the enabled flag.
    EXPECT_EQ(draft.makeCommand(command.environmentVariables), command);
}

TEST(CommandDraftTest, OnlyTheChosenOutputFileIsStoredAndEmptyMeansTheDefault)
{
    LocalAICommandDraft draft(QUuid::createUuid());
    // An empty name falls back to the default "log.md" when the command is made.
    draft.setAppendToLogFilename(QString());
    draft.setWriteToWikiFilenameTemplate(QStringLiteral("custom.md"));
    // A new draft discards its output, so the page template typed above is not part of the
    // command.
    EXPECT_EQ(draft.makeCommand({}).outputBehavior, OutputBehavior(DiscardStdout{}));

    draft.setOutputBehaviorKind(OutputBehaviorKind::appendToLog);
    EXPECT_EQ(draft.makeCommand({}).outputBehavior, OutputBehavior(AppendToLog{QStringLiteral("log.md")}));
    draft.setAppendToLogFilename(QStringLiteral("   "));
    // Spaces are not empty: they do not bring the default back but go into the command as typed.
    EXPECT_EQ(draft.makeCommand({}).outputBehavior, OutputBehavior(AppendToLog{QStringLiteral("   ")}));

    draft.setWorkingDirectoryKind(WorkingDirectoryKind::custom);
    // A custom folder has no default to fall back on, so an empty path stays empty.
    EXPECT_EQ(draft.makeCommand({}).workingDirectory, WorkingDirectory(CustomDirectory{QString()}));
}

TEST(CommandDraftTest, RowsAreAddedAndRemovedById)
{
    LocalAICommandDraft draft(QUuid::createUuid());
    draft.addEnvironmentVariable();
    draft.addEnvironmentVariable();
    const QUuid first = draft.environmentVariables()[0].id;
    // Two new rows are both blank, so the id is all that tells them apart.
    ASSERT_NE(first, draft.environmentVariables()[1].id);

    // An id that no row has removes nothing.
    draft.removeEnvironmentVariable(QUuid::createUuid());
    EXPECT_EQ(draft.environmentVariables().size(), 2);
    draft.removeEnvironmentVariable(first);
    ASSERT_EQ(draft.environmentVariables().size(), 1);
    EXPECT_NE(draft.environmentVariables()[0].id, first);
}

TEST(CommandDraftTest, APresetSetsOnlyNamePathAndArguments)
{
    LocalAICommandDraft draft(QUuid::createUuid());
    // These settings are made before the preset is applied, so the checks below can show that it
    // leaves them alone.
    draft.setOutputBehaviorKind(OutputBehaviorKind::writeToWikiPage);
    draft.setTimeoutSeconds(120);
    draft.addEnvironmentVariable();
    draft.addEnvironmentVariable();
    // The lookup returns an empty string, which stands for a tool that is not installed.
    const auto ollama = LocalAICommandPreset::find(QStringLiteral("ollama"), [](const QString &) { return QString(); });
    ASSERT_TRUE(ollama);

    draft.applyPreset(*ollama);

    EXPECT_EQ(draft.name(), QStringLiteral("Ollama \u2014 local summary"));
    EXPECT_EQ(draft.executablePath(), QStringLiteral("ollama")); // not installed: the bare name
    EXPECT_EQ(draft.argumentsText(), QStringLiteral("run\nllama3.2\nSummarize the note at {{notePath}} in 3 bullets."));
    EXPECT_EQ(draft.outputBehaviorKind(), OutputBehaviorKind::writeToWikiPage);
    EXPECT_EQ(draft.timeoutSeconds(), 120);
    EXPECT_EQ(draft.environmentVariables().size(), 2);
    // The bare name leads to no file, so the editor reports a missing program even though the
    // preset was applied.
    EXPECT_EQ(draft.executableValidationKey(), QStringLiteral("localAIIngest.editor.validation.executableMissing"));
}

TEST(CommandPresetTest, PresetToolsAreFoundThroughPath)
{
    // Only codex is found, so one call shows both results: the path from the lookup for codex and
    // the bare name for claude.
    const auto presets = LocalAICommandPreset::builtIn([](const QString &name) {
        return name == QLatin1String("codex") ? QStringLiteral("/opt/t/codex") : QString();
    });
    ASSERT_EQ(presets.size(), 4u);
    QStringList ids;
    for (const auto &preset : presets)
        ids << preset.id;
    // The order is part of the check, and the indexes used below depend on it.
    EXPECT_EQ(ids,
              (QStringList{QStringLiteral("claude"), QStringLiteral("codex"), QStringLiteral("ollama"),
                           QStringLiteral("customShell")}));
    EXPECT_EQ(presets[1].executablePath, QStringLiteral("/opt/t/codex"));
    EXPECT_EQ(presets[0].executablePath, QStringLiteral("claude"));
    // The shell gets its full path although the lookup found nothing for it.
    EXPECT_EQ(presets[3].executablePath, QStringLiteral("/bin/sh"));
}

// The shell preset gets the values as positional parameters: a note path
// holding command substitution and quotes is written as text, never run.
TEST(CommandPresetTest, ShellPresetNeverRunsValuesAsShellCode)
{
    TempDir vault;
    const QString marker = vault.filePath(QStringLiteral("pwned"));
    // Tries three ways to get a command run: closing the quote and adding one after a semicolon,
    // $(...), and backticks. Each would create the marker file if the shell read the path as code.
    const QString hostilePath = QStringLiteral("/notes/a\"; touch %1; \"$(touch %1)`touch %1`.md").arg(marker);
    const auto shell = LocalAICommandPreset::find(QStringLiteral("customShell"));
    ASSERT_TRUE(shell);
    // Uses the same resolver that fills in argument templates, so the test covers preset and
    // substitution together.
    const QStringList arguments = LocalAICommandArgumentResolver::resolveAll(
        shell->argumentsTemplate,
        {{LocalAICommandToken::notePath, hostilePath}, {LocalAICommandToken::vaultRoot, vault.path()}});

    QProcess process;
    // The arguments are passed as a list, so the one shell that reads them is the preset's own.
    process.start(shell->executablePath, arguments);
    ASSERT_TRUE(process.waitForFinished(10000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();

    EXPECT_FALSE(QFile::exists(marker));
    QFile log(vault.filePath(QStringLiteral("log.md")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // The missing marker alone would prove little if the script had not run. The log line shows
    // that it did, and that the path arrived unchanged, quotes and all.
    EXPECT_EQ(QString::fromUtf8(log.readAll()), QStringLiteral("Note: ") + hostilePath + QLatin1Char('\n'));
}

TEST(CommandDraftTest, ValidationFollowsTheNameAndTheFileSystem)
{
    TempDir dir;
    const QString plainFile = dir.filePath(QStringLiteral("notes.txt"));
    QFile file(plainFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    LocalAICommandDraft draft(QUuid::createUuid());
    draft.setName(QStringLiteral("   "));
    EXPECT_FALSE(draft.isNameValid());
    draft.setName(QStringLiteral(" x "));
    // The name stays valid from here on, so in the cases below canSave depends on the path alone.
    EXPECT_TRUE(draft.isNameValid());

    // A blank path gives no message but cannot be saved either. The folder is refused although
    // folders carry the execute permission, so the check has to ask for a file as well. The padded
    // "/bin/sh" passes, which shows that the path is trimmed first.
    const struct
    {
        QString path;
        QString key;
        bool canSave;
    } cases[] = {
        {QStringLiteral("  "), QString(), false},
        {dir.filePath(QStringLiteral("missing")), QStringLiteral("localAIIngest.editor.validation.executableMissing"),
         false},
        {plainFile, QStringLiteral("localAIIngest.editor.validation.notExecutable"), false},
        {dir.path(), QStringLiteral("localAIIngest.editor.validation.notExecutable"), false},
        {QStringLiteral(" /bin/sh "), QStringLiteral("localAIIngest.editor.validation.executableOk"), true},
    };
    for (const auto &c : cases) {
        draft.setExecutablePath(c.path);
        EXPECT_EQ(draft.executableValidationKey(), c.key) << c.path.toStdString();
        EXPECT_EQ(draft.canSave(), c.canSave) << c.path.toStdString();
    }
}

// Runs the real settings model and keychain wrapper on the journal doubles. Saving, removing,
// reordering and loading are only started by the call, so each test waits with settle before it
// looks at the result.
class SettingsModelTest : public ::testing::Test
{
protected:
    // The errors are user text from the application's text table.
    static void SetUpTestSuite()
    {
        // Installed once for the whole process, also when gtest repeats the suite. It needs the
        // application object to exist by then.
        static const bool installed = installTranslations(*QCoreApplication::instance());
        ASSERT_TRUE(installed);
    }

    // Gives a draft that can be saved, with a valid name and a program that exists. Each call
    // makes a new id unless one is passed, so two drafts are two commands.
    std::unique_ptr<LocalAICommandDraft> draftWith(QList<EnvVarDraftRow> rows, QUuid id = QUuid::createUuid())
    {
        auto draft = std::make_unique<LocalAICommandDraft>(id);
        draft->setName(QStringLiteral("Tool"));
        draft->setExecutablePath(QStringLiteral("/bin/true"));
        for (auto &row : rows) {
            draft->addEnvironmentVariable();
            // The draft gives each row its own id when it adds it. The row from the test has to
            // take over that id, so that the update reaches the row just added.
            row.id = draft->environmentVariables().last().id;
            draft->updateEnvironmentVariable(row);
        }
        return draft;
    }

    // Looks into the fake's storage directly, so it adds nothing to the journal and does not
    // depend on the model. The key is built with the saver's and the wrapper's own functions;
    // nullopt means that no such secret is stored.
    std::optional<QString> secret(const QUuid &id, const QString &name) const
    {
        const auto key = LocalAIIngestKeychain::keychainAccount(LocalAICommandSaver::secretAccount(id, name));
        const auto it = m_keychain.storage().find(key);
        return it == m_keychain.storage().end() ? std::nullopt : std::optional(it->second);
    }

    // The order of these members matters: each one is built from those above it, and the doubles
    // keep a reference to the journal. They are destroyed in reverse, so the journal goes last.
    QStringList m_journal;
    JournalKeychain m_keychain{m_journal};
    JournalStore m_store{m_journal};
    LocalAIIngestKeychain m_wrapper{m_keychain};
    LocalAIIngestSettingsViewModel m_model{m_store, m_wrapper};
};

TEST_F(SettingsModelTest, SavingANewCommandStoresPlainValuesInlineAndSecretsInTheKeychain)
{
    // The spaces around TOKEN are there to be trimmed: the account name and the lookup below use
    // the bare name.
    const auto draft = draftWith({{QStringLiteral("MODE"), QStringLiteral("fast")},
                                  {QStringLiteral(" TOKEN "), QStringLiteral("s3cret"), true}});
    m_model.save(draft.get());
    ASSERT_TRUE(settle(m_model));

    EXPECT_FALSE(m_model.lastErrorKey());
    ASSERT_EQ(m_model.commands().size(), 1u);
    const LocalAICommand &saved = m_model.commands().front();
    EXPECT_EQ(saved.id, draft->id());
    ASSERT_EQ(saved.environmentVariables.size(), 2u);
    EXPECT_EQ(saved.environmentVariables[0].value, EnvVarValue(LiteralValue{QStringLiteral("fast")}));
    // The command holds the account name, so the secret's text does not reach the command store.
    EXPECT_EQ(saved.environmentVariables[1].value,
              EnvVarValue(KeychainReference{LocalAICommandSaver::secretAccount(draft->id(), QStringLiteral("TOKEN"))}));
    EXPECT_EQ(secret(draft->id(), QStringLiteral("TOKEN")), QStringLiteral("s3cret"));

    // Saving again without retyping reuses the stored secret and writes nothing.
    m_journal.clear();
    // The reopened draft has an empty value for the secret and a mark that one is stored. Saving
    // it must read this as "keep it", not as "make it empty".
    std::unique_ptr<LocalAICommandDraft> edit(m_model.makeDraft(draft->id(), nullptr));
    m_model.save(edit.get());
    ASSERT_TRUE(settle(m_model));
    // A single upsert and no keychain write: the reference was reused.
    EXPECT_EQ(m_journal, QStringList{QStringLiteral("upsert")});
    EXPECT_EQ(m_model.commands().front(), saved);
}

TEST_F(SettingsModelTest, FailedSavesChangeNothingAndSayWhy)
{
    const auto first = draftWith({{QStringLiteral("A"), QStringLiteral("1")}});
    m_model.save(first.get());
    ASSERT_TRUE(settle(m_model));
    // The list as it stands after one good save; both failures below have to leave it like this.
    const auto before = m_model.commands();

    // "X" and "X " are the same name once trimmed, so the save is refused although the texts
    // differ.
    const auto duplicate = draftWith(
        {{QStringLiteral("X"), QStringLiteral("1")}, {QStringLiteral("X "), QStringLiteral("2")}});
    m_model.save(duplicate.get());
    ASSERT_TRUE(settle(m_model));
    EXPECT_EQ(m_model.lastErrorKey(), QStringLiteral("localAIIngest.error.duplicateVariableName"));

    // Now the names are fine and the store itself fails, which has to give a different message
    // from the one above.
    m_store.failUpserts = true;
    const auto failing = draftWith({{QStringLiteral("TOKEN"), QStringLiteral("s"), true}});
    m_model.save(failing.get());
    ASSERT_TRUE(settle(m_model));
    EXPECT_EQ(m_model.lastErrorKey(), QStringLiteral("localAIIngest.error.saveFailed"));
    // A secret left behind would belong to no command, and nothing in the list would lead to it.
    EXPECT_FALSE(secret(failing->id(), QStringLiteral("TOKEN"))); // the new secret was taken back
    EXPECT_EQ(m_model.commands(), before);
}

TEST_F(SettingsModelTest, DeleteRemovesSecretsOnlyAfterTheCommandIsGone)
{
    const auto draft = draftWith({{QStringLiteral("TOKEN"), QStringLiteral("s"), true}});
    m_model.save(draft.get());
    ASSERT_TRUE(settle(m_model));

    // The switch covers removal as well, so the store refuses to delete the command.
    m_store.failUpserts = true;
    m_model.remove(draft->id());
    ASSERT_TRUE(settle(m_model));
    EXPECT_EQ(m_model.lastErrorKey(), QStringLiteral("localAIIngest.error.deleteFailed"));
    // The command is still in the list and refers to this secret, so taking the secret away first
    // would have left a command that cannot work.
    EXPECT_EQ(secret(draft->id(), QStringLiteral("TOKEN")), QStringLiteral("s"));
    EXPECT_EQ(m_model.commands().size(), 1u);

    m_store.failUpserts = false;
    m_model.remove(draft->id());
    ASSERT_TRUE(settle(m_model));
    // The successful delete also clears the error of the failed one.
    EXPECT_FALSE(m_model.lastErrorKey());
    EXPECT_TRUE(m_model.commands().empty());
    EXPECT_FALSE(secret(draft->id(), QStringLiteral("TOKEN")));
}

TEST_F(SettingsModelTest, ReorderAndLoadFailuresKeepOrEmptyTheList)
{
    const auto a = draftWith({});
    const auto b = draftWith({});
    m_model.save(a.get());
    // Waiting between the two saves fixes their order, so the list starts as a, b.
    ASSERT_TRUE(settle(m_model));
    m_model.save(b.get());
    ASSERT_TRUE(settle(m_model));

    m_store.failUpserts = true;
    m_model.reorder({b->id(), a->id()});
    ASSERT_TRUE(settle(m_model));
    EXPECT_EQ(m_model.lastErrorKey(), QStringLiteral("localAIIngest.error.reorderFailed"));
    EXPECT_EQ(m_model.errorMessage(), QStringLiteral("The new order could not be saved.")) << "user text, not an id";
    // A failed reorder goes back to, or stays with, the stored order: a is still first.
    EXPECT_EQ(m_model.commands().front().id, a->id());

    m_store.failUpserts = false;
    m_model.reorder({b->id(), a->id()});
    ASSERT_TRUE(settle(m_model));
    EXPECT_FALSE(m_model.lastErrorKey());
    EXPECT_EQ(m_model.commands().front().id, b->id());

    // Reading fails from here on, while the commands stay in the store.
    m_store.failLists = true;
    m_model.load();
    ASSERT_TRUE(settle(m_model));
    EXPECT_EQ(m_model.lastErrorKey(), QStringLiteral("localAIIngest.error.loadFailed"));
    // A failed load shows an empty list, unlike a failed reorder, which keeps the old one.
    EXPECT_TRUE(m_model.commands().empty());
    m_store.failLists = false;
    m_model.load();
    ASSERT_TRUE(settle(m_model));
    EXPECT_FALSE(m_model.lastErrorKey());
    // Both commands return with the next good load, which also clears the error.
    EXPECT_EQ(m_model.commands().size(), 2u);
}

// A store whose writes wait for the test, and that counts the listings.
class GatedStore final : public LocalAICommandConfigStore
{
public:
    QCoro::Task<std::vector<LocalAICommand>> list() override
    {
        // Counted when the call is made, so even a listing that nobody waits for would show up.
        ++lists;
        return m_inner.list();
    }
    QCoro::Task<void> upsert(LocalAICommand command) override
    {
        // The write stops here until the test opens the gate. The command was taken by value, so
        // it lives in the coroutine and does not depend on the caller while it waits.
        co_await gate.wait();
        co_await m_inner.upsert(std::move(command));
    }
    QCoro::Task<void> remove(QUuid id) override
    {
        co_await gate.wait();
        co_await m_inner.remove(id);
    }
    QCoro::Task<void> reorder(QList<QUuid> ids) override
    {
        co_await gate.wait();
        co_await m_inner.reorder(std::move(ids));
    }

    // Shared by all three writes and open to the test, which decides when they go on.
    Gate gate;
    int lists = 0;

private:
    FakeLocalAICommandConfigStore m_inner;
};

// Closing the screen destroys the model while its write is still waiting. The write must be
// allowed to finish, but the steps that would follow it, such as loading the list again, must not
// run on a model that is gone.
TEST(SettingsModelLifetime, ClosingTheScreenDuringAWriteStartsNothingAfterIt)
{
    struct Case
    {
        const char *name;
        std::function<void(LocalAIIngestSettingsViewModel &, const LocalAICommandDraft &)> start;
    };
    // Each case starts one kind of write. The draft was not stored before, which does not matter
    // here: the write stops at the gate before it reaches the inner store.
    const std::vector<Case> cases{
        {"save", [](auto &model, const auto &draft) { model.save(&draft); }},
        {"delete", [](auto &model, const auto &draft) { model.remove(draft.id()); }},
        {"reorder", [](auto &model, const auto &draft) { model.reorder({draft.id()}); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The doubles are made anew for each case, so the counters start at zero, and they are
        // declared outside the model's lifetime because the waiting write still uses the store.
        QStringList journal;
        JournalKeychain keychain{journal};
        LocalAIIngestKeychain wrapper{keychain};
        GatedStore store;
        LocalAICommandDraft draft(QUuid::createUuid());
        draft.setName(QStringLiteral("Tool"));
        draft.setExecutablePath(QStringLiteral("/bin/true"));
        // Takes the model, the call that starts the write, and the step that lets it go on. The
        // gate stays closed until that last step, so the write cannot finish early.
        destroyDuringWork<LocalAIIngestSettingsViewModel>(
            std::make_unique<LocalAIIngestSettingsViewModel>(store, wrapper),
            [&](LocalAIIngestSettingsViewModel &model) { c.start(model, draft); }, [&] { store.gate.open(); });
        EXPECT_EQ(store.gate.waiting(), 0) << "the write itself finished";
        EXPECT_EQ(store.lists, 0) << "no reload after the screen closed";
    }
}

} // namespace
