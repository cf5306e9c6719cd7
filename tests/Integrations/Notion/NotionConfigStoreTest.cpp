/*
 * Checks how the single Notion configuration is kept in a SQLite file: saved, updated in place,
 * refused when it would be a second one, and rolled back when writing fails. Results are mostly
 * read through a second container opened on the same file, so changes that exist only in memory do
 * not count as saved. Failures are produced by blocking writes to the file for a while. The last
 * test holds the in-memory fake to the same rules, and tries out the fake exporter.
 */
#include "Integrations/Notion/FakeNotionExporter.h"
#include "Integrations/Notion/FakeNotionIntegrationConfigStore.h"
#include "Integrations/Notion/NotionIntegrationConfigStoreError.h"
#include "Integrations/Notion/StoredNotionIntegrationConfigStore.h"
#include "Persistence/CorvaneMigrationPlan.h"
#include "Persistence/CorvaneSchemaV2.h"
#include "Platform/Credentials/FakeKeychainCredentialStore.h"
#include "Platform/Credentials/RealKeychainCredentialStore.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"
#include "support/QtPrinters.h"
#include "support/RunTask.h"
#include "support/StoreWriteBlock.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

using Config = NotionIntegrationConfig;

// Each call makes a new id, so two calls give two different configurations even for the same
// database. `created` is used for both timestamps.
std::shared_ptr<Config> makeConfig(const QString &database, QDateTime created = QDateTime::currentDateTimeUtc())
{
    return Config::make(QUuid::createUuid(), QStringLiteral("Acme"), database, database + QStringLiteral(" name"),
                        std::nullopt, created, created);
}

// The default initialisers depend on one another and run in the order of declaration: the path
// needs the directory, the container needs the path, and the store needs the container and the
// keychain. Moving a member up would make it use something not yet built. Destruction runs
// backwards, so a write block still in place is lifted before the container goes, and the
// directory goes last.
struct StoreFile
{
    TempDir dir;
    QString path = dir.filePath(QStringLiteral("Corvane.sqlite"));
    std::unique_ptr<ModelContainer> container = open();
    FakeKeychainCredentialStore keychain;
    std::unique_ptr<StoredNotionIntegrationConfigStore> store = std::make_unique<StoredNotionIntegrationConfigStore>(
        container->mainContext(), keychain);

    std::unique_ptr<ModelContainer> open() const
    {
        return std::make_unique<ModelContainer>(CorvaneSchemaV2::schema(), CorvaneMigrationPlan::plan(),
                                                ModelConfiguration::file(path));
    }
    // What a later launch reads from the file.
    std::vector<std::pair<QUuid, QString>> stored() const
    {
        // A second container on the same path has its own context. It sees what was committed to
        // the file, but not what is still pending in the first one.
        auto later = open();
        std::vector<std::pair<QUuid, QString>> out;
        for (const auto &config : later->mainContext().fetch<Config>())
            out.emplace_back(config->id(), config->targetDatabaseID());
        return out;
    }
    // Saving fails while writes are blocked, as on a full disk.
    std::optional<Testing::StoreWriteBlock> writeBlock;
    // The block lasts as long as the object in the optional, so allowWrites() ends it by
    // destroying that object.
    void blockWrites() { writeBlock.emplace(path); }
    void allowWrites() { writeBlock.reset(); }
};

// Returns the code of the store error the call throws. Without a throw it returns
// persistenceFailed, which some tests expect, but the failure recorded just before still fails the
// test.
template<typename F>
NotionIntegrationConfigStoreErrorCode storeErrorOf(F &&call)
{
    try {
        call();
    } catch (const NotionIntegrationConfigStoreError &error) {
        return error.code();
    }
    ADD_FAILURE() << "expected a NotionIntegrationConfigStoreError";
    return NotionIntegrationConfigStoreErrorCode::persistenceFailed;
}

} // namespace

TEST(NotionConfigStore, SavesOneConfigurationAndUpdatesItInPlace)
{
    StoreFile f;
    EXPECT_EQ(runTask(f.store->current()), nullptr);
    runTask(f.store->remove()); // nothing to remove is fine

    const auto config = makeConfig(QString());
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
    runTask(f.store->save(config));
    auto current = runTask(f.store->current());
    ASSERT_NE(current, nullptr);
    EXPECT_GE(current->updatedAt(), before);

    // The object from current() is edited directly and handed back. The file then holds one row
    // with the original id, so the save was an update and not an insert.
    current->setTargetDatabaseID(QStringLiteral("db-1"));
    runTask(f.store->save(current));
    EXPECT_EQ(f.stored(), (std::vector<std::pair<QUuid, QString>>{{config->id(), QStringLiteral("db-1")}}));

    // Another target while one is stored is refused.
    EXPECT_EQ(storeErrorOf([&] { runTask(f.store->save(makeConfig(QStringLiteral("db-2")))); }),
              NotionIntegrationConfigStoreErrorCode::tooManyConfigs);
    // The refused configuration was not added beside the stored one.
    EXPECT_EQ(f.stored().size(), 1u);

    // A separately built object with the stored id is an upsert: its values are written.
    auto copy = Config::make(config->id(), QStringLiteral("Other workspace"), QStringLiteral("db-3"),
                             QStringLiteral("Three"), std::nullopt, config->createdAt(), config->updatedAt());
    runTask(f.store->save(copy));
    EXPECT_EQ(f.stored(), (std::vector<std::pair<QUuid, QString>>{{config->id(), QStringLiteral("db-3")}}));
    // The store's own view has the new values too, not just the file.
    EXPECT_EQ(runTask(f.store->current())->workspaceName(), QStringLiteral("Other workspace"));
}

