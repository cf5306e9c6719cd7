// Disk usage over real folders: allocated sizes (sparse files count their
// written blocks), hidden and linked files left out, and the two clean-up
// policies touching nothing outside the recordings folder.
#include "Diagnostics/DiskUsageError.h"
#include "Diagnostics/DiskUsageInspector.h"
#include "Recording/MixedRecordingMetadata.h"

#include "support/LogCapture.h"
#include "support/RunTask.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace Corvane;
using Corvane::Testing::LogCapture;
using Corvane::Testing::runTask;
using Corvane::Testing::TempDir;

namespace {

// st_blocks counts units of 512 bytes whatever the block size of the file system. With 4 KiB
// blocks, a file of 200'000 bytes needs 49 of them, so st_blocks is 392 and the result 200'704,
// not the length.
std::int64_t allocatedOf(const QString &path)
{
    struct stat info
    {
    };
    // lstat measures a link itself, not its target. A failure is recorded but the function goes
    // on, and the zeroed struct then makes the result 0.
    EXPECT_EQ(lstat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
    return std::int64_t(info.st_blocks) * 512;
}

// Returns void because the ASSERT macros leave through a plain return. A failure here ends only
// this helper; the calling test goes on.
void setAgeInDays(const QString &path, double days)
{
    QFile file(path);
    // ReadWrite keeps the content, where WriteOnly alone would truncate the file and change its
    // allocated size.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // The cast drops the fraction of a second: 0.001 days is 86.4 seconds, so the time is set 86
    // seconds back.
    const QDateTime when = QDateTime::currentDateTimeUtc().addSecs(qint64(-days * 86400));
    ASSERT_TRUE(file.setFileTime(when, QFileDevice::FileModificationTime));
}

QStringList sorted(QStringList names)
{
    names.sort();
    return names;
}

// Lists one level only, so files in subfolders need checks of their own. Hidden is asked for
// because dot files must show up in the comparisons.
QStringList namesIn(const QString &folder)
{
    return sorted(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot));
}

class DiskUsageInspectorTest : public ::testing::Test
{
protected:
    TempDir tmp;
    TempDir elsewhere;
    // Members are initialised in the order they are declared: tmp must come before the three
    // paths, and these before the inspector that takes them. Only paths are built here; the
    // folders appear when a test writes a file into them.
    QString recordings = tmp.filePath(QStringLiteral("data/Corvane/recordings"));
    QString models = tmp.filePath(QStringLiteral("data/Corvane/Models"));
    QString caches = tmp.filePath(QStringLiteral("cache/Corvane"));
    DiskUsageInspector inspector{recordings, models, caches};

    // The name may hold a subfolder, as in "sub/NESTED.m4a". Real bytes are written, so the file
    // takes up blocks and is not sparse.
    QString writeRecording(const QString &name, int bytes)
    {
        return tmp.writeFile(QStringLiteral("data/Corvane/recordings/") + name, QByteArray(bytes, 'a'));
    }
    // The handle names the vault's root, and files are archived in "recordings" below it. Neither
    // folder is created here, which lets the refusal test check that none was made.
    DiskUsageVaultHandle vault() const { return {tmp.filePath(QStringLiteral("vault"))}; }
    QString archive() const { return tmp.filePath(QStringLiteral("vault/recordings")); }
};

} // namespace

