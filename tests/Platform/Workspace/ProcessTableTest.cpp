/*
 * Checks how ProcessTable turns /proc into process records, in two settings. Some tests build a
 * small folder laid out like /proc, write just the entries a case needs and pass its path to the
 * constructor; others start a real child, or pick a kernel thread, and read the live /proc through
 * the default constructor. process() and processes() give full records with application ids, while
 * listing() and currentIdentity() serve repeated scans: a listed entry of id and inode goes in,
 * and an identity to compare with an earlier one comes out.
 */
#include "Platform/Workspace/ProcessTable.h"

#include "support/RunTask.h"
#include "support/TempDir.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace Corvane;
using namespace Corvane::Testing;

TEST(ProcessTable, FindsARunningProgramByItsExecutable)
{
    TempDir dir;
    const QString program = dir.filePath(QStringLiteral("teams-for-linux"));
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), program));
    QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner);
    QProcess child;
    // Thirty seconds keep the child alive while the table is read; the test kills it afterwards
    // rather than waiting.
    child.start(program, {QStringLiteral("30")});
    ASSERT_TRUE(child.waitForStarted());

    const ProcessTable table;
    // Just after exec the kernel may show an empty command line for a moment.
    std::optional<RunningProcess> found;
    ASSERT_TRUE(waitUntil([&] {
        found = table.process(child.processId());
        return found && !found->arguments.isEmpty();
    }));
    EXPECT_EQ(found->executable, program);
    EXPECT_EQ(found->executableName(), QStringLiteral("teams-for-linux"));
    EXPECT_EQ(found->arguments, QStringList({program, QStringLiteral("30")}));
    // The child inherits the test runner's environment and control group, so a run started from a
    // desktop launcher may carry that launcher's id. Without one, the executable's name is the id.
    EXPECT_EQ(found->applicationId,
              found->desktopFileId.isEmpty() ? QStringLiteral("teams-for-linux") : found->desktopFileId);
    const QList<RunningProcess> all = table.processes();
    EXPECT_TRUE(std::any_of(all.begin(), all.end(), [&](const RunningProcess &p) { return p == *found; }));

    child.kill();
    child.waitForFinished();
    EXPECT_EQ(table.process(child.processId()), std::nullopt);
}

TEST(ProcessTable, TakesTheDesktopFileIdLaunchersLeaveBehind)
{
    TempDir proc;
    // 10: launched by GIO; 11: a Flatpak; 12: a systemd application scope;
    // 13: nothing but a command line; "self" and 14 (no stat: gone) are skipped.
    proc.writeFile(QStringLiteral("10/stat"), "10 (zoom)");
    // The explicit lengths keep the NUL bytes that end each argument, as in /proc: /opt/zoom/zoom
    // is 14 bytes, --x is 3, and two NULs make 19. Without a length the array would stop at the
    // first NUL.
    proc.writeFile(QStringLiteral("10/cmdline"), QByteArray("/opt/zoom/zoom\0--x\0", 19));
    proc.writeFile(QStringLiteral("10/environ"),
                   QByteArray("A=1\0GIO_LAUNCHED_DESKTOP_FILE=/usr/share/applications/Zoom.desktop\0", 67));
    proc.writeFile(QStringLiteral("11/stat"), "11 (slack)");
    proc.writeFile(QStringLiteral("11/cmdline"), QByteArray("/app/slack\0", 11));
    proc.writeFile(QStringLiteral("11/root/.flatpak-info"), "[Application]\nname=com.slack.Slack\nruntime=x\n");
    proc.writeFile(QStringLiteral("12/stat"), "12 (discord)");
    proc.writeFile(QStringLiteral("12/cmdline"), QByteArray("Discord\0", 8));
    // The last path component is the unit. Its app- prefix, launcher name and trailing number fall
    // away and leave discord, which differs in case from the command line's Discord and so shows
    // which source was used.
    proc.writeFile(QStringLiteral("12/cgroup"),
                   "0::/user.slice/user-1000.slice/user@1000.service/app.slice/"
                   "app-gnome-discord-4242.scope\n");
    proc.writeFile(QStringLiteral("13/stat"), "13 (webex)");
    // With no launcher trace the id is the file name of the command's path; the name in stat,
    // webex, would give another answer.
    proc.writeFile(QStringLiteral("13/cmdline"), QByteArray("/opt/Webex/bin/CiscoCollabHost\0", 31));
    proc.writeFile(QStringLiteral("14/cmdline"), QByteArray("gone\0", 5));
    proc.makeDir(QStringLiteral("self"));

    const QList<RunningProcess> processes = ProcessTable(proc.path()).processes();
    // Folders 10 to 13 remain of the six made, in ascending id order, which the index checks below
    // rely on.
    ASSERT_EQ(processes.size(), 4);
    EXPECT_EQ(processes.at(0).applicationId, QStringLiteral("Zoom"));
    EXPECT_EQ(processes.at(0).executableName(), QStringLiteral("zoom"));
    EXPECT_EQ(processes.at(1).applicationId, QStringLiteral("com.slack.Slack"));
    EXPECT_EQ(processes.at(2).applicationId, QStringLiteral("discord"));
    EXPECT_EQ(processes.at(3).applicationId, QStringLiteral("CiscoCollabHost"));
    EXPECT_TRUE(processes.at(3).desktopFileId.isEmpty());
}

