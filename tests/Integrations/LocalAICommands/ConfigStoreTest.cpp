// Both command stores keep one contract; the stored one is run on a real
// SQLite file.

#include "Integrations/LocalAICommands/FakeLocalAICommandConfigStore.h"
#include "Integrations/LocalAICommands/LocalAICommandConfigStoreError.h"
#include "Integrations/LocalAICommands/StoredLocalAICommandConfigStore.h"

#include "Models/LocalAICommandRecord.h"
#include "Persistence/CorvaneMigrationPlan.h"
#include "Persistence/ModelContainerFactory.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"

#include "support/RunTask.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

// Each call draws a new id, so two commands do not collide even under equal names. The other
// fields are filled in so that comparing whole commands after a round trip covers more than the
// name.
LocalAICommand command(const QString &name)
{
    LocalAICommand c;
    c.id = QUuid::createUuid();
    c.name = name;
    c.executablePath = QStringLiteral("/bin/echo");
    c.outputBehavior = AppendToLog{QStringLiteral("log.md")};
    c.enabled = true;
    c.timeoutSeconds = 30;
    return c;
}

// Keeps the list order, so one comparison against the result checks both which commands are
// present and how they are arranged.
QStringList names(const std::vector<LocalAICommand> &commands)
{
    QStringList out;
    for (const auto &c : commands)
        out << c.name;
    return out;
}

// Gives the store's error code, or nullopt when the task succeeds. A coroutine keeps its exception
// in the task until it is awaited, so the task can be created by the caller, outside this try.
std::optional<LocalAICommandConfigStoreErrorCode> failureOf(QCoro::Task<void> task)
{
    try {
        runTask(std::move(task));
    } catch (const LocalAICommandConfigStoreError &error) {
        return error.code();
    }
    return std::nullopt;
}

// One store under test: the name ends up in the test's name, and make builds the store on the
// context it is given, which the fake ignores.
struct Subject
{
    const char *name;
    std::function<std::unique_ptr<LocalAICommandConfigStore>(ModelContext &)> make;
};

class ConfigStoreContractTest : public ::testing::TestWithParam<Subject>
{
protected:
    // The container has to exist before the store, which works on its main context. Each test has
    // its own directory and so begins with an empty database file.
    void SetUp() override
    {
        m_container = std::make_unique<ModelContainer>(ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
                                                       ModelConfiguration::file(m_dir.filePath("store.sqlite")));
        m_store = GetParam().make(m_container->mainContext());
    }

    // Members are destroyed in reverse order: the store goes before the container whose context it
    // was built on, and the directory goes last, after the database file in it is no longer in
    // use.
    TempDir m_dir;
    std::unique_ptr<ModelContainer> m_container;
    std::unique_ptr<LocalAICommandConfigStore> m_store;
};

} // namespace

TEST_P(ConfigStoreContractTest, UpsertKeepsPlacesAndNewOnesGoLast)
{
    EXPECT_TRUE(runTask(m_store->list()).empty());
    LocalAICommand a = command(QStringLiteral("a"));
    const LocalAICommand b = command(QStringLiteral("b"));
    runTask(m_store->upsert(a));
    runTask(m_store->upsert(b));
    // The id stays the same, so the second upsert replaces the first entry. It must stay ahead of
    // b: a store that deleted and appended would list b first.
    a.name = QStringLiteral("a2");
    a.environmentVariables = {{QStringLiteral("K"), KeychainReference{QStringLiteral("acct")}}};
    runTask(m_store->upsert(a));
    const auto listed = runTask(m_store->list());
    EXPECT_EQ(names(listed), (QStringList{QStringLiteral("a2"), QStringLiteral("b")}));
    // Compares the whole command, so the new variable and its keychain reference must survive the
    // round trip along with the name.
    EXPECT_EQ(listed.front(), a);
}