TEST_F(DiskUsageInspectorTest, CountsAllocatedSpaceOfRegularVisibleFilesOnly)
{
    const QString big = writeRecording(QStringLiteral("BIG.m4a"), 200'000);
    const QString small = writeRecording(QStringLiteral("SMALL.m4a"), 9'000);
    const QString nested = writeRecording(QStringLiteral("sub/NESTED.m4a"), 50'000);
    // Two ways of being hidden: a dot file, and a visible name inside a dot folder. If either were
    // counted, the exact sum below would be off by 80'000 bytes or more.
    writeRecording(QStringLiteral(".hidden.m4a"), 80'000);
    writeRecording(QStringLiteral(".trash/inside.m4a"), 80'000);
    // A sparse file: 64 MB long, one 4 KB block written.
    const QString sparse = writeRecording(QStringLiteral("SPARSE.m4a"), 4096);
    // Extending the length to 67'108'864 bytes writes no data, so a report based on file length
    // would be far above one based on blocks.
    ASSERT_EQ(truncate(QFile::encodeName(sparse).constData(), 64 << 20), 0);
    // A link to a large file elsewhere adds nothing.
    const QString outside = elsewhere.writeFile(QStringLiteral("outside.bin"), QByteArray(300'000, 'x'));
    ASSERT_TRUE(QFile::link(outside, recordings + QStringLiteral("/LINK.m4a")));
    ASSERT_TRUE(QFile::link(elsewhere.path(), recordings + QStringLiteral("/linked-folder")));

    const QString model = tmp.writeFile(QStringLiteral("data/Corvane/Models/tiny/ggml.bin"), QByteArray(70'000, 'm'));
    const QString cached = tmp.writeFile(QStringLiteral("cache/Corvane/thumb.png"), QByteArray(3'000, 'c'));

    const DiskUsageReport report = runTask(inspector.inspect());

    // Checks the set-up rather than the inspector: were the gap filled with real blocks, the sums
    // would no longer tell length from allocation.
    EXPECT_LT(allocatedOf(sparse), 1 << 20) << "the file system did not keep the file sparse";
    // The nested file belongs to this total although the breakdown leaves it out, so the breakdown
    // need not add up to the total.
    EXPECT_EQ(report.recordings, allocatedOf(big) + allocatedOf(small) + allocatedOf(nested) + allocatedOf(sparse));
    EXPECT_EQ(report.models, allocatedOf(model));
    EXPECT_EQ(report.caches, allocatedOf(cached));
    EXPECT_EQ(report.totalBytes(), report.recordings + report.models + report.caches);

    // Only the top-level visible regular files, largest first.
    ASSERT_EQ(report.breakdown.size(), 3u);
    EXPECT_EQ(report.breakdown[0].path, big);
    // With 4 KiB blocks SMALL takes 12'288 bytes and SPARSE 4'096. With larger blocks both may
    // take the same, so the size is compared and not the path, whose order would then be open.
    EXPECT_EQ(report.breakdown[1].sizeBytes,
              allocatedOf(small) > allocatedOf(sparse) ? allocatedOf(small) : allocatedOf(sparse));
    for (std::size_t i = 0; i < report.breakdown.size(); ++i) {
        EXPECT_EQ(report.breakdown[i].category, DiskUsageCategory::recordings);
        if (i > 0) {
            EXPECT_GE(report.breakdown[i - 1].sizeBytes, report.breakdown[i].sizeBytes);
        }
    }

    // A second look gives new identities for the same files.
    const DiskUsageReport again = runTask(inspector.inspect());
    EXPECT_EQ(again.recordings, report.recordings);
    // Identities last for one report only. Entries of two reports have to be matched by path.
    EXPECT_NE(again.breakdown[0].id, report.breakdown[0].id);
    EXPECT_EQ(again.breakdown[0].path, report.breakdown[0].path);
}

TEST_F(DiskUsageInspectorTest, MissingFoldersCountNothing)
{
    const DiskUsageReport report = runTask(inspector.inspect());
    // A missing folder is an ordinary state, such as before the first recording: it gives an empty
    // report, no error, and is not created by looking.
    EXPECT_EQ(report, DiskUsageReport{});
    EXPECT_FALSE(QFileInfo::exists(recordings));
}

TEST_F(DiskUsageInspectorTest, AFolderThatCannotBeWalkedFailsTheInspection)
{
    // A plain file stands at the folder's path. Unlike a missing folder this is an error, because
    // a count of 0 would hide that nothing could be read.
    tmp.writeFile(QStringLiteral("data/Corvane/Models"), "a file where the folder should be");
    try {
        runTask(inspector.inspect());
        FAIL() << "expected directoryUnreadable";
    } catch (const DiskUsageError &error) {
        EXPECT_EQ(error.errorCase(), DiskUsageErrorCode::Case::directoryUnreadable);
        EXPECT_EQ(error.detail(), QDir::cleanPath(models));
    }
}

TEST_F(DiskUsageInspectorTest, ArchivesOldRecordingsAndKeepsTwoTrackRecordingsTogether)
{
    // Each file here tests one rule for staying or going with a limit of 90 days: OLD moves,
    // RECENT is too young, the hidden and nested ones are out of scope, and CLASH finds its name
    // taken in the archive.
    const QString oldSingle = writeRecording(QStringLiteral("OLD.m4a"), 20'000);
    const QString recent = writeRecording(QStringLiteral("RECENT.m4a"), 20'000);
    const QString hiddenOld = writeRecording(QStringLiteral(".OLD-HIDDEN.m4a"), 1'000);
    const QString nestedOld = writeRecording(QStringLiteral("sub/NESTED.m4a"), 1'000);
    const QString clash = writeRecording(QStringLiteral("CLASH.m4a"), 1'000);
    tmp.writeFile(QStringLiteral("vault/recordings/CLASH.m4a"), "already archived");

    // Two two-track recordings: one wholly old, one whose microphone track is
    // recent (it must stay whole, so nothing of it moves).
    auto makeMixed = [&](const QString &mic, const QString &system) {
        MixedRecordingMetadata sidecar;
        sidecar.id = QUuid::createUuid();
        sidecar.startedAt = QDateTime::currentDateTimeUtc();
        // The sidecar names its tracks by bare file name, and the same names are written into the
        // recordings folder next to it.
        sidecar.sources = {{AudioSource::microphone, mic, 0, 5}, {AudioSource::systemAudio, system, 0, 5}};
        writeRecording(mic, 4'000);
        writeRecording(system, 90'000);
        return sidecar.write(recordings);
    };
    const QString oldSidecar = makeMixed(QStringLiteral("OLD-MIC.m4a"), QStringLiteral("OLD-SYS.m4a"));
    const QString mixedSidecar = makeMixed(QStringLiteral("NEW-MIC.m4a"), QStringLiteral("NEW-SYS.m4a"));
    // NEW-MIC is missing from this list, so it keeps its fresh time. That one track must hold back
    // its sidecar and NEW-SYS, though both are 120 days old.
    for (const QString &path :
         {oldSingle, hiddenOld, nestedOld, clash, oldSidecar, recordings + QStringLiteral("/OLD-MIC.m4a"),
          recordings + QStringLiteral("/OLD-SYS.m4a"), mixedSidecar, recordings + QStringLiteral("/NEW-SYS.m4a")})
        setAgeInDays(path, 120);
    setAgeInDays(recent, 10);
    // Measured before the clean-up, because these paths are gone afterwards. CLASH is old too but
    // adds nothing, as it does not move.
    const std::int64_t expectedBytes = allocatedOf(oldSingle) + allocatedOf(oldSidecar)
        + allocatedOf(recordings + QStringLiteral("/OLD-MIC.m4a"))
        + allocatedOf(recordings + QStringLiteral("/OLD-SYS.m4a"));

    LogCapture log;
    const CleanupResult result = runTask(inspector.runCleanup(MoveOldRecordingsToArchive{90}, vault(), {}));

    const QString oldSidecarName = QFileInfo(oldSidecar).fileName();
    // OLD, the old sidecar and its two tracks. Sidecars count as files of their own.
    EXPECT_EQ(result.filesAffected, 4);
    EXPECT_EQ(result.bytesReclaimed, expectedBytes);
    EXPECT_EQ(namesIn(archive()),
              sorted({QStringLiteral("CLASH.m4a"), QStringLiteral("OLD-MIC.m4a"), QStringLiteral("OLD-SYS.m4a"),
                      QStringLiteral("OLD.m4a"), oldSidecarName}));
    EXPECT_EQ(
        namesIn(recordings),
        sorted({QStringLiteral(".OLD-HIDDEN.m4a"), QStringLiteral("CLASH.m4a"), QStringLiteral("NEW-MIC.m4a"),
                QStringLiteral("NEW-SYS.m4a"), QStringLiteral("RECENT.m4a"), QFileInfo(mixedSidecar).fileName()}));
    EXPECT_TRUE(QFileInfo::exists(nestedOld));
    // 16 bytes is the length of the text archived earlier; the recording of the same name has
    // 1'000, so an overwrite would show.
    EXPECT_EQ(QFile(archive() + QStringLiteral("/CLASH.m4a")).size(), qint64(strlen("already archived")));

    // The caller learns where each file went, to update its recordings.
    ASSERT_EQ(result.moved.size(), 4u);
    QSet<QString> from;
    for (const auto &move : result.moved) {
        from.insert(QFileInfo(move.from).fileName());
        EXPECT_EQ(move.to, archive() + QLatin1Char('/') + QFileInfo(move.from).fileName());
    }
    EXPECT_TRUE(from.contains(oldSidecarName));
    // The recording whose name was taken in the archive stayed: the caller hears of it.
    EXPECT_EQ(result.failed, (std::vector<QString>{clash}));
    // One line, for CLASH. Files held back by a recent track are no failures: they are neither in
    // the failed list nor logged as one.
    EXPECT_EQ(log.linesContaining(QStringLiteral("failed to move")).size(), 1);
    EXPECT_TRUE(log.contains(QStringLiteral("moved 4 files")));
}

TEST_F(DiskUsageInspectorTest, ArchiveRefusalsTouchNothing)
{
    const QString file = writeRecording(QStringLiteral("A.m4a"), 1'000);
    // Older than the limit used below, so the file's survival comes from the refusal and not from
    // its age.
    setAgeInDays(file, 400);

    // Without an archive folder.
    EXPECT_THROW(
        {
            try {
                // The inner handler checks the error's case and throws it on, as EXPECT_THROW can
                // check only the type.
                runTask(inspector.runCleanup(MoveOldRecordingsToArchive{30}, std::nullopt, {}));
            } catch (const DiskUsageError &error) {
                EXPECT_EQ(error.errorCase(), DiskUsageErrorCode::Case::vaultRequired);
                throw;
            }
        },
        DiskUsageError);
    // A negative age would make every recording "old".
    try {
        runTask(inspector.moveOldRecordings(-1, vault()));
        FAIL() << "expected policyExecutionFailed";
    } catch (const DiskUsageError &error) {
        EXPECT_EQ(error.errorCase(), DiskUsageErrorCode::Case::policyExecutionFailed);
        EXPECT_TRUE(error.detail().contains(QStringLiteral("-1")));
    }
    EXPECT_TRUE(QFileInfo::exists(file));
    // The arguments are checked before anything is created, so a refused call leaves no empty
    // vault behind.
    EXPECT_FALSE(QFileInfo::exists(vault().archiveRootPath));

    // No recordings folder: nothing to do, and no archive folder made.
    DiskUsageInspector empty(tmp.filePath(QStringLiteral("nowhere")), models, caches);
    // Zero days is a valid age, so the empty result comes from the missing folder and not from a
    // refusal.
    EXPECT_EQ(runTask(empty.moveOldRecordings(0, vault())), CleanupResult{});
    EXPECT_FALSE(QFileInfo::exists(vault().archiveRootPath));
}

TEST_F(DiskUsageInspectorTest, ArchiveWithZeroDaysMovesEverythingModifiedBeforeTheCall)
{
    const QString file = writeRecording(QStringLiteral("A.m4a"), 1'000);
    // Sets the time clearly before the call, so the result does not hang on how a file changed at
    // that very moment compares with the limit.
    setAgeInDays(file, 0.001);
    const CleanupResult result = runTask(inspector.moveOldRecordings(0, vault()));
    EXPECT_EQ(result.filesAffected, 1);
    EXPECT_TRUE(QFileInfo::exists(archive() + QStringLiteral("/A.m4a")));
}

TEST_F(DiskUsageInspectorTest, DeletesOnlyRegularFilesInsideTheRecordingsFolder)
{
    const QString exported = writeRecording(QStringLiteral("EXPORTED.m4a"), 30'000);
    const std::int64_t exportedSize = allocatedOf(exported);
    const QString outside = elsewhere.writeFile(QStringLiteral("precious.txt"), "keep me");
    // The link lies inside the recordings folder but its target does not. Neither of the two may
    // be removed.
    const QString link = recordings + QStringLiteral("/LINK.m4a");
    ASSERT_TRUE(QFile::link(outside, link));
    const QString folder = tmp.makeDir(QStringLiteral("data/Corvane/recordings/folder.m4a"));
    tmp.writeFile(QStringLiteral("data/Corvane/recordings/folder.m4a/inner"), "x");
    // As text this path starts with the recordings folder, so comparing prefixes would accept it;
    // only resolving the ".." shows that it leads out.
    const QString sneaky = recordings + QStringLiteral("/../escaped.m4a");
    tmp.writeFile(QStringLiteral("data/Corvane/escaped.m4a"), "outside the recordings folder");
    // A folder inside the recordings folder that links elsewhere.
    ASSERT_TRUE(QFile::link(elsewhere.path(), recordings + QStringLiteral("/linked")));
    // No ".." here, and a regular file at the end, yet a folder in the middle is a link. Checking
    // only the last part of the path would miss it.
    const QString throughLink = recordings + QStringLiteral("/linked/precious.txt");

    struct Case
    {
        QString path;
        bool counted;
        bool remainsAfter;
    };
    const std::vector<Case> cases = {
        {exported, true, false},
        {recordings + QStringLiteral("/GONE.m4a"), true, false}, // already deleted: counts, no bytes
        {outside, false, true},
        {link, false, true},
        {folder, false, true},
        {sneaky, false, true},
        {throughLink, false, true},
    };
    QStringList paths;
    for (const Case &c : cases)
        paths.append(c.path);

    LogCapture log;
    // What a coroutine lambda captures lives in the lambda object, not in the coroutine's frame,
    // so the object must outlive the task. Keeping it in a named variable does that.
    auto provider = [paths]() -> QCoro::Task<QStringList> { co_return paths; };
    // Deleting needs no archive, so the missing vault is accepted here, where the archive policy
    // fails with vaultRequired.
    const CleanupResult result = runTask(
        inspector.runCleanup(DeleteRecordingsWithExportedTranscript{}, std::nullopt, provider));

    EXPECT_EQ(result.filesAffected, 2);
    EXPECT_EQ(result.bytesReclaimed, exportedSize);
    // Both lists are compared as vectors, so they must also keep the order in which the provider
    // gave the paths.
    EXPECT_EQ(result.deleted, (std::vector<QString>{exported, recordings + QStringLiteral("/GONE.m4a")}));
    EXPECT_EQ(result.failed, (std::vector<QString>{outside, link, folder, sneaky, throughLink}));
    for (const Case &c : cases) {
        // exists() follows links and is false for one whose target is gone, so isSymLink() is
        // needed to see that the link itself is still there.
        const bool remains = QFileInfo(c.path).exists() || QFileInfo(c.path).isSymLink();
        EXPECT_EQ(remains, c.remainsAfter) << c.path.toStdString();
    }
    // Three of the refused paths lead to this one file: the direct one, the link, and the one
    // through the linked folder.
    EXPECT_EQ(QFile(outside).size(), qint64(strlen("keep me")));
    EXPECT_EQ(log.linesContaining(QStringLiteral("refused")).size(), 5);
    EXPECT_TRUE(log.contains(QStringLiteral("deleted 2 files")));
}

TEST_F(DiskUsageInspectorTest, DeletingNothingReportsZeros)
{
    LogCapture log;
    // An empty list is no error: the result equals a default one, and the log line is still
    // written.
    EXPECT_EQ(runTask(inspector.deleteExportedRecordings({})), CleanupResult{});
    EXPECT_TRUE(log.contains(QStringLiteral("deleteExportedRecordings: deleted 0 files (0 bytes)")));
}

TEST_F(DiskUsageInspectorTest, ArchivesOntoAnotherFileSystem)
{
    // A rename cannot cross file systems, so this move has to copy the file and then remove the
    // source. The temporary folder is deleted when the test ends.
    QTemporaryDir otherDevice(QStringLiteral("/dev/shm/corvane-vault-XXXXXX"));
    struct stat here
    {
    }, there{};
    // The order matters: the two stat calls must have filled their structs before the device
    // numbers are compared. On a single device the test would only repeat the ordinary move.
    if (!otherDevice.isValid() || stat(QFile::encodeName(tmp.path()).constData(), &here) != 0
        || stat(QFile::encodeName(otherDevice.path()).constData(), &there) != 0 || here.st_dev == there.st_dev)
        GTEST_SKIP() << "no second file system to archive onto";

    const QByteArray content(150'000, 'z');
    const QString file = tmp.writeFile(QStringLiteral("data/Corvane/recordings/FAR.m4a"), content);
    const QString taken = writeRecording(QStringLiteral("TAKEN.m4a"), 10);
    setAgeInDays(file, 200);
    setAgeInDays(taken, 200);
    QDir().mkpath(otherDevice.filePath(QStringLiteral("recordings")));
    QFile existing(otherDevice.filePath(QStringLiteral("recordings/TAKEN.m4a")));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("theirs");
    // Closing writes out the buffered text, so the archive holds the finished file before the move
    // starts.
    existing.close();

    const CleanupResult result = runTask(inspector.moveOldRecordings(90, {otherDevice.path()}));

    EXPECT_EQ(result.filesAffected, 1);
    QFile moved(otherDevice.filePath(QStringLiteral("recordings/FAR.m4a")));
    ASSERT_TRUE(moved.open(QIODevice::ReadOnly));
    EXPECT_EQ(moved.readAll(), content);
    // The file was set 200 days back, and the bound leaves a day of slack. A copy stamped with the
    // present time would fail here.
    EXPECT_LT(QFileInfo(moved).lastModified(), QDateTime::currentDateTime().addDays(-199)); // its age kept
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_TRUE(QFileInfo::exists(taken));
    // Hidden files are listed as well, so a temporary file left over from copying would show up.
    EXPECT_EQ(sorted(QDir(otherDevice.filePath(QStringLiteral("recordings"))).entryList(QDir::Files | QDir::Hidden)),
              sorted({QStringLiteral("FAR.m4a"), QStringLiteral("TAKEN.m4a")}));
}
