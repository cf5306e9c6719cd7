/*
 * Checks reading, replacing and creating files where only regular files are acceptable. Each test
 * works in its own temporary folder and judges the outcome by error code, contents, mode bits and
 * a listing of what is left there. Links are treated differently by operation: reading follows
 * them, an atomic write replaces the link itself, and an atomic create counts them as a name
 * already taken.
 */
#include "Platform/RegularFile.h"

#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace Corvane;
using Corvane::Testing::TempDir;

namespace {

// Returns the code openForReading() fails with. If the file opens, the failure is recorded and
// writeFailed is returned, a code no caller here expects, so the caller's comparison fails as
// well.
RegularFileErrorCode openFailure(const QString &path)
{
    try {
        RegularFile::openForReading(path);
    } catch (const RegularFileError &error) {
        return error.code();
    }
    ADD_FAILURE() << path.toStdString() << " opened";
    return RegularFileErrorCode::writeFailed;
}

// Uses lstat, so a link reports its own mode and not its target's. The structure starts zeroed, so
// a path that cannot be examined gives 0.
mode_t modeOf(const QString &path)
{
    struct stat info
    {
    };
    ::lstat(QFile::encodeName(path).constData(), &info);
    return info.st_mode;
}

} // namespace

TEST(RegularFile, OpensARegularFileAndHandsOnItsDescriptor)
{
    TempDir dir;
    const QString path = dir.writeFile(QStringLiteral("a.txt"), "hello");
    RegularFile file = RegularFile::openForReading(path);
    EXPECT_EQ(file.size(), 5);
    // Zeroed and longer than the five bytes read, so the text stays terminated for the string
    // comparison.
    char buffer[8] = {};
    EXPECT_EQ(::read(file.descriptor(), buffer, sizeof buffer), 5);
    EXPECT_STREQ(buffer, "hello");

    // A link to a regular file is as good as the file.
    RegularFile linked = RegularFile::openForReading(dir.makeLink(QStringLiteral("link.txt"), path));
    // The size is the target's five bytes, not the length of the path stored in the link.
    EXPECT_EQ(linked.size(), 5);
}

// A plain open of a FIFO for reading, for one, waits until a writer appears, so a regression here
// can show up as a hanging test and not as a failed check.
TEST(RegularFile, RefusesWhatWouldBlockOrNeverEndWithoutWaiting)
{
    TempDir dir;
    for (const auto &special : dir.makeSpecialFiles(QStringLiteral(".wav"))) {
        SCOPED_TRACE(special.kind);
        try {
            RegularFile::openForReading(special.path);
            ADD_FAILURE() << "opened";
        } catch (const RegularFileError &error) {
            EXPECT_EQ(error.code(), RegularFileErrorCode::notRegularFile);
            EXPECT_TRUE(error.message().contains(QStringLiteral("not a regular file"))) << error.what();
            EXPECT_EQ(error.domain(), ErrorDomain::storage);
        }
        // IfMissing::pass excuses only an absent file; one that exists and is not regular still
        // throws.
        EXPECT_THROW(RegularFile::check(special.path, RegularFile::IfMissing::pass), RegularFileError);
    }
}

TEST(RegularFile, TellsAMissingFileFromAnUnreadableOne)
{
    TempDir dir;
    const QString missing = dir.filePath(QStringLiteral("missing.wav"));
    EXPECT_EQ(openFailure(missing), RegularFileErrorCode::missing);
    EXPECT_EQ(openFailure(QString()), RegularFileErrorCode::missing);
    EXPECT_THROW(RegularFile::check(missing), RegularFileError);
    EXPECT_NO_THROW(RegularFile::check(missing, RegularFile::IfMissing::pass));
    // A dangling link is missing too.
    EXPECT_EQ(openFailure(dir.makeLink(QStringLiteral("dangling"), missing)), RegularFileErrorCode::missing);

    if (::geteuid() != 0) { // root reads whatever the mode says
        const QString locked = dir.writeFile(QStringLiteral("locked.wav"), "x");
        ::chmod(QFile::encodeName(locked).constData(), 0);
        EXPECT_EQ(openFailure(locked), RegularFileErrorCode::unreadable);
    }
}

TEST(RegularFile, WritesANewFileWithTheUsualPermissionsAndLeavesNoTemporary)
{
    TempDir dir;
    const QString path = dir.filePath(QStringLiteral("out.md"));
    // The mask belongs to the whole process, so it is fixed for this one write and then put back.
    // With 022 the usual 0666 becomes 0644, whatever mask the test run was started with.
    const mode_t mask = ::umask(022);
    RegularFile::writeAtomically(path, "body");
    ::umask(mask);
    EXPECT_EQ(dir.readFile(QStringLiteral("out.md")), QByteArray("body"));
    EXPECT_EQ(modeOf(path) & 0777, mode_t(0644));
    // Hidden entries are listed too, so a leftover temporary with a leading dot would be seen.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("out.md")});
}

