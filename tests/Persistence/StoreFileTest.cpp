// The store file on disk: private to its user, checked before every save
// that it is still the file that was opened, strict about its schema, and a
// folder we may not write is a permission error.
#include "Platform/Store/StoreTestSupport.h"

#include "Models/Recording.h"
#include "Models/Segment.h"
#include "Models/Transcript.h"
#include "Persistence/ModelContainerFactory.h"
#include "Platform/AppPaths.h"
#include "Platform/Store/SqliteDatabase.h"
#include "Platform/Store/StoreError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

// Returns the permission bits of whatever `path` leads to, following links as stat does. A path
// that can't be examined gives 0, so a missing file fails an expectation such as 0600 instead of
// passing unnoticed.
mode_t modeOf(const QString &path)
{
    struct stat status
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return 0;
    // The mask strips the file type: a regular file whose st_mode is 0100600 comes out as 0600.
    return status.st_mode & 07777;
}

// Each call draws a new id, so recordings with the same title are still separate rows. The growth
// test below relies on this when it inserts hundreds of equal titles.
std::shared_ptr<Recording> recordingTitled(const QString &title)
{
    return Recording::make(QUuid::createUuid(), QDateTime::currentDateTimeUtc(), 1.0, std::nullopt,
                           RecordingSource::microphone, title);
}

// Runs `body` as an ordinary account: file permissions do not bind root, so
// a root test drops to "nobody" in a child process. Returns body's result.
int runAsOrdinaryUser(const std::function<int()> &body)
{
    // An ordinary account is already bound by file permissions, so the body runs in this process
    // and no exit status is involved.
    if (::geteuid() != 0)
        return body();
    const pid_t child = ::fork();
    // The child hands its result back as an exit status, which keeps only the low eight bits:
    // `body` has to return 0 to 255 and stay clear of 100 and 101, which this helper uses itself.
    // _exit ends the child without running the destructors and exit handlers it inherited, so it
    // can't delete the temporary folder the parent still needs.
    if (child == 0) {
        // The group goes first, because after setuid the process no longer has the right to change
        // its group.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(100);
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // 101 marks a child that ended by a signal, so a crash is not mistaken for a result of `body`.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 101;
}

// Without root this does nothing, since the files already belong to the account that runs the
// test. It returns void because the ASSERT macros need that, and a failed one leaves only this
// helper, not the calling test.
void handToOrdinaryUser(const QString &path)
{
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
    }
}

} // namespace

// ---------------------------------------------------------------------------
// Privacy

TEST(StoreFile, TheLibraryFolderAndTheStoreAreTheUsersAlone)
{
    // The environment and the umask belong to the whole process, so both are remembered here and
    // set again at the end for the tests that follow.
    const QByteArray previousHome = qgetenv("XDG_DATA_HOME");
    QTemporaryDir home;
    // The "share" folder does not exist yet. Opening the store has to create it, which is what
    // lets its mode be checked below.
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/share")).toLocal8Bit());
    // Under 022 a plain create would give folders 0755 and files 0644, so finding 0700 and 0600
    // shows that the modes are set on purpose and don't come from the mask.
    const mode_t previousMask = ::umask(022); // the usual desktop umask
    {
        auto container = ModelContainerFactory::makePersistentContainer();
        container->mainContext().insert(recordingTitled(QStringLiteral("private")));
        container->mainContext().save();
        const QString store = ModelContainerFactory::storePath();
        EXPECT_EQ(modeOf(AppPaths::appDataDir()), 0700u);
        EXPECT_EQ(modeOf(home.path() + QStringLiteral("/share")), 0700u)
            << "a missing data home is created private too";
        EXPECT_EQ(modeOf(store), 0600u);
        // Checked while the container is still open, because SQLite normally removes the log when
        // the last connection closes.
        EXPECT_EQ(modeOf(store + QStringLiteral("-wal")), 0600u);
        ASSERT_TRUE(AppPaths::ensureDir(AppPaths::recordingsDir()));
        EXPECT_EQ(modeOf(AppPaths::recordingsDir()), 0700u);
    }
    ::umask(previousMask);
    qputenv("XDG_DATA_HOME", previousHome);
}

