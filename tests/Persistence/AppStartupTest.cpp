/*
 * Starts the built application as a child process and judges it by its exit code, its two output
 * streams and the files it leaves. Each test makes a temporary data home, prepares it or leaves it
 * empty, and passes its path to the run. The checks on the folder come after the process has
 * ended, so nothing is still writing to it.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct AppRun
{
    // Also the result of a crash or a timeout, so a check for a nonzero code alone accepts those
    // too.
    int exitCode = -1;
    QString out;
    QString err;
};

AppRun runApp(const QString &dataHome)
{
    QProcess process;
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(CORVANE_APP_PATH), {});
    // A program that cannot start, or runs longer than 60 seconds, gives the default result with
    // empty texts.
    if (!process.waitForFinished(60'000))
        return {};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

TEST(AppStartup, OpensOrCreatesTheStoreAndPrintsItsVersion)
{
    QTemporaryDir home;
    const AppRun first = runApp(home.path());
    EXPECT_EQ(first.exitCode, 0) << first.err.toStdString();
    EXPECT_TRUE(first.out.startsWith(QStringLiteral("Corvane "))) << first.out.toStdString();
    const QString store = home.filePath(QStringLiteral("Corvane/Corvane.sqlite"));
    EXPECT_TRUE(QFileInfo(store).isFile());
    // A second start opens the same store.
    EXPECT_EQ(runApp(home.path()).exitCode, 0);
}

TEST(AppStartup, AStoreThatCannotOpenIsReportedAndKept)
{
    QTemporaryDir home;
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("Corvane")));
    const QString store = home.filePath(QStringLiteral("Corvane/Corvane.sqlite"));
    const QByteArray garbage(10'000, 'g');
    {
        QFile file(store);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(garbage);
    }
    const AppRun run = runApp(home.path());
    EXPECT_NE(run.exitCode, 0);
    EXPECT_TRUE(run.err.contains(store)) << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty());
    QFile file(store);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The failed start must leave the 10,000 bytes as they were, not replace them with a new
    // store.
    EXPECT_EQ(file.readAll(), garbage);
}

TEST(AppStartup, AFileInPlaceOfTheDataFolderIsReported)
{
    QTemporaryDir home;
    QFile blocker(home.filePath(QStringLiteral("Corvane")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const AppRun run = runApp(home.path());
    EXPECT_NE(run.exitCode, 0);
    EXPECT_TRUE(run.err.contains(QStringLiteral("a file is in the way"))) << run.err.toStdString();
}

} // namespace
