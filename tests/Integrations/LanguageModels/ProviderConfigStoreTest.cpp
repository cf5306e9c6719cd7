#include "Integrations/LanguageModels/ConfigStore/FakeProviderConfigStore.h"
#include "Integrations/LanguageModels/ConfigStore/ProviderConfigStoreError.h"
#include "Integrations/LanguageModels/ConfigStore/StoredProviderConfigStore.h"
#include "Persistence/CorvaneMigrationPlan.h"
#include "Persistence/CorvaneSchemaV2.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"
#include "support/QtPrinters.h"
#include "support/RunTask.h"
#include "support/StoreWriteBlock.h"
#include "support/TempDir.h"

#include <QFile>

#include <gtest/gtest.h>

namespace Corvane {
namespace {

using namespace Testing;

const QDateTime kBase(QDate(2026, 1, 1), QTime(9, 0), Qt::UTC);

std::shared_ptr<ProviderConfig> makeConfig(ProviderKind kind, const QString &name, qint64 sortOrder, int createdMinutes,
                                           QUuid id = QUuid::createUuid())
{
    return ProviderConfig::make(id, kind, name, QString(), QStringLiteral("model"), std::nullopt, std::nullopt, true,
                                sortOrder, std::nullopt, kBase.addSecs(createdMinutes * 60),
                                kBase.addSecs(createdMinutes * 60), std::nullopt);
}

QStringList names(const std::vector<std::shared_ptr<ProviderConfig>> &configs)
{
    QStringList out;
    for (const auto &config : configs)
        out.append(config->displayName());
    return out;
}

// A store file in a temporary folder, reopened as a later launch would.
struct StoreFile
{
    TempDir dir;
    QString path = dir.filePath(QStringLiteral("Corvane.sqlite"));
    std::unique_ptr<ModelContainer> container = open();

    std::unique_ptr<ModelContainer> open() const
    {
        return std::make_unique<ModelContainer>(CorvaneSchemaV2::schema(), CorvaneMigrationPlan::plan(),
                                                ModelConfiguration::file(path));
    }
    QStringList storedNames() const
    {
        auto later = open();
        FetchDescriptor<ProviderConfig> byName;
        byName.sortBy.push_back(SortDescriptor<ProviderConfig>::forward(ProviderConfig::Keys::displayName));
        return names(later->mainContext().fetch<ProviderConfig>(byName));
    }
    // Saving fails while writes are blocked, as on a full disk.
    std::optional<Testing::StoreWriteBlock> writeBlock;
    void blockWrites() { writeBlock.emplace(path); }
    void allowWrites() { writeBlock.reset(); }
};

ProviderConfigStoreError storeErrorOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const ProviderConfigStoreError &error) {
        return error;
    }
    ADD_FAILURE() << "expected a ProviderConfigStoreError";
    return ProviderConfigStoreError::persistenceFailed(QString());
}

// Both stores keep the same contract; each test runs on both.
class ProviderConfigStoreContract : public ::testing::TestWithParam<bool>
{
protected:
    bool stored() const { return GetParam(); }
    ProviderConfigStore &store()
    {
        if (!m_store) {
            if (stored())
                m_store = std::make_unique<StoredProviderConfigStore>(m_file.container->mainContext());
            else
                m_store = std::make_unique<FakeProviderConfigStore>();
        }
        return *m_store;
    }
    StoreFile m_file;
    std::unique_ptr<ProviderConfigStore> m_store;
};

TEST_P(ProviderConfigStoreContract, EmptyStore)
{
    EXPECT_TRUE(runTask(store().fetchAll()).empty());
    EXPECT_TRUE(runTask(store().fetch(ProviderKind::ollama)).empty());
    EXPECT_EQ(runTask(store().fetch(QUuid::createUuid())), nullptr);
    const auto missing = makeConfig(ProviderKind::openAI, QStringLiteral("x"), 0, 0);
    EXPECT_EQ(storeErrorOf([&] { runTask(store().remove(missing)); }),
              ProviderConfigStoreError::notFound(missing->id()));
}

