// Several folders at once and the start-up drain of the helper's spool.
#include "Integrations/WatchFolders/MultiWatchFolderService.h"
#include "Integrations/WatchFolders/WatchSpoolWriter.h"
#include "support/LogCapture.h"
#include "support/RunTask.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <algorithm>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

WatchedFolderEntry entryFor(const QString &path, bool enabled = true)
{
    WatchedFolderEntry entry = WatchedFolderEntry::forFolder(path);
    entry.enabled = enabled;
    return entry;
}

QList<TaggedWatchFolderEvent> received(const MultiWatchFolderService &service)
{
    spinFor(400ms);
    QList<TaggedWatchFolderEvent> events;
    while (auto event = service.events().tryReceive())
        events.append(*event);
    return events;
}

} // namespace

TEST(MultiWatchFolderService, WatchesEachEnabledFolderAndTagsItsReports)
{
    TempDir a, b, c;
    const WatchedFolderEntry first = entryFor(a.path());
    const WatchedFolderEntry second = entryFor(b.path());
    const WatchedFolderEntry off = entryFor(c.path(), false);
    WatchedFolderEntry broken = entryFor(a.filePath(QStringLiteral("missing")));

    MultiWatchFolderService service;
    LogCapture log;
    service.start({first, broken, second, off});
    EXPECT_EQ(service.activeFolderCount(), 2);
    EXPECT_EQ(log.linesContaining(QStringLiteral("Failed to start watcher for")).size(), 1);
    service.apply({first, broken, second, off}); // nothing changes for the running two
    EXPECT_EQ(service.activeFolderCount(), 2);

    b.writeFile(QStringLiteral("talk.m4a"), "x");
    c.writeFile(QStringLiteral("unwatched.wav"), "x");
    const TaggedWatchFolderEvent talk{
        second.id, WatchFolderEvent::fileAdded(QUrl::fromLocalFile(b.filePath(QStringLiteral("talk.m4a"))))};
    EXPECT_EQ(received(service), QList<TaggedWatchFolderEvent>{talk});

    // The same entry pointing at a new folder watches the new folder only.
    WatchedFolderEntry moved = second;
    moved.folderPath = c.path();
    service.apply({first, moved});
    EXPECT_EQ(service.activeFolderCount(), 2);
    b.writeFile(QStringLiteral("old-place.wav"), "x");
    c.writeFile(QStringLiteral("new-place.wav"), "x");
    const auto events = received(service);
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].folderID, second.id);
    EXPECT_EQ(events[0].event.fileURL.fileName(), QStringLiteral("new-place.wav"));

    // Disabled and removed entries stop; the merged stream stays open.
    service.apply({entryFor(a.path(), false)});
    EXPECT_EQ(service.activeFolderCount(), 0);
    service.apply({first});
    service.stopAll();
    EXPECT_EQ(service.activeFolderCount(), 0);
    service.apply({first});
    a.writeFile(QStringLiteral("after.wav"), "x");
    EXPECT_EQ(received(service).size(), 1);
}

// A folder renamed away is shown as not watched; renamed back it is watched
// again by itself, and a file added then is reported with its entry's id.
TEST(MultiWatchFolderService, AFolderRenamedAwayAndBackIsWatchedAgain)
{
    TempDir dir;
    const QString folder = dir.makeDir(QStringLiteral("inbox"));
    const QString away = dir.filePath(QStringLiteral("inbox-renamed"));
    const WatchedFolderEntry entry = entryFor(folder);
    MultiWatchFolderService service;
    int changes = 0;
    QObject::connect(&service, &MultiWatchFolderService::watchingChanged, [&] { ++changes; });
    service.apply({entry});
    ASSERT_TRUE(service.isWatching(entry.id));
    EXPECT_FALSE(service.isUnwatched(entry.id));

    ASSERT_TRUE(QDir().rename(folder, away));
    ASSERT_TRUE(waitUntil([&] { return service.isUnwatched(entry.id); }, 3s));
    EXPECT_EQ(service.activeFolderCount(), 0);
    const int changesWhileAway = changes;
    ASSERT_TRUE(QDir().rename(away, folder));
    ASSERT_TRUE(waitUntil([&] { return service.isWatching(entry.id); }, 3s));
    EXPECT_GT(changes, changesWhileAway);

    dir.writeFile(QStringLiteral("inbox/after.wav"), "x");
    const TaggedWatchFolderEvent after{
        entry.id, WatchFolderEvent::fileAdded(QUrl::fromLocalFile(dir.filePath(QStringLiteral("inbox/after.wav"))))};
    EXPECT_EQ(received(service), QList<TaggedWatchFolderEvent>{after});
}

