// The per-application rules in the real program: the meeting applications are
// named and drawn from the desktop entries the system has (here the
// program's own applications folder, holding a Zoom entry with a file icon
// and Firefox as the browser behind Google Meet). Zoom, installed, gets its
// rule switched on at the first start; switching Discord on and then its
// "Always record" stores its rule beside Zoom's in the program's library.
// Drawn in both schemes.
#include "Corvane/App/AppSettings.h"
#include "Models/MeetingAutoRecordRule.h"
#include "Permissions/PermissionsSettings.h"
#include "Persistence/CorvaneMigrationPlan.h"
#include "Persistence/ModelContainerFactory.h"
#include "Platform/RegularFile.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/UserDefaults.h"
#include "Recording/Meetings/MeetingProcessDetector.h"

#include "support/Screens/ScreenProgram.h"
#include "support/TempDir.h"

#include <QDir>
#include <QImage>

#include <map>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

// Desktop entries as the program finds them in its XDG data folder.
void writeApplications(const QString &dataHome)
{
    const QString folder = dataHome + QStringLiteral("/applications");
    QDir().mkpath(folder);
    const QString icon = dataHome + QStringLiteral("/zoom-icon.png");
    QImage square(48, 48, QImage::Format_ARGB32);
    square.fill(QColor(0x2D, 0x8C, 0xFF));
    ASSERT_TRUE(square.save(icon));
    RegularFile::writeAtomically(folder + QStringLiteral("/us.zoom.Zoom.desktop"),
                                 "[Desktop Entry]\nType=Application\nName=Zoom Workplace\nIcon=" + icon.toUtf8()
                                     + "\nExec=zoom\n");
    RegularFile::writeAtomically(folder + QStringLiteral("/firefox.desktop"),
                                 "[Desktop Entry]\nType=Application\nName=Firefox\nIcon=firefox\nExec=firefox\n");
}

// Positions in the settings window, measured on the program's screenshots
// (the detail column starts after the 220-wide sidebar).
constexpr QPoint appsLink{560, 307};
constexpr QPoint discordRuleSwitch{843, 173};
constexpr QPoint discordAlwaysRecordSwitch{486, 207};

void switchDiscordOn(bool dark)
{
    const QString scheme = dark ? QStringLiteral("dark") : QStringLiteral("light");
    ScreenProgram program({QStringLiteral("com.norrik.Corvane.RecordMeetingsAppsViewModel")});
    if (dark && !program.preferDarkScheme())
        GTEST_SKIP() << "the session already has a settings portal";
    program.configure([](UserDefaults &defaults) {
        defaults.setValue(AppSettings::settingsLastCategory, QStringLiteral("recordMeetings"));
        // Asked before: the pane probes the test session's sound server,
        // whose output can be recorded, so the rules are unlocked.
        defaults.setValue(PermissionsSettings::screenRecordingEverRequested, true);
    });
    writeApplications(program.dataHome());
    ASSERT_TRUE(program.start());
    const QString window = program.openSettings();
    ASSERT_FALSE(window.isEmpty()) << program.log().toStdString();

    program.click(window, appsLink);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("refreshPermissionStatus -> granted")))
        << program.log().toStdString();
    ASSERT_TRUE(program.waitForLog(QStringLiteral("load -> 6 application row(s)"))) << program.log().toStdString();
    program.screenshot(QStringLiteral("recordMeetings-program-apps-") + scheme, window);

    program.click(window, discordRuleSwitch);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("setEnabled stored: com.discordapp.Discord -> 1")))
        << program.log().toStdString();
    program.click(window, discordAlwaysRecordSwitch);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("setAlwaysRecord stored: com.discordapp.Discord -> 1")))
        << program.log().toStdString();
    program.screenshot(QStringLiteral("recordMeetings-program-apps-on-") + scheme, window);

    ModelContainer library(ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
                           ModelConfiguration::file(program.dataFolder() + QStringLiteral("/Corvane.sqlite")));
    std::map<QString, std::shared_ptr<MeetingAutoRecordRule>> rules;
    for (auto &rule : MeetingAutoRecordRule::all(library.mainContext())) {
        EXPECT_FALSE(rule->calendarID());
        rules.emplace(rule->bundleID().value_or(QString()), rule);
    }
    ASSERT_EQ(rules.size(), 2u);
    const auto discord = rules.find(MeetingProcessDetector::discordBundleID);
    ASSERT_NE(discord, rules.end());
    EXPECT_TRUE(discord->second->enabled());
    EXPECT_TRUE(discord->second->alwaysRecord());
    EXPECT_TRUE(discord->second->updatedAt());
    const auto zoom = rules.find(MeetingProcessDetector::zoomBundleID);
    ASSERT_NE(zoom, rules.end()) << "the installed app's rule, made at the first start";
    EXPECT_TRUE(zoom->second->enabled());
    EXPECT_FALSE(zoom->second->alwaysRecord());
}

} // namespace

TEST(RecordMeetingsAppsProgram, AnAppSwitchedOnToAlwaysRecordIsStoredLight)
{
    switchDiscordOn(false);
}

TEST(RecordMeetingsAppsProgram, AnAppSwitchedOnToAlwaysRecordIsStoredDark)
{
    switchDiscordOn(true);
}
