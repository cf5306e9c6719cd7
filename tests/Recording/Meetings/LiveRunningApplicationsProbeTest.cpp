// A meeting application counts only on the desktop the program shows on: a
// second session of the same user (another display) has meetings of its own.
// A scan that repeats reads again only the processes that are new.
#include "Recording/Meetings/LiveRunningApplicationsProbe.h"

#include "support/RunTask.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

struct Case
{
    const char *name;
    QByteArray zoomEnvironment; // the stand-in Zoom's environ file
    QString ownDisplay;
    bool counted;
};

} // namespace

TEST(LiveRunningApplicationsProbe, CountsTheApplicationsOfThisDesktopOnly)
{
    const Case cases[] = {
        {"same X display", QByteArray("A=1\0DISPLAY=:5\0", 15), QStringLiteral(":5"), true},
        {"another X display", QByteArray("A=1\0DISPLAY=:7\0", 15), QStringLiteral(":5"), false},
        {"same Wayland display", QByteArray("WAYLAND_DISPLAY=wayland-1\0", 26), QStringLiteral("wayland-1"), true},
        {"X display before Wayland", QByteArray("WAYLAND_DISPLAY=wayland-1\0DISPLAY=:7\0", 37),
         QStringLiteral("wayland-1"), false},
        {"display unknown", QByteArray("A=1\0", 4), QStringLiteral(":5"), true},
        {"this program on no display", QByteArray("DISPLAY=:7\0", 11), QString(), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir proc;
        proc.writeFile(QStringLiteral("10/stat"), "10 (zoom)");
        proc.writeFile(QStringLiteral("10/cmdline"), QByteArray("/opt/zoom/zoom\0", 15));
        proc.writeFile(QStringLiteral("10/environ"), c.zoomEnvironment);
        const auto processes = ProcessTable(proc.path()).processes();
        ASSERT_EQ(processes.size(), 1);
        const LiveRunningApplicationsProbe probe(ProcessTable(proc.path()), c.ownDisplay);
        EXPECT_EQ(probe.runningBundleIDs().contains(QStringLiteral("us.zoom.Zoom")), c.counted)
            << "the process's display: " << processes.front().display.toStdString();
    }
}

namespace {

// A stat line as /proc writes it, with the start time in its 22nd field.
QByteArray statLine(const char *name, int startTicks)
{
    return QByteArray("10 (") + name + ") S 1 10 10 0 -1 4194560 0 0 0 0 0 0 0 0 20 0 1 0 "
        + QByteArray::number(startTicks) + " 0 0";
}

struct RescanCase
{
    const char *name;
    QByteArray laterStat;        // process 10's stat at the second scan
    const char *laterExecutable; // where its exe link points then
    bool zoomStillCounted;
};

} // namespace

// A second scan reads again only the processes that are new: a process
// whose start time, name and executable stayed is what it was, one whose
// id came back with another start time or that ran another program is
// read anew. By the second scan process 10's files say it is another
// program, started on another desktop.
TEST(LiveRunningApplicationsProbe, ReadsAgainOnlyWhatIsNew)
{
    const RescanCase cases[] = {
        {"the same process", statLine("zoom", 500), "/opt/zoom/zoom", true},
        {"its id reused by a later process", statLine("zoom", 900), "/opt/zoom/zoom", false},
        {"it ran another program", statLine("zoom", 500), "/usr/bin/cat", false},
    };
    for (const RescanCase &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir proc;
        proc.writeFile(QStringLiteral("10/stat"), statLine("zoom", 500));
        proc.writeFile(QStringLiteral("10/cmdline"), QByteArray("/opt/zoom/zoom\0", 15));
        proc.writeFile(QStringLiteral("10/environ"), QByteArray("DISPLAY=:5\0", 11));
        proc.makeLink(QStringLiteral("10/exe"), QStringLiteral("/opt/zoom/zoom"));
        const LiveRunningApplicationsProbe probe(ProcessTable(proc.path()), QStringLiteral(":5"));
        ASSERT_TRUE(probe.runningBundleIDs().contains(QStringLiteral("us.zoom.Zoom")));

        proc.writeFile(QStringLiteral("10/cmdline"), QByteArray("/usr/bin/cat\0", 13));
        proc.writeFile(QStringLiteral("10/environ"), QByteArray("DISPLAY=:7\0", 11));
        QFile::remove(proc.filePath(QStringLiteral("10/exe")));
        proc.makeLink(QStringLiteral("10/exe"), QString::fromLatin1(c.laterExecutable));
        proc.writeFile(QStringLiteral("10/stat"), c.laterStat);
        EXPECT_EQ(probe.runningBundleIDs().contains(QStringLiteral("us.zoom.Zoom")), c.zoomStillCounted);
    }
}

TEST(LiveRunningApplicationsProbe, NoticesAProcessThatStarted)
{
    TempDir proc;
    proc.writeFile(QStringLiteral("10/stat"), statLine("bash", 400));
    proc.writeFile(QStringLiteral("10/cmdline"), QByteArray("/usr/bin/bash\0", 14));
    proc.writeFile(QStringLiteral("proc-self-is-no-process/stat"), statLine("zoom", 1));
    const LiveRunningApplicationsProbe probe(ProcessTable(proc.path()), QString());
    ASSERT_TRUE(probe.runningBundleIDs().isEmpty());
    proc.writeFile(QStringLiteral("11/stat"), statLine("zoom", 500));
    proc.writeFile(QStringLiteral("11/cmdline"), QByteArray("/opt/zoom/zoom\0", 15));
    EXPECT_EQ(probe.runningBundleIDs(), QSet<QString>({QStringLiteral("us.zoom.Zoom")}));
}

TEST(LiveRunningApplicationsProbe, ForgetsAProcessThatEnded)
{
    TempDir proc;
    proc.writeFile(QStringLiteral("10/stat"), statLine("zoom", 500));
    proc.writeFile(QStringLiteral("10/cmdline"), QByteArray("/opt/zoom/zoom\0", 15));
    const LiveRunningApplicationsProbe probe(ProcessTable(proc.path()), QString());
    ASSERT_TRUE(probe.runningBundleIDs().contains(QStringLiteral("us.zoom.Zoom")));
    ASSERT_TRUE(QDir(proc.filePath(QStringLiteral("10"))).removeRecursively());
    EXPECT_TRUE(probe.runningBundleIDs().isEmpty());
}

// The one-off question, as Home's meeting tiles and a capture's end ask it.
TEST(LiveRunningApplicationsProbe, AnswersWhetherOneApplicationRuns)
{
    TempDir proc;
    proc.writeFile(QStringLiteral("10/stat"), statLine("zoom", 500));
    proc.writeFile(QStringLiteral("10/cmdline"), QByteArray("/opt/zoom/zoom\0", 15));
    LiveRunningApplicationsProbe probe(ProcessTable(proc.path()), QString());
    EXPECT_TRUE(runTask(probe.isRunning(QStringLiteral("us.zoom.Zoom"))));
    EXPECT_FALSE(runTask(probe.isRunning(QStringLiteral("com.microsoft.teams"))));
}
