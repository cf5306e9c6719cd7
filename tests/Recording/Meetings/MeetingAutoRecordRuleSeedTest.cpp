/*
 * Checks the one-time seeding of auto-record rules for installed meeting applications, and the
 * live probe that tells what is installed. Each seeding test builds a SeedRun, whose store,
 * settings and analytics last over several seed calls, so that a second call acts as the next
 * launch. A seed asks the probe about the targets, saves a rule for each one found that has a
 * platform, reports it to analytics and sets the done mark. Results are read back through a fresh
 * reader of the store file, so a row that was merely inserted and not saved does not count.
 */
#include "LifecycleHarness.h"
#include "Models/MeetingAutoRecordRule.h"
#include "Platform/Analytics/RecordingAnalyticsClient.h"
#include "Recording/Meetings/FakeApplicationInstallationProbe.h"
#include "Recording/Meetings/LiveApplicationInstallationProbe.h"
#include "Recording/Meetings/MeetingAutoRecordRuleSeed.h"
#include "Recording/Meetings/MeetingsSettings.h"
#include "support/TestUserDefaults.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

const QString zoom = QStringLiteral("us.zoom.Zoom");
const QString teams = QStringLiteral("teams-for-linux");
const QString webex = QStringLiteral("webex");
// Built from the three ids above, so it must stay below them: constants of one source file are
// initialised in the order they are written. Its own order is the order in which rules and events
// are expected.
const QList<QString> targets{zoom, teams, webex};

// The default lookup of SeedRun::seed; an id outside the three targets has no platform.
std::optional<QString> platformOf(const QString &id)
{
    if (id == zoom)
        return QStringLiteral("zoom");
    if (id == teams)
        return QStringLiteral("teams");
    if (id == webex)
        return QStringLiteral("webex");
    return std::nullopt;
}

struct SeedRun
{
    LifecycleHarness store;
    TestUserDefaults defaults;
    RecordingAnalyticsClient analytics;

    // The probe is a local that the seed works with by reference, which holds because runTask
    // returns after the coroutine has finished. The installed set can differ from call to call
    // while store and mark stay.
    void seed(const QSet<QString> &installed, MeetingAutoRecordRuleSeed::PlatformLookup lookup = platformOf)
    {
        FakeApplicationInstallationProbe probe(installed);
        runTask(MeetingAutoRecordRuleSeed::seedIfNeeded(store.context(), probe, *defaults, analytics, targets,
                                                        std::move(lookup)));
    }
    bool marked() const { return defaults->value(MeetingsSettings::autoRecordSeedDidRun); }
    // Keeps the order in which the events were sent. An event without a platform, or with one that
    // is not a string, throws and fails the test.
    QStringList seededPlatforms() const
    {
        QStringList keys;
        for (const auto &event : analytics.events()) {
            EXPECT_EQ(event.name, QStringLiteral("auto_record_seeded"));
            keys << std::get<QString>(event.properties.at(QStringLiteral("platform")));
        }
        return keys;
    }
};

} // namespace

// The installed set is given as webex, zoom and has no order of its own; the rules come out as
// zoom, webex because the seed follows the target list.
TEST(MeetingAutoRecordRuleSeed, SeedsAnEnabledRuleForEachInstalledTargetInOrder)
{
    SeedRun run;
    run.seed({webex, zoom});
    const auto rules = run.store.stored<MeetingAutoRecordRule>();
    ASSERT_EQ(rules.size(), 2u);
    EXPECT_EQ(rules[0]->bundleID(), zoom);
    EXPECT_EQ(rules[1]->bundleID(), webex);
    for (const auto &rule : rules) {
        EXPECT_TRUE(rule->enabled());
        EXPECT_FALSE(rule->alwaysRecord());
        EXPECT_FALSE(rule->calendarID());
        EXPECT_FALSE(rule->updatedAt());
    }
    EXPECT_EQ(run.seededPlatforms(), (QStringList{QStringLiteral("zoom"), QStringLiteral("webex")}));
    EXPECT_TRUE(run.marked());

    // Once done, never again.
    run.store.context().deleteModel(run.store.context().fetch<MeetingAutoRecordRule>().front());
    // The deletion has to reach the file, as the count below is read from there. Two rules become
    // one, and the second seed leaves it at one although all three targets are now installed, with
    // the analytics still at two events.
    run.store.context().save();
    run.seed({zoom, teams, webex});
    EXPECT_EQ(run.store.stored<MeetingAutoRecordRule>().size(), 1u);
    EXPECT_EQ(run.analytics.events().size(), 2);
}

