// The vault's run history: the exact line format, the cap, what readers
// skip, and appends from two stores at once.

#include "Integrations/LocalAICommands/LocalAIIngestRunHistoryStore.h"

#include "support/LogCapture.h"
#include "support/RunTask.h"
#include "support/TempDir.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <thread>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

// This id has letters, so the golden line can show that a transcript id is written in upper case.
// The other two ids are digits only, so their case does not show.
const QUuid kTranscript(QStringLiteral("00000000-0000-4000-8000-00000000abcd"));
const QUuid kCommand(QStringLiteral("11111111-1111-4111-8111-111111111111"));
const QUuid kRun(QStringLiteral("22222222-2222-4222-8222-222222222222"));

// The number goes into the time, the title and the count, so records with different numbers differ
// as values and as lines. Record 7, for example, is "run 7" at 09:30:07.
LocalAIIngestRunRecord record(qint64 number)
{
    LocalAIIngestRunRecord r;
    r.timestamp = QDateTime(QDate(2025, 3, 1), QTime(9, 30, 0), Qt::UTC).addSecs(number);
    r.transcriptID = kTranscript;
    r.transcriptTitle = QStringLiteral("run %1").arg(number);
    r.succeeded = number;
    return r;
}

QString historyFile(const TempDir &vault)
{
    return vault.filePath(QStringLiteral(".corvane/ai-ingest-runs.jsonl"));
}

// Splits with the store's own function, so the tests count lines the way the store does when it
// trims.
QList<QByteArray> lines(const TempDir &vault)
{
    return LocalAIIngestRunHistoryStore::splitLines(vault.readFile(QStringLiteral(".corvane/ai-ingest-runs.jsonl")));
}

} // namespace

// Pins the bytes on disk, since histories already written have to stay readable. Keys are in
// alphabetical order, and the line feed inside the title is escaped, which keeps a record on one
// line.
TEST(RunHistoryFormatTest, GoldenLine)
{
    LocalAIIngestRunRecord r;
    r.timestamp = QDateTime(QDate(2025, 3, 1), QTime(9, 30, 0), Qt::UTC);
    r.transcriptID = kTranscript;
    r.transcriptTitle = QStringLiteral("a/b \"q\"\nÅ");
    r.succeeded = 1;
    r.failed = 1;
    r.skipped = 1;
    r.duration = 2.5;
    r.runID = kRun;
    // The three outcomes cover the optional fields: an exit code or error without a value is left
    // out of the line, while an empty output sample is still written as "".
    r.commands = {
        {kCommand, QStringLiteral("ok"), LocalAIIngestOutcome::succeeded, 0, 1.25, std::nullopt, QStringLiteral("hi")},
        {kCommand, QStringLiteral("bad"), LocalAIIngestOutcome::failed, std::nullopt, 0.5,
         QStringLiteral("timedOut(after: 1.0 seconds)"), QString()},
        {kCommand, QStringLiteral("off"), LocalAIIngestOutcome::skipped, std::nullopt, 0, std::nullopt, QString()},
    };
    const QByteArray golden =
        R"j({"commands":[)j"
        R"j({"commandID":"11111111-1111-4111-8111-111111111111","commandName":"ok","duration":1.25,"exitCode":0,"outcome":"succeeded","stdoutSample":"hi"},)j"
        R"j({"commandID":"11111111-1111-4111-8111-111111111111","commandName":"bad","duration":0.5,"error":"timedOut(after: 1.0 seconds)","outcome":"failed","stdoutSample":""},)j"
        R"j({"commandID":"11111111-1111-4111-8111-111111111111","commandName":"off","duration":0,"outcome":"skipped","stdoutSample":""}],)j"
        R"j("duration":2.5,"failed":1,"runID":"22222222-2222-4222-8222-222222222222","skipped":1,"succeeded":1,)j"
        R"j("timestamp":"2025-03-01T09:30:00Z","transcriptID":"00000000-0000-4000-8000-00000000ABCD",)j"
        R"j("transcriptTitle":"a/b \"q\"\nÅ","version":1})j";
    EXPECT_EQ(r.encodedLine(), golden);
    // The way back is checked against the same literal, so the encoder and the decoder cannot
    // drift together unnoticed.
    EXPECT_EQ(decodeJson<LocalAIIngestRunRecord>(golden), r);
}