TEST(StoreFile, AnExistingFolderKeepsItsModeAndAFileInTheWayIsRefused)
{
    QTemporaryDir dir;
    const QString shared = dir.filePath(QStringLiteral("shared"));
    ASSERT_TRUE(QDir().mkdir(shared));
    // The mode is set explicitly because mkdir's result depends on the umask of whoever runs the
    // test.
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 0755), 0);
    // An existing folder is accepted as it is: it stays 0755 and is not tightened to the 0700 that
    // a newly made folder gets.
    EXPECT_TRUE(AppPaths::ensureDir(shared));
    EXPECT_EQ(modeOf(shared), 0755u);
    const QString blocker = dir.filePath(QStringLiteral("file"));
    ASSERT_TRUE(AppPaths::makePrivateFile(blocker));
    EXPECT_EQ(modeOf(blocker), 0600u);
    EXPECT_FALSE(AppPaths::ensureDir(blocker));
    // Here the obstacle is the parent: nothing can be created below a plain file, so the failure
    // has to come back from a deeper level too.
    EXPECT_FALSE(AppPaths::ensureDir(blocker + QStringLiteral("/below")));
}

// ---------------------------------------------------------------------------
// The file under an open store

struct ReplacedFileCase
{
    const char *name;
    // Runs while the store is open and its log is merged. `folder` is the temporary folder around
    // the store, for side files. A failed ASSERT inside leaves only the callback.
    std::function<void(const QString &path, const QString &folder)> change;
};

