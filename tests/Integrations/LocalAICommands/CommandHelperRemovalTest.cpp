// The command helper is a login agent that outlives the app: when its
// program file is removed while it runs (the package removed or upgraded),
// it ends by itself instead of running on from a deleted file. SIGHUP (a
// closed terminal) ends it as SIGTERM does, closing its socket.
#include "support/TempDir.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <csignal>

#include <gtest/gtest.h>

using namespace Corvane::Testing;

namespace {

// A copy of the built helper that the test may delete, started on a socket
// of its own; false when it did not come up.
bool startCopy(const TempDir &folder, QProcess &helper, QString *copy)
{
    *copy = folder.filePath(QStringLiteral("corvane-command-helper"));
    if (!QFile::copy(QStringLiteral(CORVANE_COMMAND_HELPER_PATH), *copy))
        return false;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("CORVANE_COMMAND_HELPER_SOCKET"), folder.filePath(QStringLiteral("helper.sock")));
    helper.setProcessEnvironment(environment);
    helper.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    helper.start(*copy, {});
    return helper.waitForStarted(10'000) && helper.waitForReadyRead(10'000) && helper.readAll().contains("listening");
}

} // namespace

TEST(CommandHelperRemoval, EndsWhenItsProgramFileIsRemoved)
{
    TempDir folder;
    QProcess helper;
    QString copy;
    ASSERT_TRUE(startCopy(folder, helper, &copy));
    ASSERT_TRUE(QFile::remove(copy));
    EXPECT_TRUE(helper.waitForFinished(15'000)) << "still running from its deleted file";
    EXPECT_EQ(helper.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(helper.exitCode(), 0);
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("helper.sock")))) << "its socket is closed";
    if (helper.state() != QProcess::NotRunning)
        helper.kill();
}

TEST(CommandHelperRemoval, EndsOnAHangUpLikeOnTermination)
{
    TempDir folder;
    QProcess helper;
    QString copy;
    ASSERT_TRUE(startCopy(folder, helper, &copy));
    ASSERT_EQ(::kill(pid_t(helper.processId()), SIGHUP), 0);
    EXPECT_TRUE(helper.waitForFinished(15'000));
    EXPECT_EQ(helper.exitStatus(), QProcess::NormalExit);
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("helper.sock"))));
    if (helper.state() != QProcess::NotRunning)
        helper.kill();
}
