// Saving commands with secret variables: the order of keychain writes, the
// store and keychain deletions, renames, duplicates and failures.

#include "JournalDoubles.h"
#include "Integrations/LocalAICommands/LocalAICommandSaveError.h"
#include "Integrations/LocalAICommands/LocalAICommandSaver.h"
#include "Integrations/LocalAICommands/LocalAIIngestKeychain.h"

#include "support/RunTask.h"

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

// The literal is lower case while kPrefix spells the same digits in upper case. QUuid prints
// itself in lower case, so the tests pin the upper-case form in the keychain key. Changing that
// case would orphan secrets stored under the old spelling.
const QUuid kID(QStringLiteral("0a1b2c3d-4e5f-4071-8293-a4b5c6d7e8f9"));
const QString kPrefix = QStringLiteral("local-ai-ingest.0A1B2C3D-4E5F-4071-8293-A4B5C6D7E8F9.");

class CommandSaverTest : public ::testing::Test
{
protected:
    // Stands in for the editor's save: rows are the edited variables, previous the variables the
    // command had before. The command goes in without variables, so whatever comes back in
    // environmentVariables was built from the rows.
    LocalAICommand save(QList<EnvVarDraftRow> rows, std::vector<EnvVarSpec> previous = {})
    {
        LocalAICommand command;
        command.id = kID;
        command.name = QStringLiteral("c");
        return runTask(m_saver.save(command, std::move(rows), std::move(previous)));
    }

    // Gives the code of a save that failed and nullopt for one that went through. Exceptions of
    // another type are not caught here and fail the test.
    std::optional<LocalAICommandSaveErrorCode> failureOf(QList<EnvVarDraftRow> rows, std::vector<EnvVarSpec> previous)
    {
        try {
            save(std::move(rows), std::move(previous));
        } catch (const LocalAICommandSaveError &error) {
            return error.code();
        }
        return std::nullopt;
    }

    // Looks into the double's storage by the full key, so the tests check where a secret lies
    // without relying on the wrapper's own lookup. A nullopt means no entry, which differs from an
    // entry holding an empty string.
    std::optional<QString> secret(const QString &name) const
    {
        const auto it = m_keychain.storage().find(CredentialKey(kPrefix + name));
        return it == m_keychain.storage().end() ? std::nullopt : std::optional(it->second);
    }

    // Declared first because members are built in this order: both doubles take the journal, the
    // wrapper takes the keychain, and the saver takes the store and the wrapper. Sharing one
    // journal is what makes the order between keychain calls and store calls visible.
    QStringList m_journal;
    JournalKeychain m_keychain{m_journal};
    JournalStore m_store{m_journal};
    LocalAIIngestKeychain m_wrapper{m_keychain};
    LocalAICommandSaver m_saver{m_store, m_wrapper};
};

// Builds the reference through the saver's own secretAccount, so it follows any change in account
// naming. The literal kPrefix in the journal checks is what holds the final key fixed.
EnvVarSpec secretRef(const QString &name)
{
    return {name, KeychainReference{LocalAICommandSaver::secretAccount(kID, name)}};
}

} // namespace

TEST_F(CommandSaverTest, NewSecretsAreWrittenBeforeTheCommandIsStored)
{
    // Three rules meet in these rows. Names are trimmed, so " TOKEN " becomes TOKEN; values are
    // not, so " v " keeps its spaces; a row with a blank name is dropped although it is marked
    // secret and has a value.
    const LocalAICommand saved = save({{QStringLiteral("PLAIN"), QStringLiteral(" v "), false, false},
                                       {QStringLiteral(" TOKEN "), QStringLiteral("s3cret"), true, false},
                                       {QStringLiteral("  "), QStringLiteral("dropped"), true, false}});
    EXPECT_EQ(saved.environmentVariables,
              (std::vector<EnvVarSpec>{{QStringLiteral("PLAIN"), LiteralValue{QStringLiteral(" v ")}},
                                       secretRef(QStringLiteral("TOKEN"))}));
    // One write, then the upsert. In the opposite order a failing keychain would leave a stored
    // command that refers to a secret which does not exist. The missing second write shows that
    // the blank row did not reach the keychain.
    EXPECT_EQ(m_journal, (QStringList{QStringLiteral("write ") + kPrefix + QStringLiteral("TOKEN"), "upsert"}));
    EXPECT_EQ(secret(QStringLiteral("TOKEN")), QStringLiteral("s3cret"));
}