TEST(StoreFile, ASaveAfterTheFileWasDeletedMovedReplacedOrTruncatedFailsAndKeepsTheChanges)
{
    const std::vector<ReplacedFileCase> cases = {
        {"deleted", [](const QString &path, const QString &) { ASSERT_TRUE(QFile::remove(path)); }},
        {"moved away",
         [](const QString &path, const QString &folder) {
             ASSERT_TRUE(QFile::rename(path, folder + QStringLiteral("/elsewhere.sqlite")));
         }},
        {"replaced by a copy",
         [](const QString &path, const QString &folder) {
             const QString copy = folder + QStringLiteral("/copy.sqlite");
             ASSERT_TRUE(QFile::copy(path, copy));
             // std::rename puts the copy over an existing target, which QFile::rename refuses to
             // do. The path then names a different file with the same bytes, so comparing contents
             // alone would not reveal the change.
             ASSERT_EQ(std::rename(QFile::encodeName(copy).constData(), QFile::encodeName(path).constData()), 0);
         }},
        {"replaced by another database",
         [](const QString &path, const QString &folder) {
             const QString other = folder + QStringLiteral("/other.sqlite");
             // The temporary container is destroyed at the end of this statement, so the other
             // store is closed before its file is moved.
             openStore(other)->mainContext();
             ASSERT_TRUE(QFile::remove(path));
             // QFile::rename does not overwrite, hence the removal just before it.
             ASSERT_TRUE(QFile::rename(other, path));
         }},
        {"truncated to nothing", [](const QString &path, const QString &) { ASSERT_TRUE(QFile::resize(path, 0)); }},
        {"truncated by half",
         [](const QString &path, const QString &) { ASSERT_TRUE(QFile::resize(path, QFileInfo(path).size() / 2)); }},
        {"overwritten from the start",
         [](const QString &path, const QString &) {
             // ReadWrite keeps the existing length, so the path and the file itself stay the same
             // and only the first 4096 bytes turn to zero. They cover the 100-byte SQLite header.
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             file.write(QByteArray(4096, '\0'));
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Corvane.sqlite"));
        auto container = openStore(path);
        auto &context = container->mainContext();
        for (int i = 0; i < 200; ++i)
            context.insert(recordingTitled(QStringLiteral("before %1").arg(i)));
        context.save();
        // Merge the log so that the file holds every page.
        container->database().execute(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));

        c.change(path, dir.path());
        context.insert(recordingTitled(QStringLiteral("after")));
        int signals = 0;
        // Connected after the first save, so the counter sees only what the failing save might
        // emit.
        QObject::connect(container.get(), &ModelContainer::didSave, [&](const QStringList &) { ++signals; });
        try {
            context.save();
            ADD_FAILURE() << "expected a StoreError";
        } catch (const StoreError &error) {
            EXPECT_EQ(error.code(), StoreError::Code::saveFailed);
            // The message has to name the store's path, so that the reader can tell which file is
            // meant.
            EXPECT_TRUE(error.message().contains(path)) << error.message().toStdString();
        }
        // A refused save leaves the insert pending and announces nothing: listeners to didSave
        // must not hear of data that never reached the disk.
        EXPECT_TRUE(context.hasChanges());
        EXPECT_EQ(signals, 0);
        // Every later save fails the same way.
        EXPECT_THROW(context.save(), StoreError);
    }
}

// A file that takes the store's place while it is open (a backup put back,
// say) opens later as exactly that file: the log the open store left at the
// path is merged into the file it belongs to and taken away, whether a save
// noticed the change first or only closing the store did. A store moved away
// keeps everything it had saved.
TEST(StoreFile, TheLogOfAReplacedStoreIsNeverMergedIntoWhatTookItsPlace)
{
    enum class Change { backupPutBack, movedAway, deleted };
    const struct
    {
        const char *name;
        Change change;
        // True lets a save run into the change before the container closes; false leaves it to
        // closing alone to deal with the log.
        bool saveNotices;
    } cases[] = {
        {"a backup put back, noticed by a save", Change::backupPutBack, true},
        {"a backup put back, noticed on closing", Change::backupPutBack, false},
        {"moved away, noticed by a save", Change::movedAway, true},
        {"moved away, noticed on closing", Change::movedAway, false},
        {"deleted", Change::deleted, true},
    };
    const QString count = QStringLiteral("SELECT count(*) FROM Recording");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Corvane.sqlite"));
        const QString backup = dir.filePath(QStringLiteral("backup.sqlite"));
        const QString moved = dir.filePath(QStringLiteral("moved.sqlite"));
        {
            // The container lives only in this block. The checks after it depend on the store
            // being closed by then.
            auto container = openStore(path);
            auto &context = container->mainContext();
            for (int i = 0; i < 100; ++i)
                context.insert(recordingTitled(QStringLiteral("old %1").arg(i)));
            context.save();
            // Moves the 100 "old" rows into the main file, so that copying this single file gives
            // a complete backup.
            container->database().execute(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
            ASSERT_TRUE(QFile::copy(path, backup));
            // These stay in the log.
            for (int i = 0; i < 100; ++i)
                context.insert(recordingTitled(QStringLiteral("new %1").arg(i)));
            context.save();
            // Shows that the 100 "new" rows really sit in the log; with an empty log the case
            // would prove nothing.
            ASSERT_GT(QFileInfo(path + QStringLiteral("-wal")).size(), 0);

            switch (c.change) {
            case Change::backupPutBack:
                // The open connection still holds the earlier file, while the log beside the path
                // now stands next to the backup it doesn't belong to.
                ASSERT_EQ(std::rename(QFile::encodeName(backup).constData(), QFile::encodeName(path).constData()), 0);
                break;
            case Change::movedAway:
                ASSERT_TRUE(QFile::rename(path, moved));
                break;
            case Change::deleted:
                ASSERT_TRUE(QFile::remove(path));
                break;
            }
            if (c.saveNotices) {
                // This recording never reaches the disk, so the expected counts below leave it
                // out.
                context.insert(recordingTitled(QStringLiteral("refused")));
                EXPECT_THROW(context.save(), StoreError);
            }
        }
        // QFileInfo gives size 0 for a missing file, so a log that was removed and one that was
        // emptied both pass.
        EXPECT_LE(QFileInfo(path + QStringLiteral("-wal")).size(), 0);
        switch (c.change) {
        case Change::backupPutBack: {
            auto reopened = openStore(path);
            // The backup holds 100 rows. A count of 200 would mean that the log of the replaced
            // store had been replayed into it.
            EXPECT_EQ(reopened->mainContext().fetch<Recording>().size(), 100u);
            EXPECT_EQ(
                std::get<QString>(reopened->database().query(QStringLiteral("PRAGMA quick_check")).front().front()),
                QStringLiteral("ok"));
            break;
        }
        case Change::movedAway:
            // 100 rows from the file and 100 from the log: the log followed the store to its new
            // name.
            EXPECT_EQ(countRows(moved, count), 200);
            // Nothing is at the path any more, so this open makes a new store. Rows in it could
            // only come from a log left behind.
            EXPECT_EQ(openStore(path)->mainContext().fetch<Recording>().size(), 0u);
            break;
        case Change::deleted:
            EXPECT_EQ(openStore(path)->mainContext().fetch<Recording>().size(), 0u);
            break;
        }
    }
}

TEST(StoreFile, SavesOfAnUntouchedStoreKeepWorkingAsTheFileGrows)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Corvane.sqlite"));
    auto container = openStore(path);
    // Kept open across all rounds, so that the main file is changed by a connection other than the
    // one that saves.
    auto second = openStore(path); // another connection merges the log meanwhile
    for (int round = 0; round < 5; ++round) {
        // Titles of 300 characters add at least 90,000 characters a round, so the file clearly
        // grows between saves.
        for (int i = 0; i < 300; ++i)
            container->mainContext().insert(recordingTitled(QString(300, QLatin1Char('x'))));
        ASSERT_NO_THROW(container->mainContext().save());
        // The merge changes the main file's size and contents behind the first container. Its next
        // save must still recognise the file as its own.
        second->database().execute(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    }
    // 5 rounds of 300 rows make 1500, so no round was lost to a merge.
    EXPECT_EQ(countRows(path, QStringLiteral("SELECT count(*) FROM Recording")), 1500);
}

// ---------------------------------------------------------------------------
// Schema damage is an error, never data

TEST(StoreFile, ANameThatIsNoColumnIsAnErrorNotText)
{
    SqliteDatabase database(QString(), SqliteDatabase::OpenMode::memory);
    database.execute(QStringLiteral("CREATE TABLE t (a TEXT)"));
    database.execute(QStringLiteral("INSERT INTO t VALUES ('x')"));
    EXPECT_EQ(std::get<QString>(database.query(QStringLiteral("SELECT \"a\" FROM t")).front().front()),
              QStringLiteral("x"));
    // SQLite can read an unknown name in double quotes as a string, in which case this query would
    // return the text "b". It has to throw instead, or a missing column would pass for data.
    EXPECT_THROW(database.query(QStringLiteral("SELECT \"b\" FROM t")), SqliteError);
    // The same rule for schema statements, where the fallback would build an index over a constant
    // string.
    EXPECT_THROW(database.execute(QStringLiteral("CREATE INDEX i ON t (\"b\")")), SqliteError);
}

TEST(StoreFile, AColumnDroppedWhileTheStoreIsOpenFailsTheFetch)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Corvane.sqlite"));
    auto container = openStore(path);
    auto transcript = Transcript::make();
    transcript->setSegments({Segment::make(QUuid::createUuid(), 0.0, 1.0, QStringLiteral("hello"))});
    container->mainContext().insert(transcript);
    container->mainContext().save();

    // A plain SQLite connection changes the schema without the container taking part.
    sqlite3 *other = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "ALTER TABLE Segment DROP COLUMN text", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);

    // The fetch goes through a context made after the change, not through the main context that
    // inserted the transcript.
    auto fresh = container->makeContext();
    try {
        const auto segments = fresh->fetch<Segment>();
        // Reached only if the fetch wrongly succeeds. The text is printed to show what was taken
        // for data, and the empty check keeps front() off an empty list.
        ADD_FAILURE() << "read " << segments.size() << " segments, the first with text "
                      << (segments.empty() ? std::string() : segments.front()->text().toStdString());
    } catch (const StoreError &error) {
        EXPECT_EQ(error.code(), StoreError::Code::queryFailed);
        EXPECT_TRUE(error.message().contains(QStringLiteral("text"))) << error.message().toStdString();
    }
}

