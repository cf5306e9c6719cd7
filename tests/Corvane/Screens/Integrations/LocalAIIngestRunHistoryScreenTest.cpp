// The run history sheet over a real history file in a real vault folder: the
// 50 runs written last, newest first, what each row says (title, capsule,
// counts, durations), expansion, clearing, and a vault that is not there.
#include "Corvane/Screens/Integrations/LocalAIIngestRunHistoryViewModel.h"
#include "Integrations/Destinations/ExportFolderStore.h"
#include "Integrations/LocalAICommands/LocalAIIngestRunHistoryStore.h"
#include "Platform/UserDefaults.h"

#include "support/TempDir.h"
#include "support/TestUserDefaults.h"
#include "support/ViewModelTesting.h"
#include "support/Screens/ScreenFixture.h"

#include <QDir>
#include <QFile>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

// The present for this whole suite. run() stamps its records by counting back from it and load()
// hands it to the view model as its clock, so a relative time such as "10 min. ago" comes out the
// same whenever the tests run.
const QDateTime now = QDateTime(QDate(2026, 3, 2), QTime(12, 0), Qt::UTC);

// Makes a record with fresh ids for its transcript and its run, so two calls never describe the
// same run. The age is turned into seconds before noon: the default of 5 gives 11:55. The commands
// stay empty for a test to fill in.
LocalAIIngestRunRecord run(const QString &title, qint64 succeeded, qint64 failed, qint64 skipped, int minutesAgo = 5)
{
    LocalAIIngestRunRecord record;
    record.timestamp = now.addSecs(-60 * minutesAgo);
    record.transcriptID = QUuid::createUuid();
    record.transcriptTitle = title;
    record.succeeded = succeeded;
    record.failed = failed;
    record.skipped = skipped;
    record.runID = QUuid::createUuid();
    return record;
}

class RunHistory : public ::testing::Test
{
protected:
    // Texts are the application's own, from its text table.
    static void SetUpTestSuite()
    {
        useEnglishTexts();
    }

    // The folder is made before the vault adopts it. Tests then write history through the store by
    // the same root path that the view model reaches through the vault.
    void SetUp() override
    {
        vault = std::make_unique<ExportFolderStore>(*defaults);
        root = dir.makeDir(QStringLiteral("vault"));
        vault->persistAndAdopt(root);
    }

    // Gives a view model whose first load has ended. The checks are EXPECT because a fatal ASSERT
    // needs a function returning void. History must be written before this call to be part of that
    // load.
    std::unique_ptr<LocalAIIngestRunHistoryViewModel> load()
    {
        auto model = std::make_unique<LocalAIIngestRunHistoryViewModel>(store, *vault, [] { return now; });
        EXPECT_TRUE(model->loading()) << "loading until the first load ends";
        model->load();
        EXPECT_TRUE(settle(*model));
        EXPECT_FALSE(model->loading());
        return model;
    }

    QString value(LocalAIIngestRunHistoryViewModel &model, int row, const char *role)
    {
        return model.runs()->value(row, role).toString();
    }

    // Members are destroyed in reverse order, so the folder and the defaults outlive the vault
    // built on them.
    TempDir dir;
    TestUserDefaults defaults;
    std::unique_ptr<ExportFolderStore> vault;
    QString root;
    LocalAIIngestRunHistoryStore store;
};

} // namespace

TEST_F(RunHistory, ListsTheFiftyRunsWrittenLastNewestFirst)
{
    // Five runs more than the sheet lists. Run 0 is 100 minutes old and Run 54 is 46, so the order
    // of writing and the order of time agree.
    for (int i = 0; i < 55; ++i)
        store.appendNow(run(QStringLiteral("Run %1").arg(i), 1, 0, 0, 100 - i), root);
    // A line that does not decode is skipped, not shown.
    QFile history(LocalAIIngestRunHistoryStore::historyPath(root));
    // Appending puts the bad line after the 55 good ones, in the newest place. Did it use up one
    // of the 50 places, the list would hold 49 rows and end at Run 6.
    ASSERT_TRUE(history.open(QIODevice::Append));
    history.write("{not json\n");
    history.close();

    auto model = load();
    const auto tester = checkListModel(*model->runs());
    ASSERT_EQ(model->runs()->count(), 50);
    // Row n holds run 54 - n, so row 49 is Run 5 and runs 0 to 4 are left out.
    EXPECT_EQ(value(*model, 0, "title"), QStringLiteral("Run 54"));
    EXPECT_EQ(value(*model, 49, "title"), QStringLiteral("Run 5"));
    EXPECT_TRUE(model->hasVault());
}