TEST_F(CommandSaverTest, OldSecretsAreDeletedOnlyAfterTheStore)
{
    // The three secrets are seeded through the wrapper, which also fills the journal, hence the
    // clear before the save under test.
    runTask(m_wrapper.write(QStringLiteral("a"), LocalAICommandSaver::secretAccount(kID, QStringLiteral("OLD"))));
    runTask(m_wrapper.write(QStringLiteral("b"), LocalAICommandSaver::secretAccount(kID, QStringLiteral("LIT"))));
    runTask(m_wrapper.write(QStringLiteral("c"), LocalAICommandSaver::secretAccount(kID, QStringLiteral("KEEP"))));
    m_journal.clear();
    const std::vector<EnvVarSpec> previous{secretRef(QStringLiteral("OLD")), secretRef(QStringLiteral("LIT")),
                                           secretRef(QStringLiteral("KEEP"))};
    // OLD has no row any more, LIT turns from secret into literal, and KEEP stays secret. An empty
    // value means different things here: for LIT it becomes an empty literal, not the old secret
    // "b", while for KEEP it leaves the stored "c" alone.
    const LocalAICommand saved = save(
        {{QStringLiteral("LIT"), QString(), false, true}, {QStringLiteral("KEEP"), QString(), true, true}}, previous);
    EXPECT_EQ(
        saved.environmentVariables,
        (std::vector<EnvVarSpec>{{QStringLiteral("LIT"), LiteralValue{QString()}}, secretRef(QStringLiteral("KEEP"))}));
    // KEEP causes no journal entry at all. The two deletions follow the upsert, since until then
    // the stored command still refers to them. Their order is part of the check: LIT comes before
    // OLD, though previous lists OLD first.
    EXPECT_EQ(m_journal,
              (QStringList{"upsert", QStringLiteral("remove ") + kPrefix + QStringLiteral("LIT"),
                           QStringLiteral("remove ") + kPrefix + QStringLiteral("OLD")}));
    EXPECT_EQ(secret(QStringLiteral("KEEP")), QStringLiteral("c"));
}

TEST_F(CommandSaverTest, ARenamedSecretMovesItsValue)
{
    runTask(m_wrapper.write(QStringLiteral("v"), LocalAICommandSaver::secretAccount(kID, QStringLiteral("OLD"))));
    m_journal.clear();
    // The last field of the row is the name the secret had before. With no new value typed, the
    // saver has to carry "v" over from OLD to NEW.
    const LocalAICommand saved = save({{QStringLiteral("NEW"), QString(), true, true, QStringLiteral("OLD")}},
                                      {secretRef(QStringLiteral("OLD"))});
    EXPECT_EQ(saved.environmentVariables, std::vector{secretRef(QStringLiteral("NEW"))});
    EXPECT_EQ(secret(QStringLiteral("NEW")), QStringLiteral("v"));
    EXPECT_EQ(secret(QStringLiteral("OLD")), std::nullopt);
    // Between the write and the remove the value lies under both names, so whichever command is in
    // the store, old or new, finds its secret.
    EXPECT_EQ(m_journal,
              (QStringList{QStringLiteral("write ") + kPrefix + QStringLiteral("NEW"), "upsert",
                           QStringLiteral("remove ") + kPrefix + QStringLiteral("OLD")}));

    // Renamed and retyped: the new value under the new name, the old one gone.
    m_journal.clear();
    // The result of the first save serves as previous for the second, as it would in repeated
    // edits. A typed value wins over the stored one: NEWER gets "w", not the "v" that was under
    // NEW.
    const LocalAICommand retyped = save(
        {{QStringLiteral("NEWER"), QStringLiteral("w"), true, true, QStringLiteral("NEW")}},
        saved.environmentVariables);
    EXPECT_EQ(retyped.environmentVariables, std::vector{secretRef(QStringLiteral("NEWER"))});
    EXPECT_EQ(secret(QStringLiteral("NEWER")), QStringLiteral("w"));
    EXPECT_EQ(secret(QStringLiteral("NEW")), std::nullopt);
}

