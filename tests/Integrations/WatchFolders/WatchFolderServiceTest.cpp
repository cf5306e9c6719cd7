// One folder watched through the kernel's notices: only finished, importable
// files are reported, once each.
#include "Integrations/WatchFolders/WatchFolderError.h"
#include "Integrations/WatchFolders/WatchFolderService.h"
#include "support/LogCapture.h"
#include "support/RunTask.h"
#include "support/SpeechFixture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstring>
#include <thread>

#include <sys/mount.h>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

QUrl fileUrl(const TempDir &dir, const QString &name)
{
    return QUrl::fromLocalFile(dir.filePath(name));
}

// Everything reported within `wait`, in order.
QList<QUrl> reported(const WatchFolderService &watcher, std::chrono::milliseconds wait = 400ms)
{
    spinFor(wait);
    QList<QUrl> urls;
    while (auto event = watcher.events().tryReceive())
        urls.append(event->fileURL);
    return urls;
}

void writeAt(const QString &path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
}

// A small file system of its own mounted at a folder while the object
// lives, as a disk is mounted at its mount point; unmount() takes it away
// (lazily, as a desktop's eject does when a file is still open).
class TestMount
{
public:
    explicit TestMount(QString at)
        : m_at(std::move(at))
    {
    }
    ~TestMount() { unmount(); }
    bool mount()
    {
        m_mounted = ::mount("tmpfs", QFile::encodeName(m_at).constData(), "tmpfs", 0, "size=1m") == 0;
        return m_mounted;
    }
    bool unmount()
    {
        if (!m_mounted)
            return true;
        m_mounted = ::umount2(QFile::encodeName(m_at).constData(), MNT_DETACH) != 0;
        return !m_mounted;
    }

private:
    QString m_at;
    bool m_mounted = false;
};

} // namespace

TEST(WatchFolderService, ReportsAFileOnceItsWriterIsDone)
{
    ASSERT_TRUE(speechToolsAvailable());
    TempDir source;
    ASSERT_TRUE(speakToWav(QStringLiteral("A note dropped into a watched folder. It is written slowly, a piece at a "
                                          "time, the way a recorder or a download writes its file."),
                           source.filePath(QStringLiteral("note.wav"))));
    const QByteArray audio = source.readFile(QStringLiteral("note.wav"));
    ASSERT_GT(audio.size(), 3 * 64 * 1024);

    TempDir dir;
    dir.writeFile(QStringLiteral("before.wav"), audio); // there before watching: known, never reported
    WatchFolderService watcher;
    watcher.start(QUrl::fromLocalFile(dir.path()));
    EXPECT_TRUE(watcher.isWatching());
    EXPECT_EQ(watcher.knownFiles(), QSet<QUrl>{fileUrl(dir, QStringLiteral("before.wav"))});

    // Written in 64 KiB pieces with pauses, through one open file.
    QFile out(dir.filePath(QStringLiteral("slow.wav")));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    for (qsizetype offset = 0; offset < audio.size(); offset += 64 * 1024) {
        out.write(audio.mid(offset, 64 * 1024));
        out.flush();
        EXPECT_TRUE(reported(watcher, 150ms).isEmpty()) << "reported while still being written";
    }
    out.close();
    EXPECT_EQ(reported(watcher), QList<QUrl>{fileUrl(dir, QStringLiteral("slow.wav"))});

    // Written again later: known, nothing new.
    dir.writeFile(QStringLiteral("slow.wav"), audio);
    dir.writeFile(QStringLiteral("before.wav"), audio);
    EXPECT_TRUE(reported(watcher).isEmpty());

    // A download under a temporary name counts once it has its real name.
    dir.writeFile(QStringLiteral("x.part"), audio);
    EXPECT_TRUE(reported(watcher).isEmpty());
    ASSERT_TRUE(QFile::rename(dir.filePath(QStringLiteral("x.part")), dir.filePath(QStringLiteral("x.wav"))));
    EXPECT_EQ(reported(watcher), QList<QUrl>{fileUrl(dir, QStringLiteral("x.wav"))});
}

TEST(WatchFolderService, OnlyImportableNamesAtTheFolderLevelCount)
{
    TempDir dir;
    dir.makeDir(QStringLiteral("sub"));
    WatchFolderService watcher;
    watcher.start(QUrl::fromLocalFile(dir.path()));

    for (const char *name : {"notes.txt", "noextension", ".take.m4a", "sub/inner.wav", "Song.MP3"})
        dir.writeFile(QString::fromUtf8(name), "bytes");
    EXPECT_EQ(reported(watcher), QList<QUrl>{fileUrl(dir, QStringLiteral("Song.MP3"))});

    // Renamed inside the folder: a new name is a new file.
    ASSERT_TRUE(QFile::rename(dir.filePath(QStringLiteral("Song.MP3")), dir.filePath(QStringLiteral("b.m4a"))));
    EXPECT_EQ(reported(watcher), QList<QUrl>{fileUrl(dir, QStringLiteral("b.m4a"))});

    // Deleted, then copied in again under the same name: reported again.
    ASSERT_TRUE(QFile::remove(dir.filePath(QStringLiteral("b.m4a"))));
    EXPECT_TRUE(reported(watcher).isEmpty());
    dir.writeFile(QStringLiteral("b.m4a"), "again");
    EXPECT_EQ(reported(watcher), QList<QUrl>{fileUrl(dir, QStringLiteral("b.m4a"))});
}