// ---------------------------------------------------------------------------
// Permissions

TEST(StoreFile, AFolderThatCannotBeWrittenIsAPermissionErrorAndChangesNothing)
{
    QTemporaryDir dir;
    // QTemporaryDir makes its folder 0700, which would keep "nobody" from even reaching the
    // library folder. With 0755 the failure comes from the library folder's own mode.
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    const QString folder = dir.filePath(QStringLiteral("library"));
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString existing = folder + QStringLiteral("/Corvane.sqlite");
    {
        auto container = openStore(existing);
        container->mainContext().insert(recordingTitled(QStringLiteral("kept")));
        container->mainContext().save();
    }
    // The files change owner along with the folder, so that the folder's missing write permission
    // is what stands in the way, not files owned by root.
    for (const QString &name : QDir(folder).entryList(QDir::Files))
        handToOrdinaryUser(folder + QLatin1Char('/') + name);
    handToOrdinaryUser(folder);
    // 0555 still allows listing and entering the folder but not creating files in it, neither a
    // new store nor a log beside an existing one.
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
    const QStringList filesBefore = QDir(folder).entryList(QDir::Files);

    const struct
    {
        const char *name;
        QString path;
    } cases[] = {{"an existing store", existing}, {"a store yet to be made", folder + QStringLiteral("/New.sqlite")}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // 0: the permission error; 1: another error; 2: opened.
        const int outcome = runAsOrdinaryUser([&] {
            try {
                openStore(c.path);
                return 2;
            } catch (const StoreError &error) {
                return error.code() == StoreError::Code::cannotOpen && error.message().contains(c.path) ? 0 : 1;
            }
        });
        EXPECT_EQ(outcome, 0);
    }
    // Neither attempt may leave a file behind, such as a half-made New.sqlite.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), filesBefore);
    // Write permission comes back so that the store can be opened for counting and the temporary
    // folder can be emptied.
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
    EXPECT_EQ(countRows(existing, QStringLiteral("SELECT count(*) FROM Recording")), 1);
}