TEST(RegularFile, ReplacingAFileKeepsItsPermissions)
{
    TempDir dir;
    const QString path = dir.writeFile(QStringLiteral("out.md"), "old contents");
    ::chmod(QFile::encodeName(path).constData(), 0600);
    RegularFile::writeAtomically(path, "new");
    EXPECT_EQ(dir.readFile(QStringLiteral("out.md")), QByteArray("new"));
    // 0600 differs from the 0644 a new file gets under the common mask, so a replacement that took
    // default permissions would be noticed.
    EXPECT_EQ(modeOf(path) & 0777, mode_t(0600));
}

TEST(RegularFile, ReplacesALinkAtTheDestinationInsteadOfWritingThroughIt)
{
    TempDir outside;
    TempDir dir;
    const QString victim = outside.writeFile(QStringLiteral("victim.txt"), "keep me");
    const QString path = dir.makeLink(QStringLiteral("out.md"), victim);
    RegularFile::writeAtomically(path, "export");
    EXPECT_EQ(outside.readFile(QStringLiteral("victim.txt")), QByteArray("keep me"));
    // modeOf() does not follow links, so this shows that the name now holds a file of its own.
    EXPECT_TRUE(S_ISREG(modeOf(path)));
    EXPECT_EQ(dir.readFile(QStringLiteral("out.md")), QByteArray("export"));
}

TEST(RegularFile, RefusesToReplaceASpecialFile)
{
    TempDir dir;
    for (const auto &special : dir.makeSpecialFiles(QStringLiteral(".md"))) {
        SCOPED_TRACE(special.kind);
        const bool isLink = S_ISLNK(modeOf(special.path));
        if (isLink)
            continue; // links are replaced (above), whatever they point at
        const mode_t before = modeOf(special.path);
        try {
            RegularFile::writeAtomically(special.path, "export");
            ADD_FAILURE() << "replaced";
        } catch (const RegularFileError &error) {
            EXPECT_EQ(error.code(), RegularFileErrorCode::notRegularFile);
        }
        // The mode includes the file type, so equality means the entry is still the same kind of
        // file with the same permissions.
        EXPECT_EQ(modeOf(special.path), before);
    }
    // Only the special files themselves are left: no temporary.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).size(),
              4);
}

TEST(RegularFile, AMissingFolderFailsTheWrite)
{
    TempDir dir;
    try {
        RegularFile::writeAtomically(dir.filePath(QStringLiteral("no/such/out.md")), "x");
        ADD_FAILURE() << "written";
    } catch (const RegularFileError &error) {
        EXPECT_EQ(error.code(), RegularFileErrorCode::writeFailed);
        EXPECT_EQ(error.kind(), ErrorKind::storageWriteFailed);
    }
    // Not even the first missing folder of the path was created.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("no"))));
}

// createAtomically() has three outcomes: true when it made the file, false when the name is taken,
// and an exception when the file cannot be written at all. Callers have to handle false
// separately, since it does not throw.
TEST(RegularFile, CreatesANewFileWholeAndLeavesWhateverHasTheNameAlone)
{
    TempDir outside;
    TempDir dir;
    const QString victim = outside.writeFile(QStringLiteral("victim.txt"), "keep me");
    const QString fresh = dir.filePath(QStringLiteral("new.json"));
    const QString taken = dir.writeFile(QStringLiteral("taken.json"), "theirs");
    const QString link = dir.makeLink(QStringLiteral("link.json"), victim);
    // The target does not exist, but the name does. An existence test that follows links would
    // call this path free, and writing through the link would create "none" in the other folder.
    const QString dangling = dir.makeLink(QStringLiteral("dangling.json"), outside.filePath(QStringLiteral("none")));

    EXPECT_TRUE(RegularFile::createAtomically(fresh, "[1]", 0600));
    EXPECT_EQ(dir.readFile(QStringLiteral("new.json")), QByteArray("[1]"));
    EXPECT_EQ(modeOf(fresh) & 0777, mode_t(0600));
    for (const QString &path : {taken, link, dangling}) {
        SCOPED_TRACE(path.toStdString());
        const mode_t before = modeOf(path);
        EXPECT_FALSE(RegularFile::createAtomically(path, "[2]"));
        // The type bits are compared too, so a link replaced by a file would fail here.
        EXPECT_EQ(modeOf(path), before);
    }
    EXPECT_EQ(dir.readFile(QStringLiteral("taken.json")), QByteArray("theirs"));
    EXPECT_EQ(outside.readFile(QStringLiteral("victim.txt")), QByteArray("keep me"));
    EXPECT_FALSE(QFileInfo::exists(outside.filePath(QStringLiteral("none"))));
    // No temporary is left beside them.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).size(),
              4);

    try {
        // A missing folder throws; returning false would wrongly say that the name is taken.
        RegularFile::createAtomically(dir.filePath(QStringLiteral("no/such/out.json")), "x");
        ADD_FAILURE() << "written";
    } catch (const RegularFileError &error) {
        EXPECT_EQ(error.code(), RegularFileErrorCode::writeFailed);
    }
}