TEST_F(CommandSaverTest, DuplicateNamesAreRefusedBeforeAnythingIsTouched)
{
    // "A" and " A" are the same name once trimmed, and they clash even though one is a secret and
    // the other a literal.
    EXPECT_EQ(failureOf({{QStringLiteral("A"), QStringLiteral("1"), true, false},
                         {QStringLiteral(" A"), QStringLiteral("2"), false, false}},
                        {}),
              LocalAICommandSaveErrorCode::duplicateVariableName);
    // The first row is a valid secret on its own, so an empty journal proves that all names are
    // compared before the first keychain write.
    EXPECT_TRUE(m_journal.isEmpty());
}

TEST_F(CommandSaverTest, FailuresLeaveTheStoredCommandAndItsSecretsAsTheyWere)
{
    runTask(m_wrapper.write(QStringLiteral("old"), LocalAICommandSaver::secretAccount(kID, QStringLiteral("GONE"))));
    m_journal.clear();
    // Takes the full key, prefix included. The write to B fails without leaving a journal entry,
    // which is why B is absent from the expected list.
    m_keychain.failWritesTo = kPrefix + QStringLiteral("B");
    // No row names GONE, so a successful save would delete it. Its survival shows that the failure
    // came before the deletion step.
    EXPECT_EQ(failureOf({{QStringLiteral("A"), QStringLiteral("1"), true, false},
                         {QStringLiteral("B"), QStringLiteral("2"), true, false},
                         {QStringLiteral("C"), QStringLiteral("3"), true, false}},
                        {secretRef(QStringLiteral("GONE"))}),
              LocalAICommandSaveErrorCode::keychainWriteFailed);
    // A was written and taken back; C never handled; nothing stored; GONE kept.
    EXPECT_EQ(m_journal,
              (QStringList{QStringLiteral("write ") + kPrefix + QStringLiteral("A"),
                           QStringLiteral("remove ") + kPrefix + QStringLiteral("A")}));
    EXPECT_EQ(secret(QStringLiteral("GONE")), QStringLiteral("old"));

    // The keychain works again, so the next failure can come from the store alone. A is then
    // written before the upsert throws, and has to be removed again.
    m_keychain.failWritesTo.clear();
    m_store.failUpserts = true;
    m_journal.clear();
    EXPECT_EQ(failureOf({{QStringLiteral("A"), QStringLiteral("1"), true, false}}, {secretRef(QStringLiteral("GONE"))}),
              LocalAICommandSaveErrorCode::storeFailed);
    // The rollback takes out the secret this save added and leaves the one the stored command
    // still uses.
    EXPECT_EQ(secret(QStringLiteral("A")), std::nullopt);
    EXPECT_EQ(secret(QStringLiteral("GONE")), QStringLiteral("old"));

    // A delete the store refuses keeps every secret.
    LocalAICommand stored;
    // The command handed to remove carries its reference to GONE, so there is a secret at stake
    // when the store refuses.
    stored.id = kID;
    stored.environmentVariables = {secretRef(QStringLiteral("GONE"))};
    EXPECT_THROW(runTask(m_saver.remove(stored)), LocalAICommandSaveError);
    EXPECT_EQ(secret(QStringLiteral("GONE")), QStringLiteral("old"));
    // The same flag also makes the store's remove fail, as the throw above shows. With it cleared,
    // the identical call goes through and takes the secret along, so a refused delete can simply
    // be repeated.
    m_store.failUpserts = false;
    runTask(m_saver.remove(stored));
    EXPECT_EQ(secret(QStringLiteral("GONE")), std::nullopt);
}
