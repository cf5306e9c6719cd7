// What a test makes in temporary folders goes when it is done: a TempDir
// with whatever the test put in it, and the test program's own temporary
// folder however the program ends.
#include "support/MarkedProcesses.h"
#include "support/RunTask.h"
#include "support/TempDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <functional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

// A file made by the bytes of its name (QFile would write the name as UTF-8).
bool writeByName(const QByteArray &path)
{
    const int file = ::open(path.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    return file >= 0 && ::close(file) == 0;
}

const QByteArray notUtf8 = "/caf\xE9 \xFF.wav";

} // namespace

TEST(TempDir, RemovesEverythingTheTestPutInIt)
{
    TempDir outside;
    const QString kept = outside.writeFile(QStringLiteral("kept.txt"), "stays");
    const struct
    {
        const char *name;
        std::function<void(const TempDir &)> make;
    } cases[] = {
        {"a name that is not UTF-8",
         [](const TempDir &dir) { ASSERT_TRUE(writeByName(QFile::encodeName(dir.path()) + notUtf8)); }},
        {"a folder that is not UTF-8, with a file in it",
         [](const TempDir &dir) {
             const QByteArray folder = QFile::encodeName(dir.path()) + "/\xFFolder";
             ASSERT_EQ(::mkdir(folder.constData(), 0755), 0);
             ASSERT_TRUE(writeByName(folder + notUtf8));
         }},
        {"a read-only folder with a file in it",
         [](const TempDir &dir) {
             dir.writeFile(QStringLiteral("sealed/take.wav"), "RIFF");
             ASSERT_EQ(::chmod(QFile::encodeName(dir.filePath(QStringLiteral("sealed"))).constData(), 0500), 0);
         }},
        {"a folder that cannot be listed",
         [](const TempDir &dir) {
             dir.writeFile(QStringLiteral("closed/deep/take.wav"), "RIFF");
             ASSERT_EQ(::chmod(QFile::encodeName(dir.filePath(QStringLiteral("closed"))).constData(), 0), 0);
         }},
        {"links to a file and a folder elsewhere, and a FIFO",
         [&](const TempDir &dir) {
             dir.makeLink(QStringLiteral("file-link"), kept);
             dir.makeLink(QStringLiteral("folder-link"), outside.path());
             dir.makeFifo(QStringLiteral("pipe.wav"));
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QString path;
        {
            TempDir dir;
            path = dir.path();
            c.make(dir);
            ASSERT_FALSE(::testing::Test::HasFatalFailure());
        }
        EXPECT_FALSE(QFileInfo::exists(path));
    }
    // A link goes, never what it points at.
    EXPECT_EQ(outside.readFile(QStringLiteral("kept.txt")), "stays");
}

namespace {

// How the test program run as the child below ends.
enum class ProgramEnd { returns, terminated, killed };

const char *const childEnd = "CORVANE_TEMP_FOLDER_CHILD";

// The child: reports its temporary folder, fills it with what a test leaves
// (a name that is not UTF-8, and a file a process it started writes after
// the program has gone), then ends as asked.
void runAsChild(const QByteArray &end)
{
    const QByteArray root = QFile::encodeName(QDir::tempPath());
    ASSERT_TRUE(writeByName(root + notUtf8));
    ASSERT_TRUE(QDir().mkpath(QDir::tempPath() + QStringLiteral("/left/behind")));
    if (end != "returns") {
        // Inherits the folder (TMPDIR) and writes there once the program is gone.
        ASSERT_TRUE(QProcess::startDetached(QStringLiteral("sh"),
                                            {QStringLiteral("-c"), QStringLiteral("sleep 2; touch \"$TMPDIR/late\"")}));
    }
    std::printf("root=%s\n", root.constData());
    std::fflush(stdout);
    if (end == "terminated")
        ::raise(SIGTERM);
    else if (end == "killed")
        ::raise(SIGKILL);
}

} // namespace

TEST(TestProgramTemporaryFolder, GoesHoweverTheProgramEnds)
{
    if (qEnvironmentVariableIsSet(childEnd)) {
        runAsChild(qgetenv(childEnd));
        return;
    }
    const struct
    {
        const char *name;
        ProgramEnd end;
    } cases[] = {
        {"returns", ProgramEnd::returns},
        {"terminated", ProgramEnd::terminated}, // a signal to the whole run
        {"killed", ProgramEnd::killed},         // ctest at a time-out
    };
    const ::testing::TestInfo *self = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString filter = QStringLiteral("--gtest_filter=%1.%2")
                               .arg(QString::fromLatin1(self->test_suite_name()), QString::fromLatin1(self->name()));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(childEnd), QString::fromLatin1(c.name));
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), {filter});
        ASSERT_TRUE(child.waitForFinished(60'000));
        const QByteArray output = child.readAllStandardOutput();
        const qsizetype at = output.indexOf("root=");
        ASSERT_GE(at, 0) << output.constData() << child.readAllStandardError().constData();
        const QByteArray root = output.mid(at + 5, output.indexOf('\n', at) - at - 5);
        EXPECT_TRUE(root.startsWith(QFile::encodeName(QDir::tempPath()) + "/corvane-test-")) << root.constData();
        if (c.end == ProgramEnd::returns) {
            EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(child.exitCode(), 0) << output.constData();
            // Gone by the time the program has ended.
            EXPECT_NE(::access(root.constData(), F_OK), 0) << root.constData();
            continue;
        }
        EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
        // Removed by its guardian once the late writer is done too.
        EXPECT_TRUE(waitUntil([&] { return ::access(root.constData(), F_OK) != 0; }, 30s)) << root.constData();
        EXPECT_TRUE(MarkedProcesses::processesWith("TMPDIR=" + root).empty());
    }
}
