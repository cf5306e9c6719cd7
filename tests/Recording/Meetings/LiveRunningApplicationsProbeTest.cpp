// A meeting application counts only on the desktop the program shows on: a
// second session of the same user (another display) has meetings of its own.
#include "Recording/Meetings/LiveRunningApplicationsProbe.h"

#include "support/TempDir.h"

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
