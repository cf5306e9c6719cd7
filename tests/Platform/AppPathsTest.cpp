/*
 * Checks where the application's folders lie and how they are made. The environment variable is
 * changed between calls within one test, so a path remembered from an earlier call would fail.
 */
#include "Platform/AppPaths.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using Corvane::AppPaths;

TEST(AppPaths, FollowsXdgVariablesAtEveryCall)
{
    QTemporaryDir dir;
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", dir.path().toLocal8Bit());
    EXPECT_EQ(AppPaths::appDataDir(), dir.path() + QStringLiteral("/Corvane"));
    EXPECT_EQ(AppPaths::recordingsDir(), dir.path() + QStringLiteral("/Corvane/recordings"));
    qputenv("XDG_DATA_HOME", "relative/path");
    // The XDG rules call for absolute paths, so a relative value is ignored and the default under
    // the home folder applies.
    EXPECT_TRUE(AppPaths::dataHome().endsWith(QStringLiteral("/.local/share")));
    qputenv("XDG_DATA_HOME", saved);
}

TEST(AppPaths, EnsureDirRefusesAFileInTheWay)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Corvane"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_FALSE(AppPaths::ensureDir(file));
    // Missing parents are created as well, here "a" and "a/b".
    EXPECT_TRUE(AppPaths::ensureDir(dir.filePath(QStringLiteral("a/b/c"))));
}