TEST(WatchFolderService, StartFailuresLeaveItIdle)
{
    TempDir dir;
    const QString file = dir.writeFile(QStringLiteral("plain.wav"), "x");
    struct Case
    {
        const char *label;
        QString path;
        WatchFolderErrorCode expected;
    };
    const Case cases[] = {
        {"missing", dir.filePath(QStringLiteral("nowhere")), WatchFolderErrorCode::folderUnreadable},
        {"a file", file, WatchFolderErrorCode::folderUnreadable},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        WatchFolderService watcher;
        try {
            watcher.start(QUrl::fromLocalFile(c.path));
            ADD_FAILURE() << "started";
        } catch (const WatchFolderError &error) {
            EXPECT_EQ(error.code(), c.expected);
            EXPECT_EQ(error.path(), c.path);
        }
        EXPECT_FALSE(watcher.isWatching());
    }

    // A second start keeps the first folder; stop then start elsewhere
    // reports only what arrives in the new folder.
    TempDir other;
    other.writeFile(QStringLiteral("old.wav"), "x");
    WatchFolderService watcher;
    watcher.start(QUrl::fromLocalFile(dir.path()));
    try {
        watcher.start(QUrl::fromLocalFile(other.path()));
        ADD_FAILURE() << "started twice";
    } catch (const WatchFolderError &error) {
        EXPECT_EQ(error.code(), WatchFolderErrorCode::alreadyRunning);
    }
    EXPECT_TRUE(watcher.knownFiles().contains(QUrl::fromLocalFile(file)));
    watcher.stop();
    watcher.stop(); // idle: nothing happens
    watcher.start(QUrl::fromLocalFile(other.path()));
    dir.writeFile(QStringLiteral("ignored.wav"), "x");
    other.writeFile(QStringLiteral("new.wav"), "x");
    EXPECT_EQ(reported(watcher), QList<QUrl>{fileUrl(other, QStringLiteral("new.wav"))});
}

TEST(WatchFolderService, DrainProcessesEveryImportableFileAndCountsSuccesses)
{
    TempDir dir;
    WatchFolderService watcher;
    try {
        runTask(watcher.drain([] { return false; }, [](QUrl) -> QCoro::Task<void> { co_return; }), 5s);
        ADD_FAILURE() << "drained while idle";
    } catch (const WatchFolderError &error) {
        EXPECT_EQ(error.path(), QStringLiteral("<no active watch>"));
    }

    for (const char *name : {"a.wav", "b.mp3", "c.mov", "skip.txt"})
        dir.writeFile(QString::fromUtf8(name), "x");
    watcher.start(QUrl::fromLocalFile(dir.path()));
    QList<QUrl> seen;
    const int processed = runTask(watcher.drain([] { return false; },
                                                [&seen](QUrl url) -> QCoro::Task<void> {
                                                    seen.append(url);
                                                    if (url.fileName() == u"b.mp3")
                                                        throw std::runtime_error("cannot import");
                                                    co_return;
                                                }),
                                  5s);
    EXPECT_EQ(processed, 2);
    EXPECT_EQ(seen.size(), 3);

    LogCapture log;
    EXPECT_EQ(runTask(watcher.drain([] { return true; }, [](QUrl) -> QCoro::Task<void> { co_return; }), 5s), 0);
    EXPECT_TRUE(log.contains(QStringLiteral("Background drain expired after 0 file(s)")));
}

TEST(WatchFolderService, AFolderThatGoesAwayEndsTheWatchWithALogLine)
{
    TempDir dir;
    const QString folder = dir.makeDir(QStringLiteral("watched"));
    WatchFolderService watcher;
    watcher.start(QUrl::fromLocalFile(folder));
    LogCapture log;
    ASSERT_TRUE(QDir(folder).removeRecursively());
    EXPECT_TRUE(waitUntil([&] { return !watcher.isWatching(); }, 3s));
    EXPECT_TRUE(log.contains(QStringLiteral("Directory scan failed for")));
}

