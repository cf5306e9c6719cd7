// Build values read from the build's table first, then the environment, an
// empty value counting as absent; the build environment only in exact case;
// a missing helper identity falls back with a fault line; no analytics token
// means analytics off, never a stop; the memory-pressure file only as an
// absolute path.
#include "Corvane/App/AnalyticsConfiguration.h"
#include "Corvane/App/AppEnvironment.h"
#include "Integrations/WatchFolders/WatchFolderStorePersistence.h"

#include "FreshDataHome.h"
#include "support/LogCapture.h"
#include "support/RunTask.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

AppEnvironment::EnvironmentReader environmentOf(QHash<QString, QString> variables)
{
    return [variables](const char *name) { return variables.value(QString::fromLatin1(name)); };
}

} // namespace

TEST(AppEnvironment, TheBuildTableWinsAndAnythingButAnExactNameIsProduction)
{
    using Kind = AppEnvironment::Kind;
    struct Case
    {
        const char *name;
        AppEnvironment::InfoTable info;
        QHash<QString, QString> environment;
        Kind expected;
        bool logged;
    };
    const QString key = QStringLiteral("CorvaneEnvironment");
    const QString variable = QStringLiteral("CORVANE_ENVIRONMENT");
    const std::vector<Case> cases{
        {"nothing anywhere", {}, {}, Kind::production, false},
        {"environment only", {}, {{variable, "staging"}}, Kind::staging, true},
        {"empty table entry falls through", {{key, ""}}, {{variable, "development"}}, Kind::development, true},
        {"table wins", {{key, "production"}}, {{variable, "staging"}}, Kind::production, true},
        {"wrong case", {}, {{variable, "Staging"}}, Kind::production, false},
        {"unknown name", {{key, "qa"}}, {}, Kind::production, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        EXPECT_EQ(AppEnvironment::resolve(c.info, environmentOf(c.environment)), c.expected);
        EXPECT_EQ(log.contains(QStringLiteral("Resolved environment: ") + AppEnvironment::rawValue(c.expected)),
                  c.logged);
    }
}

TEST(AppEnvironment, AMissingHelperIdentityFallsBackWithAFaultLine)
{
    const QString key = QStringLiteral("AppGroupIdentifier");
    const QString fallback = QStringLiteral("group.com.norrik.Corvane.watchhelper");
    {
        LogCapture log;
        EXPECT_EQ(AppEnvironment::helperIdentityValue({}, environmentOf({}), key, "APP_GROUP_IDENTIFIER", fallback),
                  fallback);
        EXPECT_TRUE(log.contains(QStringLiteral("AppGroupIdentifier missing")));
    }
    {
        LogCapture log;
        EXPECT_EQ(AppEnvironment::helperIdentityValue({}, environmentOf({{"APP_GROUP_IDENTIFIER", "group.test"}}), key,
                                                      "APP_GROUP_IDENTIFIER", fallback),
                  QStringLiteral("group.test"));
        EXPECT_FALSE(log.contains(QStringLiteral("missing")));
    }
}

// The watch helper finds the application group exactly as the application
// does: it watches the folder list of the group the application resolves, and
// with no group named anywhere it says so with the application's own fault
// line before falling back to the default.
TEST(AppEnvironment, TheWatchHelperReadsTheApplicationGroupTheApplicationUses)
{
    const QString helper =
        QFileInfo(QStringLiteral(CORVANE_PROGRAM)).dir().filePath(QStringLiteral("corvane-watch-helper"));
    ASSERT_TRUE(QFileInfo(helper).isExecutable()) << helper.toStdString();
    const QByteArray saved = qgetenv("APP_GROUP_IDENTIFIER");
    for (const char *named : {"", "group.test.one-rule"}) {
        SCOPED_TRACE(*named ? named : "no group named");
        FreshDataHome home;
        qputenv("APP_GROUP_IDENTIFIER", named);
        const QString group = AppEnvironment::appGroupIdentifier();
        const TempDir watched;
        WatchFolderStorePersistence::forAppGroup(group).write({WatchedFolderEntry::forFolder(watched.path())});

        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
        process.start(helper, {});
        QByteArray output;
        const bool watching = waitUntil(
            [&] {
                output += process.readAll();
                return output.contains("Watching 1 of 1 folder(s).");
            },
            std::chrono::seconds(15));
        process.terminate();
        process.waitForFinished(5000);
        output += process.readAll();
        EXPECT_TRUE(watching) << output.toStdString();
        EXPECT_EQ(output.contains("AppGroupIdentifier missing in the build information"), !*named)
            << output.toStdString();
    }
    qputenv("APP_GROUP_IDENTIFIER", saved);
}

TEST(AnalyticsConfiguration, ATokenSwitchesAnalyticsOnAndNoneLeavesItOff)
{
    const auto off = AnalyticsConfiguration::read({{QStringLiteral("ANALYTICS_PROJECT_TOKEN"), QString()}},
                                                  environmentOf({}));
    EXPECT_FALSE(off.isEnabled());
    EXPECT_FALSE(off.host);

    const auto fromEnvironment = AnalyticsConfiguration::read(
        {}, environmentOf({{"ANALYTICS_PROJECT_TOKEN", "phc_token"}, {"ANALYTICS_HOST", "https://a.example"}}));
    EXPECT_TRUE(fromEnvironment.isEnabled());
    EXPECT_EQ(fromEnvironment.projectToken, QStringLiteral("phc_token"));
    EXPECT_EQ(fromEnvironment.host, QStringLiteral("https://a.example"));
}

// The memory-pressure file comes from the environment as an absolute path;
// an empty value is absent and a relative one is refused with an error line.
TEST(AppEnvironment, TheMemoryPressureFileIsAnAbsolutePathFromTheEnvironment)
{
    struct Case
    {
        const char *name;
        QString value;
        std::optional<QString> expected;
        bool refused;
    };
    const std::vector<Case> cases{
        {"unset", {}, std::nullopt, false},
        {"absolute", QStringLiteral("/tmp/run/pressure"), QStringLiteral("/tmp/run/pressure"), false},
        {"absolute, cleaned", QStringLiteral("/tmp/run/./x/../pressure"), QStringLiteral("/tmp/run/pressure"), false},
        {"relative", QStringLiteral("pressure/memory"), std::nullopt, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        QHash<QString, QString> variables;
        if (!c.value.isNull())
            variables.insert(QStringLiteral("CORVANE_MEMORY_PRESSURE_FILE"), c.value);
        EXPECT_EQ(AppEnvironment::memoryPressureFile(environmentOf(variables)), c.expected);
        EXPECT_EQ(log.contains(QStringLiteral("not an absolute path")), c.refused);
    }
}

// An installed program (bin/) and its helpers (libexec/corvane/) read the
// identities the package was made with from share/corvane beside them; a
// program without that file (run from its build folder) reads none.
TEST(AppEnvironment, AnInstalledProgramAndItsHelpersReadTheInstalledBuildInformation)
{
    TempDir root;
    const QString programs = root.makeDir(QStringLiteral("usr/bin"));
    const QString helpers = root.makeDir(QStringLiteral("usr/libexec/corvane"));
    root.makeDir(QStringLiteral("usr/share/corvane"));
    root.writeFile(QStringLiteral("usr/share/corvane/build-info.ini"),
                   "[General]\nAppGroupIdentifier=group.installed\nWatchHelperBundleIdentifier=installed.Helper\n");
    const AppEnvironment::InfoTable expected{{QStringLiteral("AppGroupIdentifier"), QStringLiteral("group.installed")},
                                             {QStringLiteral("WatchHelperBundleIdentifier"),
                                              QStringLiteral("installed.Helper")}};
    EXPECT_EQ(AppEnvironment::installedInfo(programs), expected);
    EXPECT_EQ(AppEnvironment::installedInfo(helpers), expected);
    EXPECT_TRUE(AppEnvironment::installedInfo(root.makeDir(QStringLiteral("build/bin"))).isEmpty());
    EXPECT_TRUE(AppEnvironment::installedInfo(QString()).isEmpty());
}