TEST(ProcessTable, ReadsApplicationIdsFromUnitNames)
{
    // The app- prefix, an optional launcher and the trailing number or @ part are dropped. In the
    // teams row \x2d is systemd's escape for a dash; the dashes it hides belong to the id and must
    // not be taken as separators. Units without the app- prefix give an empty id.
    const std::pair<const char *, const char *> cases[] = {
        {"app-gnome-org.gnome.Calendar-1234.scope", "org.gnome.Calendar"},
        {"app-flatpak-us.zoom.Zoom-98765.scope", "us.zoom.Zoom"},
        {"app-teams\\x2dfor\\x2dlinux@a1b2c3.service", "teams-for-linux"},
        {"app-kde-firefox-77.scope", "firefox"},
        {"session-2.scope", ""},
        {"user@1000.service", ""},
        {"init.scope", ""},
    };
    for (const auto &[unit, id] : cases)
        EXPECT_EQ(ProcessTable::desktopFileIdFromUnit(QString::fromLatin1(unit)), QString::fromLatin1(id)) << unit;
}

namespace {

struct IdentityCase
{
    const char *name;
    QByteArray stat;
    // Empty when the process is gone, which differs from an identity whose start time could not be
    // read (-1).
    std::optional<ProcessIdentity> expected;
};

} // namespace

// What a repeated scan tells processes apart by, read from the stat line
// and the executable link; a kernel thread's link is not read.
TEST(ProcessTable, ReadsAProcessIdentity)
{
    const QString program = QStringLiteral("/opt/zoom/zoom");
    // The start time is the 22nd field of a stat line, 500 in the first row. The name ends at the
    // last closing parenthesis, as it may hold spaces and parentheses itself: cutting at the first
    // one would turn "Web (Content) 2" into "Web (Content" and shift the fields after it.
    const IdentityCase cases[] = {
        {"a program", "10 (zoom) S 1 10 10 0 -1 4194560 0 0 0 0 0 0 0 0 20 0 1 0 500 0 0",
         ProcessIdentity{500, "zoom", program}},
        {"a name with spaces and parentheses",
         "10 (Web (Content) 2) S 1 10 10 0 -1 4194560 0 0 0 0 0 0 0 0 20 0 1 0 77 0",
         ProcessIdentity{77, "Web (Content) 2", program}},
        {"a kernel thread", "10 (kworker/0:1) I 2 0 0 0 -1 69238880 0 0 0 0 0 0 0 0 20 0 1 0 31 0",
         ProcessIdentity{31, "kworker/0:1", QString(), 0, true}},
        {"a line cut short", "10 (zoom) S 1", ProcessIdentity{-1, "zoom", program}},
        {"a line without a name", "garbage", ProcessIdentity{-1, "", program}},
        {"no stat: gone", QByteArray(), std::nullopt},
    };
    for (const IdentityCase &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir proc;
        proc.writeFile(QStringLiteral("10/cmdline"), QByteArray("/opt/zoom/zoom\0", 15));
        proc.makeLink(QStringLiteral("10/exe"), program);
        // A null array stands for a missing file, so the last row writes no stat at all.
        // processIds() below still has to report 10, as it goes by the folder.
        if (!c.stat.isNull())
            proc.writeFile(QStringLiteral("10/stat"), c.stat);
        const ProcessTable table(proc.path());
        EXPECT_EQ(table.identity(10), c.expected);
        EXPECT_EQ(table.processIds(), QList<std::int64_t>({10}));
        // A folder laid out like /proc gives its inodes no meaning: the
        // stat line is read, the listing's inode kept beside it.
        std::optional<ProcessIdentity> current = c.expected;
        // A process that is gone has no identity to put an inode in; the others take over the 7
        // from the listing entry passed below.
        if (current)
            current->inode = 7;
        EXPECT_EQ(table.currentIdentity({10, 7}), current);
    }
}