TEST_P(ProviderConfigStoreContract, ListsBySortOrderThenCreation)
{
    runTask(store().save(makeConfig(ProviderKind::openAI, QStringLiteral("late low"), 0, 30)));
    runTask(store().save(makeConfig(ProviderKind::ollama, QStringLiteral("second"), 1, 5)));
    runTask(store().save(makeConfig(ProviderKind::ollama, QStringLiteral("first"), 1, 1)));
    runTask(store().save(makeConfig(ProviderKind::anthropic, QStringLiteral("last"), 2, 0)));
    EXPECT_EQ(names(runTask(store().fetchAll())),
              (QStringList{QStringLiteral("late low"), QStringLiteral("first"), QStringLiteral("second"),
                           QStringLiteral("last")}));
    EXPECT_EQ(names(runTask(store().fetch(ProviderKind::ollama))),
              (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
    EXPECT_TRUE(runTask(store().fetch(ProviderKind::groq)).empty());
}

TEST_P(ProviderConfigStoreContract, SaveIsAnUpsertByID)
{
    const auto config = makeConfig(ProviderKind::ollama, QStringLiteral("Local"), 3, 0);
    runTask(store().save(config));
    const QDateTime firstSave = config->updatedAt();
    EXPECT_GT(firstSave, kBase);

    // Changing the fetched record and saving it again updates the same row.
    auto fetched = runTask(store().fetch(config->id()));
    ASSERT_NE(fetched, nullptr);
    fetched->setModelID(QStringLiteral("llama3.2"));
    runTask(store().save(fetched));
    fetched = runTask(store().fetch(config->id()));
    EXPECT_EQ(fetched->modelID(), QStringLiteral("llama3.2"));
    EXPECT_GE(fetched->updatedAt(), firstSave);
    EXPECT_EQ(fetched->createdAt(), kBase);
    EXPECT_EQ(fetched->sortOrder(), 3);

    // A separate object with the stored id replaces its values: no lost update.
    auto separate = makeConfig(ProviderKind::lmStudio, QStringLiteral("Renamed"), 7, 0, config->id());
    runTask(store().save(separate));
    const auto all = runTask(store().fetchAll());
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all.front()->displayName(), QStringLiteral("Renamed"));
    EXPECT_EQ(all.front()->kind(), ProviderKind::lmStudio);
    EXPECT_EQ(all.front()->sortOrder(), 7);
    if (stored()) {
        EXPECT_EQ(m_file.storedNames(), QStringList{QStringLiteral("Renamed")});
    }
}

TEST_P(ProviderConfigStoreContract, AnUnknownKindIsKeptButNeverAnyKind)
{
    auto future = makeConfig(ProviderKind::anthropic, QStringLiteral("From a later version"), 0, 0);
    future->setKindRaw(QStringLiteral("mistralCloud"));
    runTask(store().save(future));
    for (ProviderKind kind : allCases<ProviderKind>())
        EXPECT_TRUE(runTask(store().fetch(kind)).empty()) << rawValue(kind).toStdString();
    const auto all = runTask(store().fetchAll());
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all.front()->kindRaw(), QStringLiteral("mistralCloud"));
    EXPECT_EQ(all.front()->kind(), std::nullopt);
}

TEST_P(ProviderConfigStoreContract, DeletingTwiceFailsTheSecondTime)
{
    const auto config = makeConfig(ProviderKind::custom, QStringLiteral("Custom"), 0, 0);
    runTask(store().save(config));
    // Whichever object names the id: the stored record goes.
    runTask(store().remove(makeConfig(ProviderKind::custom, QStringLiteral("other object"), 0, 0, config->id())));
    EXPECT_TRUE(runTask(store().fetchAll()).empty());
    EXPECT_EQ(storeErrorOf([&] { runTask(store().remove(config)); }), ProviderConfigStoreError::notFound(config->id()));
    if (stored()) {
        EXPECT_TRUE(m_file.storedNames().isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Stores, ProviderConfigStoreContract, ::testing::Values(true, false),
                         [](const auto &info) { return info.param ? "Stored" : "Fake"; });

TEST(StoredProviderConfigStoreTest, AFailedSaveLeavesNothingPending)
{
    StoreFile f;
    StoredProviderConfigStore store(f.container->mainContext());

    // A new record that cannot be saved is not written by a later save.
    f.blockWrites();
    const auto lost = makeConfig(ProviderKind::openAI, QStringLiteral("lost"), 0, 0);
    EXPECT_EQ(storeErrorOf([&] { runTask(store.save(lost)); }).code(), ProviderConfigStoreErrorCode::persistenceFailed);
    f.allowWrites();
    runTask(store.save(makeConfig(ProviderKind::openAI, QStringLiteral("kept"), 0, 0)));
    EXPECT_EQ(f.storedNames(), QStringList{QStringLiteral("kept")});

    // A change that cannot be saved is taken back.
    auto kept = runTask(store.fetchAll()).front();
    kept->setDisplayName(QStringLiteral("changed"));
    f.blockWrites();
    EXPECT_EQ(storeErrorOf([&] { runTask(store.save(kept)); }).code(), ProviderConfigStoreErrorCode::persistenceFailed);
    f.allowWrites();
    EXPECT_EQ(kept->displayName(), QStringLiteral("kept"));
    f.container->mainContext().save(); // whatever else is saved later
    EXPECT_EQ(f.storedNames(), QStringList{QStringLiteral("kept")});
}

TEST(ProviderConfigStoreErrorTest, ComparesByCaseAndPayload)
{
    const QUuid id = QUuid::createUuid();
    EXPECT_EQ(ProviderConfigStoreError::persistenceFailed(QStringLiteral("disk")),
              ProviderConfigStoreError::persistenceFailed(QStringLiteral("disk")));
    EXPECT_EQ(ProviderConfigStoreError::notFound(id), ProviderConfigStoreError::notFound(id));
    EXPECT_FALSE(ProviderConfigStoreError::notFound(id) == ProviderConfigStoreError::notFound(QUuid::createUuid()));
    EXPECT_FALSE(ProviderConfigStoreError::persistenceFailed(QStringLiteral("x"))
                 == ProviderConfigStoreError::notFound(id));
}

} // namespace
} // namespace Corvane
