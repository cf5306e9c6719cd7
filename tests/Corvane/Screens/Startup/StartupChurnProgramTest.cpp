// The real `corvane` started while window managers start and stop: each
// one exposes and re-synchronises the window, drawing frame after frame
// while start-up waits for the main interface's first one. The program comes
// up and stays up, every time, and quits when asked.
// CORVANE_TEST_START_ROUNDS sets how many starts in a row (a few by default).
#include "support/Screens/ScreenProgram.h"

#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

// From the program's first window on, for three seconds, the desktop's
// window manager goes and another comes, again and again (each one
// reparents, maps and configures every window), then one stays. The test
// runs on a desktop of its own.
const char *const kChurn = R"sh(
end=$((SECONDS + 90))
seen=0
wm=
while [ $SECONDS -lt $end ]; do
  if [ $seen -eq 0 ] && [ -n "$(xdotool search --class corvane 2>/dev/null)" ]; then seen=1; end=$((SECONDS + 3)); fi
  if [ $seen -eq 1 ]; then
    if [ -n "$wm" ]; then kill "$wm"; wait "$wm" 2>/dev/null; wm=
    else openbox --sm-disable --replace >/dev/null 2>&1 & wm=$!; fi
  fi
  sleep 0.05
done
[ -n "$wm" ] || openbox --sm-disable --replace >/dev/null 2>&1 &
[ $seen -eq 1 ]
)sh";

// What the compiler's sanitizers print when a checking build of the program
// finds a fault (CORVANE_SANITIZERS).
const QRegularExpression kSanitizerReport(QStringLiteral("(Address|Leak|UndefinedBehavior)Sanitizer|runtime error: "));

} // namespace

TEST(StartupProgram, WindowManagersComingAndGoingWhileItStartsLeaveItUpEveryTime)
{
    bool set = false;
    const int asked = qEnvironmentVariableIntValue("CORVANE_TEST_START_ROUNDS", &set);
    const int rounds = set && asked > 0 ? asked : 4;
    ScreenProgram program;
    for (int round = 1; round <= rounds; ++round) {
        SCOPED_TRACE(round);
        QProcess churn;
        churn.start(QStringLiteral("bash"), {QStringLiteral("-c"), QString::fromLatin1(kChurn)});
        ASSERT_TRUE(churn.waitForStarted());
        const bool started = program.start();
        EXPECT_TRUE(churn.waitForFinished(120'000));
        EXPECT_EQ(churn.exitCode(), 0) << "the churn never saw the program's window";
        ASSERT_TRUE(started) << program.log().right(4000).toStdString();
        ASSERT_TRUE(program.waitForLog(QStringLiteral("First frame showing mainInterface"), round, 30s))
            << program.log().right(4000).toStdString();
        // Up and answering a moment after the churn.
        QThread::msleep(300);
        ASSERT_NE(program.processId(), 0) << "the program ended\n" << program.log().right(4000).toStdString();
        if (round == 1)
            program.screenshot(QStringLiteral("startup-churn-program"));
        // And it quits as a session's end asks it to, with nothing for a
        // sanitized build to report on the way up or down.
        ASSERT_TRUE(program.terminate(60s)) << program.log().right(4000).toStdString();
        const QString log = program.log();
        const qsizetype report = log.indexOf(kSanitizerReport);
        EXPECT_EQ(report, -1) << log.mid(std::max<qsizetype>(report - 2000, 0), 12000).toStdString();
    }
}