TEST_P(ConfigStoreContractTest, DeleteAndReorder)
{
    const LocalAICommand a = command(QStringLiteral("a"));
    const LocalAICommand b = command(QStringLiteral("b"));
    const LocalAICommand c = command(QStringLiteral("c"));
    for (const auto &x : {a, b, c})
        runTask(m_store->upsert(x));
    // A reorder names every stored command exactly once, in the wanted order.
    runTask(m_store->reorder({b.id, a.id, c.id}));
    EXPECT_EQ(names(runTask(m_store->list())), (QStringList{"b", "a", "c"}));

    struct Case
    {
        const char *name;
        QList<QUuid> ids;
    };
    // The last two lists have three ids, as many as there are stored commands, so comparing counts
    // would accept them. {b, a, a} also consists of known ids only, which means duplicates need a
    // check of their own.
    const std::vector<Case> mismatches{
        {"one missing", {b.id, a.id}},
        {"one too many", {b.id, a.id, c.id, QUuid::createUuid()}},
        {"one twice", {b.id, a.id, a.id}},
        {"unknown id", {b.id, a.id, QUuid::createUuid()}},
    };
    for (const Case &m : mismatches) {
        SCOPED_TRACE(m.name);
        EXPECT_EQ(failureOf(m_store->reorder(m.ids)), LocalAICommandConfigStoreErrorCode::reorderMismatch);
        // Read back after each refusal, because a reorder must change nothing when it fails, not
        // even the places of the ids that did match.
        EXPECT_EQ(names(runTask(m_store->list())), (QStringList{"b", "a", "c"}));
    }

    // Removing an id that is not stored is no error. The new d then goes behind a, in the place c
    // has left.
    runTask(m_store->remove(c.id));
    runTask(m_store->remove(QUuid::createUuid()));
    runTask(m_store->upsert(command(QStringLiteral("d"))));
    EXPECT_EQ(names(runTask(m_store->list())), (QStringList{"b", "a", "d"}));
}

// The last lambda turns the subject's name into the test suffix. GoogleTest accepts only letters,
// digits and underscores there, and the names must differ.
INSTANTIATE_TEST_SUITE_P(
    Stores, ConfigStoreContractTest,
    ::testing::Values(Subject{"fake", [](ModelContext &) { return std::make_unique<FakeLocalAICommandConfigStore>(); }},
                      Subject{"stored",
                              [](ModelContext &context) {
                                  return std::make_unique<StoredLocalAICommandConfigStore>(context);
                              }}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(StoredLocalAICommandConfigStoreTest, PositionsAndUndecodableRows)
{
    TempDir dir;
    ModelContainer container(ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
                             ModelConfiguration::file(dir.filePath("store.sqlite")));
    StoredLocalAICommandConfigStore store(container.mainContext());
    const LocalAICommand a = command(QStringLiteral("a"));
    const LocalAICommand b = command(QStringLiteral("b"));
    // Removing b and adding it again makes it a new last entry, so the positions are exercised by
    // a deletion before the unreadable row joins them.
    runTask(store.upsert(a));
    runTask(store.upsert(b));
    runTask(store.remove(b.id));
    runTask(store.upsert(b));

    // A row written by a newer version that this one cannot read.
    auto broken = LocalAICommandRecord::make(QUuid::createUuid(), QByteArray("{\"id\":1}"), 7);
    // Goes in through the context, since the store would encode a proper command. The save commits
    // it to the file.
    container.mainContext().insert(broken);
    container.mainContext().save();

    // One bad row does not make the listing fail; it is left out and the readable commands are
    // returned in order.
    EXPECT_EQ(names(runTask(store.list())), (QStringList{"a", "b"}));
    // The unreadable row still counts for a reorder, and stays stored.
    EXPECT_EQ(failureOf(store.reorder({b.id, a.id})), LocalAICommandConfigStoreErrorCode::reorderMismatch);
    // With the id of the unreadable row included the list is complete: three ids for three rows.
    // It is put first here, so its position has to change too.
    runTask(store.reorder({broken->id(), b.id, a.id}));

    // A second container on the same file reads what was committed, not the objects the first
    // context still holds in memory.
    ModelContainer reopened(ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
                            ModelConfiguration::file(dir.filePath("store.sqlite")));
    // Fetches the records themselves, because the store's list would hide the unreadable row and
    // its position.
    FetchDescriptor<LocalAICommandRecord> all;
    all.sortBy = {SortDescriptor<LocalAICommandRecord>::forward(LocalAICommandRecord::Keys::orderIndex)};
    std::vector<qint64> positions;
    for (const auto &row : reopened.mainContext().fetch(all))
        positions.push_back(row->orderIndex());
    // A reorder renumbers from 0 without gaps, whatever the positions were before, and three
    // entries prove that the unreadable row is still there.
    EXPECT_EQ(positions, (std::vector<qint64>{0, 1, 2}));
    StoredLocalAICommandConfigStore again(reopened.mainContext());
    EXPECT_EQ(names(runTask(again.list())), (QStringList{"b", "a"}));
}