// The cap includes the new record, so at most cap minus one old lines survive, and those are the
// newest.
TEST(RunHistoryStoreTest, AppendKeepsTheCap)
{
    struct Case
    {
        const char *name;
        int cap;
        QByteArray before;
        QList<QByteArray> keptOldLines;
    };
    // Lines are counted, not records, and their content is not checked. With cap 3, "\n\nz\n"
    // holds two empty lines and "z"; the new record makes four, so the first empty line goes. A
    // last line without a line feed counts as a whole line and must not run into the new record.
    const std::vector<Case> cases{
        {"cap 0 acts as 1", 0, "a\nb\n", {}},
        {"exactly at the cap", 3, "a\nb\nc\n", {"b", "c"}},
        {"over the cap (someone else wrote)", 3, "a\nb\nc\nd\ne\n", {"d", "e"}},
        {"last line without its line feed", 3, "a\nb", {"a", "b"}},
        {"fragment trimmed into a whole line", 2, "a\nb", {"b"}},
        {"empty lines count", 3, "\n\nz\n", {"", "z"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir vault;
        if (!c.before.isEmpty())
            vault.writeFile(QStringLiteral(".corvane/ai-ingest-runs.jsonl"), c.before);
        LocalAIIngestRunHistoryStore store(c.cap);
        runTask(store.append(record(7), vault.path()));
        QList<QByteArray> expected = c.keptOldLines;
        expected << record(7).encodedLine();
        EXPECT_EQ(lines(vault), expected);
        // The next append relies on this line feed to start on a line of its own.
        EXPECT_TRUE(vault.readFile(QStringLiteral(".corvane/ai-ingest-runs.jsonl")).endsWith('\n'));
    }
}

TEST(RunHistoryStoreTest, ThousandsOfRunsRoundTripWithinTheCap)
{
    TempDir vault;
    LocalAIIngestRunHistoryStore store;
    // Numbers 0 to 1004 go in. The default cap is 1000 lines, so the five oldest drop out and
    // record 5 becomes the oldest one left.
    for (int i = 0; i < 1005; ++i)
        store.appendNow(record(i), vault.path());
    EXPECT_EQ(lines(vault).size(), 1000);
    // Newest first: 50 records run from 1004 down to 955.
    const auto newest = runTask(store.latest(50, vault.path()));
    ASSERT_EQ(newest.size(), 50u);
    EXPECT_EQ(newest.front(), record(1004));
    EXPECT_EQ(newest.back(), record(955));
    // Asking for more than there is returns what there is.
    const auto all = store.latestNow(5000, vault.path());
    ASSERT_EQ(all.size(), 1000u);
    EXPECT_EQ(all.back(), record(5));
}

TEST(RunHistoryStoreTest, ReadersSkipWhatTheyCannotUse)
{
    TempDir vault;
    QByteArray version2 = record(2).encodedLine();
    // Still valid JSON with all its fields, so the version number alone has to make the reader
    // skip it.
    version2.replace("\"version\":1", "\"version\":2");
    QByteArray noSample = record(3).encodedLine();
    // Renaming the key takes a required field away from a line that is otherwise valid JSON.
    noSample.replace("\"transcriptTitle\"", "\"x\"");
    vault.writeFile(QStringLiteral(".corvane/ai-ingest-runs.jsonl"),
                    record(1).encodedLine() + "\n\nnot json\n" + version2 + "\n" + noSample + "\n"
                        + record(4).encodedLine() + "\n");
    LogCapture logs(LogCapture::Reveal::everything);
    LocalAIIngestRunHistoryStore store;
    EXPECT_EQ(store.latestNow(10, vault.path()), (std::vector{record(4), record(1)}));
    // The two are "not json" and the record without its title. The empty line is passed over
    // without a message, and the other version is logged in its own words.
    EXPECT_EQ(logs.linesContaining(QStringLiteral("latest: failed to decode row")).size(), 2);
    EXPECT_EQ(logs.linesContaining(QStringLiteral("unknown version=2")).size(), 1);
    EXPECT_TRUE(store.latestNow(0, vault.path()).empty());
    // A vault folder that does not exist reads as an empty history, not as an error.
    EXPECT_TRUE(store.latestNow(10, vault.filePath(QStringLiteral("elsewhere"))).empty());
}

TEST(RunHistoryStoreTest, ClearEmptiesButNeverCreates)
{
    TempDir vault;
    LocalAIIngestRunHistoryStore store;
    runTask(store.clear(vault.path()));
    // Clearing a vault without a history must not leave an empty history folder in it.
    EXPECT_FALSE(QFileInfo::exists(vault.filePath(QStringLiteral(".corvane"))));

    store.appendNow(record(1), vault.path());
    runTask(store.clear(vault.path()));
    EXPECT_TRUE(QFileInfo::exists(historyFile(vault)));
    // The file is emptied and kept, not deleted.
    EXPECT_EQ(QFileInfo(historyFile(vault)).size(), 0);
    EXPECT_TRUE(store.latestNow(10, vault.path()).empty());
    store.appendNow(record(2), vault.path());
    EXPECT_EQ(lines(vault), QList<QByteArray>{record(2).encodedLine()});
}

// The stores are separate objects, so a lock kept inside one of them would not hold the other
// back. The 200 lines stay well below the default cap, so a missing line means a lost append and
// not a trimmed one.
TEST(RunHistoryStoreTest, TwoStoresAppendingAtOnceLoseNoLine)
{
    TempDir vault;
    const LocalAIIngestRunHistoryStore first;
    const LocalAIIngestRunHistoryStore second;
    constexpr int perWriter = 100;
    std::thread a([&] {
        for (int i = 0; i < perWriter; ++i)
            first.appendNow(record(i), vault.path());
    });
    std::thread b([&] {
        for (int i = 0; i < perWriter; ++i)
            second.appendNow(record(1000 + i), vault.path());
    });
    // Both threads use the vault and the stores by reference, so they have to end before the file
    // is counted and before those go out of scope.
    a.join();
    b.join();
    EXPECT_EQ(lines(vault).size(), 2 * perWriter);
}

TEST(RunHistoryStoreTest, AnUnwritableVaultLeavesTheHistoryAlone)
{
    TempDir vault;
    // A file where the history folder should be.
    vault.writeFile(QStringLiteral(".corvane"), "not a folder");
    LogCapture logs;
    LocalAIIngestRunHistoryStore store;
    // The append ends without an exception: a history that cannot be written shows up in the log
    // and does not fail the caller.
    runTask(store.append(record(1), vault.path()));
    EXPECT_TRUE(logs.contains(QStringLiteral("append: ")));
    EXPECT_EQ(vault.readFile(QStringLiteral(".corvane")), QByteArray("not a folder"));
}

TEST(RunHistoryStoreTest, AHistoryOverItsSizeCapIsMovedAsideWhole)
{
    // The byte limit is separate from the line cap. The file built here passes 2048 bytes with far
    // fewer lines than the line cap allows, so it is the size that triggers the move.
    TempDir vault;
    // Valid lines, more bytes than the store loads.
    const LocalAIIngestRunHistoryStore small(LocalAIIngestRunHistoryStore::defaultMaxLineCount, 2048);
    QByteArray oversized;
    for (qint64 i = 0; oversized.size() <= 2048; ++i)
        oversized += record(i).encodedLine() + '\n';
    vault.writeFile(QStringLiteral(".corvane/ai-ingest-runs.jsonl"), oversized);
    // An earlier copy is never replaced.
    vault.writeFile(QStringLiteral(".corvane/ai-ingest-runs.jsonl.1"), "earlier\n");

    LogCapture logs;
    small.appendNow(record(9999), vault.path());
    EXPECT_EQ(vault.readFile(QStringLiteral(".corvane/ai-ingest-runs.jsonl.1")), QByteArray("earlier\n"));
    // The name ending in .1 is taken, so the copy goes to the next free number.
    EXPECT_EQ(vault.readFile(QStringLiteral(".corvane/ai-ingest-runs.jsonl.2")), oversized)
        << "the oversized history is kept byte for byte";
    // The history starts over with just the new record, since the old lines are in the copy.
    EXPECT_EQ(lines(vault), QList<QByteArray>{record(9999).encodedLine()});
    EXPECT_TRUE(logs.contains(QStringLiteral("moved aside")));
    const auto latest = small.latestNow(50, vault.path());
    ASSERT_EQ(latest.size(), 1u);
    EXPECT_EQ(latest.front().transcriptTitle, QStringLiteral("run 9999"));
}

TEST(RunHistoryStoreTest, AHistoryThatCannotBeReadIsNotReplaced)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "the superuser reads a file whatever its permissions";
    TempDir vault;
    const QString path = vault.writeFile(QStringLiteral(".corvane/ai-ingest-runs.jsonl"),
                                         record(1).encodedLine() + '\n');
    // The file can be written but not read. A store that took the failed read for an empty history
    // could then replace the old lines with the new record alone.
    ASSERT_TRUE(QFile::setPermissions(path, QFile::WriteOwner));
    LogCapture logs;
    LocalAIIngestRunHistoryStore().appendNow(record(2), vault.path());
    // Reading has to be allowed again before the test can look at the lines.
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
    EXPECT_EQ(lines(vault), QList<QByteArray>{record(1).encodedLine()});
    EXPECT_TRUE(logs.contains(QStringLiteral("cannot be read")));
}
