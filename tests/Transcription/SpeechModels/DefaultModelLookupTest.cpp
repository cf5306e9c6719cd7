/*
 * Checks how a default-model lookup turns the rows of a store into a single prewarm handle, or
 * into none. Each table case loads rows into a fake store, asks the lookup and compares the whole
 * handle, folder URL and variant id together. A second store throws on listing, to show that the
 * lookup answers a failure with an empty result. The last test covers the fake lookup, which has
 * no store and repeats the handle it was built with.
 */
#include "Transcription/SpeechModels/FakeModelStore.h"
#include "Transcription/SpeechModels/StoredDefaultModelLookup.h"

#include "support/LogCapture.h"
#include "support/RunTask.h"

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

// No test creates this folder. The expected handles depend on paths alone, not on what is on disk.
const QUrl kRoot = QUrl::fromLocalFile(QStringLiteral("/data/Corvane/Models"));

// The age sets the order between rows: 30 minutes ago is now minus 1800 seconds, so a smaller
// number means a newer row.
std::shared_ptr<InstalledModel> row(const QString &variant, const QString &folder, bool isDefault, int minutesAgo)
{
    return InstalledModel::make(QUuid::createUuid(), variant, variant, 1,
                                QDateTime::currentDateTimeUtc().addSecs(-60 * minutesAgo), folder, std::nullopt,
                                isDefault);
}

// An index whose record store cannot be read.
class UnreadableStore final : public ModelStore
{
public:
    QCoro::Task<Rows> installedModels() override
    {
        // The throw sits inside a coroutine, made one by the co_return below it, so the error
        // reaches the lookup when it awaits the task.
        throw ModelStoreError::persistenceFailed(QStringLiteral("database disk image is malformed"));
        co_return Rows{};
    }
    QCoro::Task<std::shared_ptr<InstalledModel>> registerModel(const ModelCatalogEntry &, const QUrl &) override
    {
        co_return std::shared_ptr<InstalledModel>{};
    }
    QCoro::Task<> remove(std::shared_ptr<InstalledModel>) override { co_return; }
    QCoro::Task<> setDefault(std::shared_ptr<InstalledModel>) override { co_return; }
    QCoro::Task<> reconcile() override { co_return; }
};

} // namespace

TEST(StoredDefaultModelLookup, AnswersTheFlaggedRowsFolderUnderTheRoot)
{
    const auto handle = [](const QString &folder, const QString &variant) {
        return PrewarmModelHandle{QUrl::fromLocalFile(QStringLiteral("/data/Corvane/Models/") + folder), variant};
    };
    struct Case
    {
        const char *name;
        ModelStore::Rows rows;
        std::optional<PrewarmModelHandle> expected;
    };
    // With two flagged rows aged 30 minutes and 1 minute, the second one wins. The row aged 0 is
    // newer still but not flagged, so age counts only among flagged rows. In the last case
    // "../../etc" under the root would lead to /data/etc, so the flagged row gives no handle.
    const std::vector<Case> cases{
        {"empty", {}, std::nullopt},
        {"nothing flagged", {row("a", "a", false, 2), row("b", "b", false, 1)}, std::nullopt},
        // The handle carries the row's variant id, not its folder name.
        {"flagged row",
         {row("openai_whisper-small.en", "small-folder", true, 2), row("openai_whisper-tiny.en", "tiny", false, 1)},
         handle("small-folder", "openai_whisper-small.en")},
        {"two flagged: the newer wins",
         {row("old", "old", true, 30), row("new", "new", true, 1), row("newest", "newest", false, 0)},
         handle("new", "new")},
        {"a folder name that leaves the root", {row("evil", "../../etc", true, 1)}, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FakeModelStore store(c.rows);
        StoredDefaultModelLookup lookup(store, kRoot);
        EXPECT_EQ(runTask(lookup.defaultModelHandle()), c.expected);
    }
}

TEST(StoredDefaultModelLookup, AnUnreadableIndexMeansNoDefaultAndLogsNothing)
{
    UnreadableStore store;
    StoredDefaultModelLookup lookup(store, kRoot);
    // Starts capturing just before the question is asked, so whatever is recorded comes from the
    // lookup's handling of the error.
    LogCapture log;
    EXPECT_EQ(runTask(lookup.defaultModelHandle()), std::nullopt);
    EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join('\n').toStdString();
}

TEST(FakeDefaultModelLookup, AnswersItsFixedHandle)
{
    // Built without a handle, the fake has no default to report, and asking again does not change
    // that.
    FakeDefaultModelLookup none;
    EXPECT_EQ(runTask(none.defaultModelHandle()), std::nullopt);
    EXPECT_EQ(runTask(none.defaultModelHandle()), std::nullopt);
    const PrewarmModelHandle handle{QUrl::fromLocalFile(QStringLiteral("/m/openai_whisper-tiny.en")),
                                    QStringLiteral("openai_whisper-tiny.en")};
    FakeDefaultModelLookup fixed(handle);
    EXPECT_EQ(runTask(fixed.defaultModelHandle()), handle);
    EXPECT_EQ(runTask(fixed.defaultModelHandle()), handle) << "asking twice gives the same handle";
}
