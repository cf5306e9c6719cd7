/*
 * Checks the list of applications whose sound can be captured, as built from the sound server's
 * clients, and the consent primer that runs a capture and removes its file. The rules of the list
 * are checked on hand-made clients first, then with a real player on a private server, then with
 * an address where no server listens. Enumerator and primer both answer through tasks, which
 * runTask drives to their end. The unreachable server is set up by changing PULSE_SERVER for the
 * whole process, so that test has to put the variable back before another one runs.
 */
#include "support/AudioProbe.h"
#include "Platform/AppPaths.h"
#include "Platform/Audio/PulseContext.h"
#include "Platform/Audio/PulseInfo.h"
#include "Recording/ScreenCaptureAppEnumerator.h"
#include "Recording/SystemAudioConsentPrimer.h"
#include "Recording/SystemAudioRecorder.h"
#include "support/PulseFixture.h"
#include "support/RunTask.h"
#include "support/TempDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

// An empty id describes a client that names no desktop file; the list then falls back to the file
// name of its executable.
PulseClient client(const char *name, const char *id, const char *binary, int32_t pid)
{
    PulseClient c;
    c.applicationName = QString::fromUtf8(name);
    c.applicationId = QString::fromUtf8(id);
    c.processBinary = QString::fromUtf8(binary);
    c.processId = pid;
    return c;
}

QStringList idsOf(const std::vector<ScreenCaptureApp> &apps)
{
    QStringList ids;
    for (const auto &app : apps)
        ids << app.id;
    return ids;
}

} // namespace

TEST(CapturableApps, ListIsUniqueNamedAndSortedByNameThenId)
{
    // Eight clients give four entries: the second Firefox is a duplicate, one client has no name,
    // one has neither id nor executable, and the one whose process id is 60 is the caller itself,
    // passed as the second argument.
    const std::vector<PulseClient> clients = {
        client("zoom", "us.zoom.Zoom.desktop", "zoom", 10),
        client("Firefox", "org.mozilla.firefox", "firefox", 20),
        client("firefox", "", "/usr/lib/firefox-esr/firefox-esr", 21),
        client("Firefox", "org.mozilla.firefox", "firefox", 22), // a second instance
        client("", "org.example.Nameless", "nameless", 30),
        client("No id", "", "", 40),
        client("Team-Call", "org.example.Call", "call", 50),
        client("Corvane", "app.corvane.Corvane", "corvane", 60), // this program: never offered
    };
    const auto apps = LiveScreenCaptureAppEnumerator::applicationsFrom(clients, 60);
    // The names firefox and Firefox tie because case does not count, so their ids decide and
    // firefox-esr comes first; Team-Call and zoom follow by name. The ending .desktop is cut from
    // the zoom id.
    EXPECT_EQ(idsOf(apps),
              (QStringList{QStringLiteral("firefox-esr"), QStringLiteral("org.mozilla.firefox"),
                           QStringLiteral("org.example.Call"), QStringLiteral("us.zoom.Zoom")}));
    for (const auto &app : apps) {
        EXPECT_EQ(app.id, app.bundleIdentifier);
        EXPECT_FALSE(app.applicationName.isEmpty());
    }
    // Index 1 is org.mozilla.firefox, which came in with process ids 20 and 22.
    EXPECT_EQ(apps[1].processID, 20) << "the first instance of a duplicate is kept";
    EXPECT_TRUE(LiveScreenCaptureAppEnumerator::applicationsFrom({}, 60).empty());
}