// On /proc itself the identity is the folder's inode, which a later process
// with the same id does not share, and the executable link, which an exec
// turns; a process that ended has none.
TEST(ProcessTable, TellsARealProcessByItsFolderAndProgram)
{
    TempDir dir;
    const QString program = dir.filePath(QStringLiteral("zoom"));
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), program));
    QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner);
    QProcess child;
    // The shell gets the program's path as $0 and blocks in read until a line arrives on its
    // input. That holds it as the shell long enough to record its identity; exec then swaps the
    // program while the process id stays.
    child.start(QStringLiteral("/bin/sh"),
                {QStringLiteral("-c"), QStringLiteral("read line; exec \"$0\" 30"), program});
    ASSERT_TRUE(child.waitForStarted());
    const std::int64_t pid = child.processId();

    const ProcessTable table;
    const auto listed = [&]() -> std::optional<ListedProcess> {
        for (const ListedProcess &process : table.listing()) {
            if (process.processId == pid)
                return process;
        }
        return std::nullopt;
    };
    // Polls until the executable link names the wanted program and returns that reading, or
    // nothing once the wait runs out, so one check by the caller covers both a missing process and
    // a wrong program.
    const auto identityOnceRunning = [&](const QString &executable) {
        std::optional<ProcessIdentity> identity;
        const bool running = waitUntil([&] {
            const std::optional<ListedProcess> process = listed();
            identity = process ? table.currentIdentity(*process) : std::nullopt;
            return identity && identity->executable == executable;
        });
        return running ? identity : std::nullopt;
    };

    // The executable link names the resolved file, so a /bin/sh that is itself a link has to be
    // resolved before comparing.
    const QString shellProgram = QFileInfo(QStringLiteral("/bin/sh")).canonicalFilePath();
    const std::optional<ProcessIdentity> shell = identityOnceRunning(shellProgram);
    ASSERT_TRUE(shell);
    // The struct keyword is required: the function stat hides the type of the same name.
    struct stat folder
    {
    };
    ASSERT_EQ(::stat(QByteArray("/proc/" + QByteArray::number(pid)).constData(), &folder), 0);
    EXPECT_EQ(shell->inode, quint64(folder.st_ino));
    EXPECT_EQ(shell->startTicks, -1) << "the stat line is left unread";
    const std::optional<ListedProcess> again = listed();
    ASSERT_TRUE(again);
    EXPECT_EQ(table.currentIdentity(*again), shell) << "nothing changed";

    child.write("\n");
    const std::optional<ProcessIdentity> execed = identityOnceRunning(program);
    ASSERT_TRUE(execed) << "the exec is seen";
    EXPECT_EQ(execed->inode, shell->inode) << "the same process";
    // The folder is unchanged but the executable differs, so it takes a comparison of whole
    // identities to notice the exec.
    EXPECT_NE(execed, shell);

    child.kill();
    // Waiting reaps the child; until then a killed process stays in /proc as a zombie and could
    // still be listed.
    child.waitForFinished();
    EXPECT_EQ(listed(), std::nullopt);
    EXPECT_EQ(table.currentIdentity({pid, shell->inode}), std::nullopt);
}

// A kernel thread cannot exec, so on /proc one seen before in the same
// folder is taken as it was; anything else is read again.
TEST(ProcessTable, TakesAKernelThreadSeenBeforeInTheSameFolderAsItWas)
{
    const ProcessTable table;
    std::optional<ListedProcess> thread;
    std::optional<ProcessIdentity> read;
    // Stops at the first kernel thread, leaving its identity in `read`. Without a match `read`
    // holds whatever came last, so `thread` decides whether the test goes on.
    for (const ListedProcess &process : table.listing()) {
        read = table.currentIdentity(process);
        if (read && read->kernelThread) {
            thread = process;
            break;
        }
    }
    if (!thread)
        GTEST_SKIP() << "no kernel thread is listed in this process namespace";
    EXPECT_NE(read->startTicks, -1) << "a thread without a link is read from its stat line";
    EXPECT_EQ(read->inode, thread->inode);

    // The false name shows where an answer came from: it comes back only if the last-seen identity
    // was reused, since a new reading gives the thread's real name.
    ProcessIdentity marked = *read;
    marked.name = "marked";
    ProcessIdentity otherFolder = marked;
    otherFolder.inode = thread->inode + 1;
    ProcessIdentity notAThread = marked;
    notAThread.kernelThread = false;
    struct Case
    {
        const char *name;
        const ProcessIdentity *lastSeen;
        bool takenAsItWas;
    };
    const Case cases[] = {
        {"the same thread", &marked, true},
        {"another folder: a later process with the id", &otherFolder, false},
        {"seen as a program", &notAThread, false},
        {"not seen before", nullptr, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<ProcessIdentity> current = table.currentIdentity(*thread, c.lastSeen);
        ASSERT_TRUE(current);
        EXPECT_EQ(current->name == "marked", c.takenAsItWas);
        EXPECT_EQ(current->inode, thread->inode);
    }

    // Under a folder laid out like /proc inodes mean nothing: read again.
    TempDir proc;
    proc.writeFile(QStringLiteral("10/stat"), "10 (kworker/0:1) I 2 0 0 0 -1 69238880 0 0 0 0 0 0 0 0 20 0 1 0 31 0");
    const ProcessTable fake(proc.path());
    // Inode and kernel thread flag both match here, which on /proc would be enough for reuse. The
    // name from the stat line must come back all the same.
    ProcessIdentity seen{31, "marked", QString(), 7, true};
    const std::optional<ProcessIdentity> again = fake.currentIdentity({10, 7}, &seen);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->name, "kworker/0:1");
}