TEST(MeetingAutoRecordRuleSeed, NothingToDoStillMarksTheSeedDone)
{
    // An application rule the user made already: nothing is added.
    {
        SeedRun run;
        // Slack is not among the targets, yet its rule stops the seed: what counts is that a rule
        // for some application exists, not which one.
        run.store.context().insert(
            MeetingAutoRecordRule::make(QUuid::createUuid(), std::nullopt, QStringLiteral("slack"), false, false));
        run.store.context().save();
        run.seed({zoom});
        EXPECT_EQ(run.store.stored<MeetingAutoRecordRule>().size(), 1u);
        EXPECT_TRUE(run.analytics.events().isEmpty());
        EXPECT_TRUE(run.marked());
    }
    // No target installed; or installed without a platform of its own.
    for (const auto &[installed, lookup] :
         std::vector<std::pair<QSet<QString>, MeetingAutoRecordRuleSeed::PlatformLookup>>{
             {{}, platformOf}, {{zoom}, [](const QString &) { return std::optional<QString>(); }}}) {
        // Each pair needs a store and settings of its own, since a mark left by the first would
        // let the second pass without doing anything.
        SeedRun run;
        run.seed(installed, lookup);
        EXPECT_TRUE(run.store.stored<MeetingAutoRecordRule>().empty());
        EXPECT_TRUE(run.analytics.events().isEmpty());
        EXPECT_TRUE(run.marked());
    }
}

TEST(MeetingAutoRecordRuleSeed, CalendarRulesDoNotCountAsApplicationRules)
{
    SeedRun run;
    // This rule has a calendar id and no application id. The seed therefore still runs, and the
    // store ends with two rows: this one and the one for teams.
    run.store.context().insert(
        MeetingAutoRecordRule::make(QUuid::createUuid(), QStringLiteral("work"), std::nullopt, true, true));
    run.store.context().save();
    run.seed({teams});
    EXPECT_EQ(run.store.stored<MeetingAutoRecordRule>().size(), 2u);
    EXPECT_EQ(run.seededPlatforms(), QStringList{QStringLiteral("teams")});
}

// A save the store refuses sends nothing, leaves no rows pending in the
// shared context and leaves the seed to the next launch, which succeeds.
TEST(MeetingAutoRecordRuleSeed, AFailedSaveIsRetriedOnTheNextLaunch)
{
    SeedRun run;
    // The trigger refuses new rows of this one table, so the seed gets as far as its save and
    // fails there.
    run.store.refuseInserts(QStringLiteral("MeetingAutoRecordRule"));
    run.seed({zoom, teams});
    EXPECT_FALSE(run.marked());
    EXPECT_TRUE(run.analytics.events().isEmpty());
    run.store.acceptInserts(QStringLiteral("MeetingAutoRecordRule"));
    // This save would write any rule the failed seed had left in the context, now that the table
    // accepts rows again; the empty table shows there was none.
    run.store.context().save();
    EXPECT_TRUE(run.store.stored<MeetingAutoRecordRule>().empty());

    run.seed({zoom, teams});
    EXPECT_TRUE(run.marked());
    EXPECT_EQ(run.store.stored<MeetingAutoRecordRule>().size(), 2u);
    // Each platform is listed once, so the failed attempt sent no event that this one repeats.
    EXPECT_EQ(run.seededPlatforms(), (QStringList{QStringLiteral("zoom"), QStringLiteral("teams")}));
}

// An application counts as installed when a desktop file of its id lies in a data directory or an
// executable of its name lies on the path.
TEST(LiveApplicationInstallationProbe, FindsDesktopFilesAndExecutablesOnly)
{
    TempDir dir;
    dir.writeFile(QStringLiteral("share/applications/us.zoom.Zoom.desktop"), "[Desktop Entry]\nName=Zoom\n");
    const QString tool = dir.writeFile(QStringLiteral("bin/teams-for-linux"), "#!/bin/sh\n");
    // The execute permission is what makes this file count; the webex file beside it goes without
    // and is not found.
    QFile::setPermissions(tool, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    dir.writeFile(QStringLiteral("bin/webex"), "not executable");
    // Environment variables belong to the whole process, so the old values are kept and put back
    // for the tests that run later. Replacing both keeps programs in the machine's own system
    // directories out of the answer.
    const QByteArray savedData = qgetenv("XDG_DATA_DIRS");
    const QByteArray savedPath = qgetenv("PATH");
    qputenv("XDG_DATA_DIRS", dir.filePath(QStringLiteral("share")).toUtf8());
    qputenv("PATH", dir.filePath(QStringLiteral("bin")).toUtf8());

    LiveApplicationInstallationProbe probe;
    // Joined to share/applications, the id with "../" would lead back to the Zoom desktop file
    // that does exist; the expected false shows that an id is not followed as a path.
    const std::vector<std::pair<QString, bool>> cases{{zoom, true},
                                                      {teams, true},
                                                      {webex, false},
                                                      {QStringLiteral("absent"), false},
                                                      {QStringLiteral("../applications/us.zoom.Zoom"), false},
                                                      {QString(), false}};
    for (const auto &[id, installed] : cases)
        EXPECT_EQ(runTask(probe.isInstalled(id)), installed) << id.toStdString();

    qputenv("XDG_DATA_DIRS", savedData);
    qputenv("PATH", savedPath);
}