// The folder renamed away and back, or deleted and made again: the watcher
// watches it again once it is back and reports what arrived meanwhile; what
// it knew before stays known.
TEST(WatchFolderService, AFolderThatComesBackIsWatchedAgain)
{
    struct Case
    {
        const char *name;
        std::function<void(const QString &folder, const QString &away)> goAway;
        std::function<void(const QString &folder, const QString &away)> comeBack;
    };
    const Case cases[] = {
        {"renamed away and back",
         [](const QString &folder, const QString &away) { ASSERT_TRUE(QDir().rename(folder, away)); },
         [](const QString &folder, const QString &away) { ASSERT_TRUE(QDir().rename(away, folder)); }},
        {"deleted and made again", [](const QString &folder, const QString &) { QDir(folder).removeRecursively(); },
         [](const QString &folder, const QString &) { ASSERT_TRUE(QDir().mkdir(folder)); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const QString folder = dir.makeDir(QStringLiteral("watched"));
        const QString away = dir.filePath(QStringLiteral("elsewhere"));
        const QString known = folder + QStringLiteral("/known.wav");
        writeAt(known);
        WatchFolderService watcher;
        watcher.start(QUrl::fromLocalFile(folder));

        c.goAway(folder, away);
        ASSERT_TRUE(waitUntil([&] { return watcher.isWaitingForFolder(); }, 3s));
        // Added while the folder is away, under its other name.
        if (QFileInfo(away).isDir())
            writeAt(away + QStringLiteral("/while-away.wav"));
        c.comeBack(folder, away);
        ASSERT_TRUE(waitUntil([&] { return watcher.isWatching(); }, 3s));
        writeAt(folder + QStringLiteral("/after.wav"));

        QList<QUrl> expected;
        if (QFileInfo::exists(folder + QStringLiteral("/while-away.wav")))
            expected.append(QUrl::fromLocalFile(folder + QStringLiteral("/while-away.wav")));
        expected.append(QUrl::fromLocalFile(folder + QStringLiteral("/after.wav")));
        EXPECT_EQ(reported(watcher), expected);
    }
}

// A disk unmounted and mounted again brings no folder notice. The watcher
// follows the mount table: a watched mount point waits for its disk (its
// empty folder beneath is not the folder, and what was known stays known),
// a folder on the disk is looked for again, and both report what arrives.
TEST(WatchFolderService, AFolderOnADiskMountedAgainIsWatchedAgain)
{
    struct Case
    {
        const char *name;
        QString below; // the watched folder inside the mount ("" : the mount point)
    };
    const Case cases[] = {{"the mount point itself", QString()}, {"a folder on the disk", QStringLiteral("Recordings")}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const QString point = dir.makeDir(QStringLiteral("disk"));
        TestMount disk(point);
        if (!disk.mount())
            GTEST_SKIP() << "no right to mount here: " << std::strerror(errno);
        const QString folder = c.below.isEmpty() ? point : point + u'/' + c.below;
        if (!c.below.isEmpty()) {
            ASSERT_TRUE(QDir().mkdir(folder));
        }
        writeAt(folder + QStringLiteral("/known.wav"));
        WatchFolderService watcher;
        watcher.start(QUrl::fromLocalFile(folder));

        LogCapture log;
        ASSERT_TRUE(disk.unmount());
        ASSERT_TRUE(waitUntil([&] { return watcher.isWaitingForFolder(); }, 3s));
        // The folder's end has been handled (an old watcher resumed within it).
        ASSERT_TRUE(waitUntil([&] { return log.contains(QStringLiteral("waiting for it to come back")); }, 3s));
        EXPECT_FALSE(log.contains(QStringLiteral("Watch resumed"))) << "watching the mount point without its disk";

        ASSERT_TRUE(disk.mount());
        if (!c.below.isEmpty()) {
            ASSERT_TRUE(QDir().mkdir(folder));
        }
        writeAt(folder + QStringLiteral("/known.wav"));
        ASSERT_TRUE(waitUntil([&] { return watcher.isWatching(); }, 3s));
        writeAt(folder + QStringLiteral("/after.wav"));
        EXPECT_EQ(reported(watcher), QList<QUrl>{QUrl::fromLocalFile(folder + QStringLiteral("/after.wav"))});
    }
}

// A disk mounted over a folder that is being watched: the watch moves onto
// it, and a file written there (before or after the move) is reported.
TEST(WatchFolderService, ADiskMountedOverAWatchedFolderIsWatched)
{
    TempDir dir;
    const QString folder = dir.makeDir(QStringLiteral("watched"));
    WatchFolderService watcher;
    watcher.start(QUrl::fromLocalFile(folder));
    TestMount disk(folder);
    if (!disk.mount())
        GTEST_SKIP() << "no right to mount here: " << std::strerror(errno);
    const QUrl onTheDisk = QUrl::fromLocalFile(folder + QStringLiteral("/on-the-disk.wav"));
    writeAt(onTheDisk.toLocalFile());
    QList<QUrl> urls;
    EXPECT_TRUE(waitUntil(
        [&] {
            while (auto event = watcher.events().tryReceive())
                urls.append(event->fileURL);
            return !urls.isEmpty();
        },
        3s));
    EXPECT_EQ(urls, QList<QUrl>{onTheDisk});
}