TEST(MultiWatchFolderService, TheSpoolDrainImportsEachTrustedFileOnce)
{
    TempDir watched, elsewhere, spoolDir;
    WatchedFolderEntry folder = entryFor(watched.path());
    folder.customDestinationSubfolder = QStringLiteral("From Phone");
    const QString spool = spoolDir.filePath(QStringLiteral("WatchSpool"));
    WatchSpoolWriter writer(spool);
    const auto spoolFor = [&](const QString &path, const QUuid &folderID = {}) {
        WatchSpoolEntry entry{QUuid::createUuid(), folderID.isNull() ? folder.id : folderID, QUrl::fromLocalFile(path),
                              QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch(), Qt::UTC)};
        writer.write(entry);
        return entry;
    };
    const QString fresh = watched.writeFile(QStringLiteral("fresh.wav"), "x");
    const QString stored = watched.writeFile(QStringLiteral("stored.wav"), "x");
    const QString failing = watched.writeFile(QStringLiteral("failing.wav"), "x");
    spoolFor(fresh);
    spoolFor(stored);
    const WatchSpoolEntry failed = spoolFor(failing);
    spoolFor(elsewhere.writeFile(QStringLiteral("outside.wav"), "x")); // not in its folder
    spoolFor(watched.writeFile(QStringLiteral("script.sh"), "x"));     // not importable
    spoolFor(watched.makeLink(QStringLiteral("link.wav"), elsewhere.filePath(QStringLiteral("outside.wav"))));
    spoolFor(watched.filePath(QStringLiteral("gone.wav")));
    spoolFor(fresh, QUuid::createUuid()); // a folder no longer in the list

    QList<QPair<QString, std::optional<QString>>> ingested;
    MultiWatchFolderService service;
    const auto drain = [&] {
        runTask(service.drainSpool(
                    WatchSpoolReader(spool), {folder},
                    [&](QUrl url) -> QCoro::Task<bool> { co_return url.fileName() == u"stored.wav"; },
                    [&](QUrl url, std::optional<QString> subfolder) -> QCoro::Task<SpoolIngestOutcome> {
                        ingested.append({url.fileName(), subfolder});
                        co_return url.fileName() == u"failing.wav" ? SpoolIngestOutcome::failed
                                                                   : SpoolIngestOutcome::stored;
                    }),
                10s);
    };
    drain();
    std::sort(ingested.begin(), ingested.end(), [](const auto &l, const auto &r) { return l.first > r.first; });
    EXPECT_EQ(
        ingested,
        (QList<QPair<QString, std::optional<QString>>>{{QStringLiteral("fresh.wav"), QStringLiteral("From Phone")},
                                                       {QStringLiteral("failing.wav"), QStringLiteral("From Phone")}}));
    // Only the failed import waits for the next launch.
    EXPECT_EQ(WatchSpoolReader(spool).list(), QList<WatchSpoolEntry>{failed});

    ingested.clear();
    drain();
    EXPECT_EQ(ingested.size(), 1);
}

TEST(MultiWatchFolderService, TheWatcherAndTheSpoolDrainAcceptTheSameLinks)
{
    // One rule for a file that arrives while the app watches and for one the
    // helper spooled while it was closed: its real path must be a regular
    // file inside the folder.
    TempDir watched, outside, staging, spoolDir;
    const QString inside = watched.writeFile(QStringLiteral("inside.wav"), "x");
    const QString fifo = watched.makeFifo(QStringLiteral("pipe.fifo"));
    const QString elsewhere = outside.writeFile(QStringLiteral("outside.wav"), "x");
    struct Case
    {
        QString link;
        QString target;
        bool imported;
    };
    const Case cases[] = {
        {QStringLiteral("to-outside.wav"), elsewhere, false},
        {QStringLiteral("to-fifo.wav"), fifo, false},
        {QStringLiteral("to-inside.wav"), inside, true},
    };
    QStringList accepted;
    for (const Case &c : cases) {
        if (c.imported)
            accepted << c.link;
    }
    const WatchedFolderEntry folder = entryFor(watched.path());

    // In the app: each link is moved into the watched folder, then a plain
    // file marks the end (reports come in the order the changes happened).
    MultiWatchFolderService service;
    service.start({folder});
    for (const Case &c : cases)
        ASSERT_TRUE(QFile::rename(staging.makeLink(c.link, c.target), watched.filePath(c.link)));
    watched.writeFile(QStringLiteral("end.wav"), "x");
    QStringList reported;
    ASSERT_TRUE(waitUntil(
        [&] {
            while (auto tagged = service.events().tryReceive())
                reported << tagged->event.fileURL.fileName();
            return reported.contains(QStringLiteral("end.wav"));
        },
        10s));
    EXPECT_EQ(reported, accepted + QStringList{QStringLiteral("end.wav")});

    // At start-up: the helper spooled the same links.
    const QString spool = spoolDir.filePath(QStringLiteral("WatchSpool"));
    WatchSpoolWriter writer(spool);
    for (const Case &c : cases)
        writer.write(WatchSpoolEntry{QUuid::createUuid(), folder.id, QUrl::fromLocalFile(watched.filePath(c.link)),
                                     QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch(), Qt::UTC)});
    QStringList ingested;
    runTask(service.drainSpool(
                WatchSpoolReader(spool), {folder}, [](QUrl) -> QCoro::Task<bool> { co_return false; },
                [&](QUrl url, std::optional<QString>) -> QCoro::Task<SpoolIngestOutcome> {
                    ingested << url.fileName();
                    co_return SpoolIngestOutcome::stored;
                }),
            10s);
    EXPECT_EQ(ingested, accepted);
}

