// The list's owner: moves, duplicates through links, the status of the first
// enabled folder, and writes that fail are reported.
#include "Integrations/WatchFolders/WatchFolderStore.h"
#include "Integrations/WatchFolders/WatchedFoldersError.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

// Display names in list order, so a whole arrangement can be compared at once.
QStringList names(const WatchFolderStore &store)
{
    QStringList result;
    for (const auto &entry : store.folders())
        result.append(entry.displayName);
    return result;
}

} // namespace

// The destination is a gap between rows, counted before the row is taken out. Moving 0 to 2 in A,
// B, C puts A in the gap before C and gives B, A, C; gap 3 is the end of the list.
TEST(WatchFolderStore, MovesLikeADragBetweenRows)
{
    struct Case
    {
        int source;
        int destination;
        QStringList expected;
        // Whether the move saves the list, which is not the same as whether the order changes. 0
        // to 1 drops A into the gap right after itself: the order stays, yet the list is written.
        // 1 to 1, a gap past the end (4) and a negative source write nothing.
        bool writes;
    };
    const Case cases[] = {
        {0, 2, {"B", "A", "C"}, true},   {2, 0, {"C", "A", "B"}, true},  {0, 3, {"B", "C", "A"}, true},
        {0, 1, {"A", "B", "C"}, true},   {1, 1, {"A", "B", "C"}, false}, {0, 4, {"A", "B", "C"}, false},
        {-1, 0, {"A", "B", "C"}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.source << " -> " << c.destination);
        TempDir dir;
        WatchFolderStore store(QStringLiteral("group.test"), WatchFolderStorePersistence(dir.path()));
        for (const char *name : {"A", "B", "C"})
            store.addFolder(dir.makeDir(QString::fromUtf8(name)));
        const QString file = store.persistence().filePath();
        // Adding the folders has already written the list. With that file removed, its presence
        // after the move can only come from the move itself.
        QFile::remove(file);
        store.moveFolder(c.source, c.destination);
        EXPECT_EQ(names(store), c.expected);
        EXPECT_EQ(QFile::exists(file), c.writes);
        if (c.writes) {
            EXPECT_EQ(store.persistence().read(), store.folders());
        }
    }
}

// The link is added first and its target second, so a plain comparison of the two paths would not
// find the duplicate; both must be resolved before they are compared.
TEST(WatchFolderStore, AFolderReachedThroughALinkIsADuplicate)
{
    TempDir dir;
    const QString real = dir.makeDir(QStringLiteral("Recordings"));
    const QString link = dir.makeLink(QStringLiteral("shortcut"), real);
    WatchFolderStore store(QStringLiteral("group.test"), WatchFolderStorePersistence(dir.path()));
    store.addFolder(link);
    // This is a copy, so the later checks compare against the entry as it was first added.
    const WatchedFolderEntry added = store.folders().first();
    EXPECT_EQ(added.folderPath, link); // kept as chosen
    EXPECT_EQ(added.displayName, QStringLiteral("shortcut"));
    EXPECT_TRUE(added.enabled);
    EXPECT_FALSE(added.customDestinationSubfolder.has_value());
    const QByteArray before = dir.readFile(QStringLiteral("watchHelper/folders.v1.json"));
    try {
        store.addFolder(real);
        ADD_FAILURE() << "added twice";
    } catch (const WatchedFoldersError &error) {
        // The error carries the id of the entry already in the list, so a caller can tell which
        // folder it clashed with.
        EXPECT_EQ(error.existingID(), added.id);
    }
    EXPECT_EQ(store.folders().size(), 1);
    // A refused folder must not touch the file either; the bytes are the same as before the
    // attempt.
    EXPECT_EQ(dir.readFile(QStringLiteral("watchHelper/folders.v1.json")), before);

    // A new store reads the list back.
    WatchFolderStore reopened(QStringLiteral("group.test"), WatchFolderStorePersistence(dir.path()));
    EXPECT_EQ(reopened.folders(), store.folders());
}