TEST(CapturableApps, ListsTheApplicationsConnectedToTheSoundServer)
{
    CORVANE_REQUIRE_PULSE(pulse);
    TempDir dir;
    const QString tone = makeTone(dir.filePath(QStringLiteral("tone.wav")), 10.0);
    ASSERT_FALSE(tone.isEmpty());
    // A player that names its desktop file, as desktop applications do.
    auto player = std::make_unique<QProcess>();
    // The player is a process of its own and learns the private server's address from its
    // environment.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PULSE_SERVER"), pulse->serverAddress());
    player->setProcessEnvironment(env);
    player->start(QStringLiteral("paplay"),
                  {QStringLiteral("--property=application.id=org.example.Player.desktop"),
                   QStringLiteral("--property=application.name=Example Player"), tone});
    ASSERT_TRUE(player->waitForStarted(5000));
    auto context = std::make_shared<PulseContext>();
    // The context has not been connected here; the enumerator has to see to that when it is asked
    // for the list.
    LiveScreenCaptureAppEnumerator enumerator(context);
    std::vector<ScreenCaptureApp> apps;
    // A started process has not necessarily reached the server yet, so the list is requested again
    // until the player is in it, under its id without .desktop.
    ASSERT_TRUE(waitUntil(
        [&] {
            apps = runTask(enumerator.shareableApplications());
            return idsOf(apps).contains(QStringLiteral("org.example.Player"));
        },
        5s))
        << idsOf(apps).join(u' ').toStdString();
    for (const auto &app : apps) {
        if (app.id == QStringLiteral("org.example.Player")) {
            EXPECT_EQ(app.applicationName, QStringLiteral("Example Player"));
            EXPECT_EQ(app.processID, int32_t(player->processId()));
        }
    }
    // Tools without a desktop file are known by their executable's name.
    EXPECT_TRUE(idsOf(apps).contains(QStringLiteral("pacat")));
    // This process is connected too (its context asked the server), and is
    // not offered.
    EXPECT_FALSE(idsOf(apps).contains(QStringLiteral("app.corvane.Corvane"))) << "the application lists itself";
    // The test program may be known to the server under another id than the one checked above, so
    // its process id must be absent as well.
    for (const auto &app : apps)
        EXPECT_NE(app.processID, QCoreApplication::applicationPid()) << app.id.toStdString();
    player->kill();
    player->waitForFinished();
}

TEST(CapturableApps, AnUnreachableServerIsTheOneError)
{
    TempDir dir;
    // qgetenv gives an empty array both for an unset variable and for an empty one; the separate
    // flag lets the end of the test restore the right one of the two.
    const QByteArray saved = qgetenv("PULSE_SERVER");
    const bool had = qEnvironmentVariableIsSet("PULSE_SERVER");
    // Nothing was created at this path in the new temporary folder, so no connection can succeed.
    // It is set before the contexts below are made.
    qputenv("PULSE_SERVER", ("unix:" + dir.filePath(QStringLiteral("none"))).toLocal8Bit());
    LiveScreenCaptureAppEnumerator enumerator(std::make_shared<PulseContext>());
    EXPECT_THROW(runTask(enumerator.shareableApplications()), ScreenCaptureAppEnumeratorError);

    // The consent primer never fails toward onboarding, and leaves no file.
    RealSystemAudioConsentPrimer offline(
        [] { return std::make_unique<SystemAudioRecorder>(std::make_shared<PulseContext>()); });
    // The recorder inside has no server to capture from, yet prime must end normally; taking
    // longer than 20 s fails too, since runTask reports a timeout by throwing.
    EXPECT_NO_THROW(runTask(offline.prime(), 20s));
    EXPECT_TRUE(QDir(AppPaths::recordingsDir()).entryList(QDir::Files).isEmpty());
    if (had)
        qputenv("PULSE_SERVER", saved);
    else
        qunsetenv("PULSE_SERVER");
}

TEST(CapturableApps, ThePrimerRunsAThrowawayCaptureAndRemovesItsFile)
{
    CORVANE_REQUIRE_PULSE(pulse);
    const auto context = std::make_shared<PulseContext>();
    // The lambda holds its own reference to the context, so the context lives as long as the
    // primer can still make recorders from it.
    RealSystemAudioConsentPrimer primer([context] { return std::make_unique<SystemAudioRecorder>(context); });
    runTask(primer.prime(), 20s);
    // This looks at the whole recordings folder, so a file left there by another test would fail
    // it too.
    EXPECT_TRUE(QDir(AppPaths::recordingsDir()).entryList(QDir::Files).isEmpty());
    FakeSystemAudioConsentPrimer fake;
    // The fake counts repeated calls as well: two primes give 2, not 1.
    runTask(fake.prime());
    runTask(fake.prime());
    EXPECT_EQ(fake.primeCallCount(), 2);
}