// The import may move a file (into the vault) before it fails: the entry then
// points at the moved file, which the next drain trusts in the folder the
// import moves files into and imports from there. A moved file that is gone
// since is reported, not silently forgotten; files the drain skips for other
// reasons are not reported.
TEST(MultiWatchFolderService, AFailedImportThatMovedItsFileLeavesTheEntryPointingAtIt)
{
    TempDir watched, relocation, spoolDir;
    const WatchedFolderEntry folder = entryFor(watched.path());
    const QString spool = spoolDir.filePath(QStringLiteral("WatchSpool"));
    WatchSpoolWriter writer(spool);
    const auto spoolFor = [&](const QString &path) {
        WatchSpoolEntry entry{QUuid::createUuid(), folder.id, QUrl::fromLocalFile(path),
                              QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch(), Qt::UTC)};
        writer.write(entry);
        return entry;
    };
    const WatchSpoolEntry memo = spoolFor(watched.writeFile(QStringLiteral("memo.wav"), "x"));
    spoolFor(watched.filePath(QStringLiteral("deleted.wav"))); // gone from the watched folder: not reported
    const WatchSpoolEntry lost = spoolFor(relocation.filePath(QStringLiteral("lost.wav")));

    bool succeed = false;
    QStringList ingested;
    MultiWatchFolderService service;
    const auto drain = [&] {
        return runTask(service.drainSpool(
                           WatchSpoolReader(spool), {folder}, [](QUrl) -> QCoro::Task<bool> { co_return false; },
                           [&](QUrl url, std::optional<QString>) -> QCoro::Task<SpoolIngestOutcome> {
                               ingested.append(url.toLocalFile());
                               if (succeed)
                                   co_return SpoolIngestOutcome::stored;
                               // Moves the file, then fails.
                               const QString moved = relocation.filePath(QStringLiteral("moved-") + url.fileName());
                               EXPECT_TRUE(QFile::rename(url.toLocalFile(), moved));
                               co_return SpoolIngestOutcome::failure(QStringLiteral("No speech model is installed."),
                                                                     QUrl::fromLocalFile(moved));
                           },
                           {relocation.path()}),
                       10s);
    };

    const SpoolDrainReport first = drain();
    const QString moved = relocation.filePath(QStringLiteral("moved-memo.wav"));
    EXPECT_EQ(ingested, QStringList{watched.filePath(QStringLiteral("memo.wav"))});
    EXPECT_EQ(first.imported, 0);
    // The spool lists its entries in no particular order.
    EXPECT_EQ(first.unimported.size(), 2);
    EXPECT_TRUE(first.unimported.contains(SpoolDrainReport::Unimported{
        QUrl::fromLocalFile(moved), QStringLiteral("No speech model is installed."), true}));
    EXPECT_TRUE(first.unimported.contains(
        SpoolDrainReport::Unimported{lost.fileURL, QStringLiteral("the file is gone"), false}));
    WatchSpoolEntry following = memo;
    following.fileURL = QUrl::fromLocalFile(moved);
    EXPECT_EQ(WatchSpoolReader(spool).list(), QList<WatchSpoolEntry>{following});

    succeed = true;
    ingested.clear();
    const SpoolDrainReport second = drain();
    EXPECT_EQ(ingested, QStringList{moved});
    EXPECT_EQ(second.imported, 1);
    EXPECT_TRUE(second.unimported.isEmpty());
    EXPECT_TRUE(WatchSpoolReader(spool).list().isEmpty());
}