TEST(NotionConfigStore, AFailedSaveLeavesNothingBehind)
{
    StoreFile f;
    // A new configuration that cannot be saved is not written by a later save.
    f.blockWrites();
    EXPECT_EQ(storeErrorOf([&] { runTask(f.store->save(makeConfig(QStringLiteral("db-1")))); }),
              NotionIntegrationConfigStoreErrorCode::persistenceFailed);
    f.allowWrites();
    const auto kept = makeConfig(QStringLiteral("db-2"));
    runTask(f.store->save(kept));
    // Exactly one row: had the failed object stayed pending in the context, this save would have
    // written db-1 as well.
    EXPECT_EQ(f.stored(), (std::vector<std::pair<QUuid, QString>>{{kept->id(), QStringLiteral("db-2")}}));

    // A change that cannot be saved is taken back, in the file and in memory.
    auto current = runTask(f.store->current());
    current->setTargetDatabaseID(QStringLiteral("db-lost"));
    f.blockWrites();
    EXPECT_EQ(storeErrorOf([&] { runTask(f.store->save(current)); }),
              NotionIntegrationConfigStoreErrorCode::persistenceFailed);
    f.allowWrites();
    // `current` is still the pointer edited above, so the failed save put the old value back into
    // the object itself. Callers holding it do not go on showing a target that was never stored.
    EXPECT_EQ(current->targetDatabaseID(), QStringLiteral("db-2"));
    // Saves the context directly, past the store. A change still pending there would reach the
    // file now.
    f.container->mainContext().save(); // whatever else is saved later
    EXPECT_EQ(f.stored(), (std::vector<std::pair<QUuid, QString>>{{kept->id(), QStringLiteral("db-2")}}));
}

TEST(NotionConfigStore, OldestWinsAndRemoveTakesAllButLeavesTheToken)
{
    StoreFile f;
    // This is the real credential store, not the fake. The random part of the name keeps the
    // test's entry apart from other entries and from runs at the same time.
    RealKeychainCredentialStore keychain(QStringLiteral("com.norrik.Corvane.BYOK.test.")
                                         + QUuid::createUuid().toString(QUuid::WithoutBraces));
    StoredNotionIntegrationConfigStore store(f.container->mainContext(), keychain);
    runTask(keychain.write(QStringLiteral("secret_abcd"), CredentialKey::notionToken));

    const QDateTime now = QDateTime::currentDateTimeUtc();
    auto newer = makeConfig(QStringLiteral("newer"), now);
    auto older = makeConfig(QStringLiteral("older"), now.addDays(-1));
    // Inserted through the context, because the store itself refuses a second configuration. The
    // newer one goes in first, so returning the older one cannot be a matter of insertion order.
    f.container->mainContext().insert(newer);
    f.container->mainContext().insert(older);
    f.container->mainContext().save();

    EXPECT_EQ(runTask(store.current())->targetDatabaseID(), QStringLiteral("older"));
    runTask(store.remove());
    // Both rows are gone after one remove(), not only the one that current() returned.
    EXPECT_TRUE(f.stored().empty());
    EXPECT_EQ(runTask(keychain.retrieve(CredentialKey::notionToken)), QStringLiteral("secret_abcd"));
    // The entry lives outside the temporary directory, so the test has to delete it itself.
    runTask(keychain.remove(CredentialKey::notionToken));
}

TEST(NotionConfigStore, FakesKeepTheSameRules)
{
    FakeKeychainCredentialStore keychain;
    FakeNotionIntegrationConfigStore store(nullptr, keychain);
    const auto first = makeConfig(QStringLiteral("db-1"));
    runTask(store.save(first));
    auto sameId = Config::make(first->id(), QStringLiteral("W"), QStringLiteral("db-9"), QString(), std::nullopt,
                               first->createdAt(), first->updatedAt());
    runTask(store.save(sameId));
    // This compares pointers: the fake keeps the very object it was given, where the real store
    // writes the values of a separate copy to the row with that id.
    EXPECT_EQ(runTask(store.current()), sameId);
    EXPECT_EQ(storeErrorOf([&] { runTask(store.save(makeConfig(QStringLiteral("db-2")))); }),
              NotionIntegrationConfigStoreErrorCode::tooManyConfigs);
    runTask(store.remove());
    EXPECT_EQ(runTask(store.current()), nullptr);

    FakeNotionExporter exporter;
    TranscriptExportDTO a, b;
    a.id = QUuid::createUuid();
    b.id = QUuid::createUuid();
    runTask(exporter.exportTo(a, {}));
    const RemoteExportArtifact artifact = runTask(
        exporter.exportTo(b, {QStringLiteral("t"), QStringLiteral("db"), {}}));
    EXPECT_EQ(exporter.callCount(), 2);
    // Only the latest export is looked at: the id is that of `b`, the second record.
    EXPECT_EQ(exporter.lastExport()->first.id, b.id);
    EXPECT_TRUE(artifact.canonicalURL->path().endsWith(QStringLiteral("/fake-page/") + *artifact.externalID));
}