TEST_F(RunHistory, EachRowSaysHowItsRunWent)
{
    struct Case
    {
        const char *name;
        LocalAIIngestRunRecord record;
        QString tone;
        QString title;
    };
    // The numbers are succeeded, failed and skipped. A failure gives "partial" even with no
    // success beside it, and all zeros is told apart from runs that were only skipped. A title of
    // nothing but whitespace counts as missing.
    const std::vector<Case> cases{
        {"failed without success", run(QStringLiteral("a"), 0, 2, 0), QStringLiteral("partial"), QStringLiteral("a")},
        {"failed beside success", run(QStringLiteral("b"), 3, 1, 0), QStringLiteral("partial"), QStringLiteral("b")},
        {"all succeeded", run(QStringLiteral("c"), 3, 0, 0), QStringLiteral("succeeded"), QStringLiteral("c")},
        {"nothing ran", run(QStringLiteral("d"), 0, 0, 0), QStringLiteral("noCommands"), QStringLiteral("d")},
        {"only skipped", run(QStringLiteral("e"), 0, 0, 2), QStringLiteral("skipped"), QStringLiteral("e")},
        {"blank title", run(QStringLiteral(" \n\t "), 1, 0, 0), QStringLiteral("succeeded"),
         qtTrId("localAIIngest.runHistory.row.untitled")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LocalAIIngestRunHistoryViewModel::capsuleTone(c.record), c.tone);
        EXPECT_EQ(LocalAIIngestRunHistoryViewModel::displayTitle(c.record), c.title);
    }
    // The limit is 0.1 itself: anything below it reads "<0.1s". From there on one decimal is kept,
    // so 2.36 rounds to 2.4 and a whole 12 still shows its ".0".
    const std::vector<std::pair<double, QString>> durations{
        {0.0, QStringLiteral("<0.1s")}, {0.05, QStringLiteral("<0.1s")}, {0.1, QStringLiteral("0.1s")},
        {2.36, QStringLiteral("2.4s")}, {12.0, QStringLiteral("12.0s")}};
    for (const auto &[seconds, text] : durations)
        EXPECT_EQ(LocalAIIngestRunHistoryViewModel::durationText(seconds), text) << seconds;
}

TEST_F(RunHistory, ARunOpensIntoItsCommandsAndClearEmptiesTheHistory)
{
    LocalAIIngestRunRecord first = run(QStringLiteral("Standup"), 1, 1, 0, 10);
    // One command with an exit code and output, one with an error and no exit code, to match the
    // counts of one success and one failure.
    first.commands = {
        {QUuid::createUuid(), QStringLiteral("Wiki"), LocalAIIngestOutcome::succeeded, 0, 2.36, std::nullopt,
         QStringLiteral("updated 3 pages")},
        {QUuid::createUuid(), QStringLiteral("Log"), LocalAIIngestOutcome::failed, std::nullopt, 0.05,
         QStringLiteral("timed out"), QString()},
    };
    // Two runs of one transcript within one second stay two rows.
    LocalAIIngestRunRecord second = first;
    // The copy shares transcript, title and time, so the run's id is the only field that tells the
    // two records apart.
    second.runID = QUuid::createUuid();
    store.appendNow(first, root);
    store.appendNow(second, root);

    auto model = load();
    const auto tester = checkListModel(*model->runs());
    ASSERT_EQ(model->runs()->count(), 2);
    const QString firstRow = value(*model, 0, "rowId");
    ASSERT_NE(firstRow, value(*model, 1, "rowId"));
    EXPECT_EQ(value(*model, 0, "when"), QStringLiteral("10 min. ago"));
    EXPECT_FALSE(model->runs()->value(0, "expanded").toBool());

    model->toggleExpanded(firstRow);
    EXPECT_TRUE(model->runs()->value(0, "expanded").toBool());
    EXPECT_FALSE(model->runs()->value(1, "expanded").toBool()) << "each run opens on its own";
    // The blocks keep the order of the record's commands.
    const QVariantList blocks = model->runs()->value(0, "commands").toList();
    ASSERT_EQ(blocks.size(), 2);
    const QVariantMap wiki = blocks[0].toMap();
    EXPECT_EQ(wiki.value("name").toString(), QStringLiteral("Wiki"));
    EXPECT_EQ(wiki.value("duration").toString(), QStringLiteral("2.4s"));
    // Exit code 0 must still be shown as a value; the missing code of the second command further
    // down gives an empty text.
    EXPECT_FALSE(wiki.value("exitCode").toString().isEmpty());
    EXPECT_EQ(wiki.value("output").toString(), QStringLiteral("updated 3 pages"));
    const QVariantMap log = blocks[1].toMap();
    EXPECT_EQ(log.value("outcome").toString(), QStringLiteral("failed"));
    EXPECT_TRUE(log.value("exitCode").toString().isEmpty());
    EXPECT_EQ(log.value("error").toString(), QStringLiteral("timed out"));
    model->toggleExpanded(firstRow);
    EXPECT_FALSE(model->runs()->value(0, "expanded").toBool());

    // Opened once more, so that clearing happens while a row is expanded.
    model->toggleExpanded(firstRow);
    model->clear();
    ASSERT_TRUE(settle(*model));
    EXPECT_EQ(model->runs()->count(), 0);
    // Asked of the store directly, since an empty list model alone would not prove that the file
    // was emptied.
    EXPECT_TRUE(store.latestNow(10, root).empty());
    EXPECT_TRUE(QFile::exists(LocalAIIngestRunHistoryStore::historyPath(root))) << "emptied, not removed";
}

TEST_F(RunHistory, WithoutAUsableVaultNothingIsReadOrCleared)
{
    store.appendNow(run(QStringLiteral("a"), 1, 0, 0), root);
    // The folder goes after the vault adopted it, so the vault has to check its status again
    // before the view model is made.
    ASSERT_TRUE(QDir(root).removeRecursively());
    vault->recheckedStatus();
    auto model = load();
    EXPECT_FALSE(model->hasVault());
    EXPECT_EQ(model->runs()->count(), 0);
    model->clear();
    // Checked without settling: with no vault, clearing leaves no work under way.
    EXPECT_FALSE(model->isBusy());

    // A configured vault without a history file is simply empty.
    const QString other = dir.makeDir(QStringLiteral("other"));
    vault->persistAndAdopt(other);
    auto fresh = load();
    EXPECT_TRUE(fresh->hasVault());
    EXPECT_EQ(fresh->runs()->count(), 0);
}