TEST(WatchFolderStore, StatusFollowsTheFirstEnabledFolder)
{
    TempDir dir;
    WatchFolderStore store(QStringLiteral("group.test"), WatchFolderStorePersistence(dir.path()));
    EXPECT_EQ(store.watchStatus(), WatchFolderStatus::unconfigured());
    store.addFolder(dir.makeDir(QStringLiteral("first")));
    store.addFolder(dir.makeDir(QStringLiteral("second")));
    store.addFolder(dir.makeDir(QStringLiteral("third")));
    // The id is looked up by position on each call, so the same index means another folder after a
    // removal: ids(1) is "second" at first and "third" once "second" has been removed.
    const auto ids = [&](int i) { return store.folders()[i].id; };
    EXPECT_TRUE(store.watchStatus().isConfigured());
    EXPECT_EQ(store.watchStatus().name, QStringLiteral("first"));

    // The folder has to vanish before "first" is disabled, because that call recomputes the
    // status. "second" is then the first enabled entry, and being missing makes the status
    // unavailable; it is not skipped in favour of "third".
    ASSERT_TRUE(QDir(dir.filePath(QStringLiteral("second"))).removeRecursively());
    store.setEnabled(ids(0), false);
    EXPECT_EQ(store.watchStatus(), WatchFolderStatus::unavailable(WatchFolderUnavailableReason::missingDirectory));

    // Renaming writes but does not recompute the status.
    store.removeFolder(ids(1));
    EXPECT_EQ(store.watchStatus().name, QStringLiteral("third"));
    // "third" is at index 1 here, behind the disabled "first". The new name reaches the file at
    // once, while the status keeps the name it was last computed with.
    store.setDisplayName(ids(1), QStringLiteral("Renamed"));
    EXPECT_EQ(store.watchStatus().name, QStringLiteral("third"));
    EXPECT_EQ(store.persistence().read()[1].displayName, QStringLiteral("Renamed"));

    // Setting a value and then clearing it must remove the key from the file, not leave an empty
    // string or null behind.
    store.setCustomDestinationSubfolder(ids(1), QStringLiteral("Inbox"));
    store.setCustomDestinationSubfolder(ids(1), std::nullopt);
    EXPECT_FALSE(dir.readFile(QStringLiteral("watchHelper/folders.v1.json")).contains("customDestinationSubfolder"));

    // Two entries are still in the list, but none is enabled, and that gives the same status as an
    // empty list.
    store.setEnabled(ids(1), false);
    EXPECT_EQ(store.watchStatus(), WatchFolderStatus::unconfigured());

    // An unknown id changes and writes nothing.
    QFile::remove(store.persistence().filePath());
    store.removeFolder(QUuid::createUuid());
    store.setDisplayName(QUuid::createUuid(), QStringLiteral("x"));
    EXPECT_FALSE(QFile::exists(store.persistence().filePath()));
}

TEST(WatchFolderStore, AFailedWriteIsReportedAndTheChangeKept)
{
    TempDir dir;
    // A plain file takes the place of the folder that the list is stored in, so each attempt to
    // save must fail.
    dir.writeFile(QStringLiteral("watchHelper"), "a file in the way");
    WatchFolderStore store(QStringLiteral("group.test"), WatchFolderStorePersistence(dir.path()));
    QStringList failures;
    // Without a context object the lambda runs directly in the emitting thread, so a failure
    // signalled during addFolder is already recorded when that call returns.
    QObject::connect(&store, &WatchFolderStore::persistenceFailed,
                     [&failures](const QString &message) { failures.append(message); });
    store.addFolder(dir.makeDir(QStringLiteral("music")));
    EXPECT_EQ(failures.size(), 1);
    // addFolder does not throw when saving fails: the entry stays in memory and the signal is the
    // only notice.
    EXPECT_EQ(store.folders().size(), 1);
}
