// Permission statuses from real probes: a private PulseAudio server, the X
// display the test services provide, an accessibility bus served on the
// test's own D-Bus session, real folders and a real settings file.
#include "Permissions/CapabilityProbes.h"
#include "Permissions/FakePermissionsService.h"
#include "Permissions/PermissionsError.h"
#include "Permissions/RealPermissionsService.h"
#include "Permissions/PermissionsSettings.h"

#include "support/LogCapture.h"
#include "support/Pause.h"
#include "support/PulseFixture.h"
#include "support/RunTask.h"
#include "support/TempDir.h"
#include "support/TestUserDefaults.h"

#include <QCoroTimer>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QLoggingCategory>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

using namespace Corvane;
using namespace std::chrono_literals;
using Corvane::Testing::pause;
using Corvane::Testing::LogCapture;
using Corvane::Testing::runTask;
using Corvane::Testing::TempDir;
using Corvane::Testing::TestUserDefaults;

namespace {

// Decides what a missing display or bus means: a failure in CI, where the services must be
// present, and a skip elsewhere.
bool ci()
{
    return Corvane::Testing::runningInCi();
}

// The accessibility bus's status object, served by the test itself.
class AccessibilityStatus : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.a11y.Status")
    Q_PROPERTY(bool IsEnabled READ isEnabled WRITE setEnabled)

public:
    bool isEnabled() const { return m_enabled; }
    // Reached in two ways: through a property write arriving over D-Bus, and directly from the
    // test. Both announce the change, because Qt's property export doesn't send PropertiesChanged
    // by itself.
    void setEnabled(bool enabled)
    {
        // Stored before the signal goes out, so a listener that reads the property back on hearing
        // it gets the new value.
        m_enabled = enabled;
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/a11y/bus"),
                                                         QStringLiteral("org.freedesktop.DBus.Properties"),
                                                         QStringLiteral("PropertiesChanged"));
        // The signal's three arguments in the standard order: the interface name, the changed
        // properties with their values, and the names of invalidated properties, of which there
        // are none.
        signal << QStringLiteral("org.a11y.Status") << QVariantMap{{QStringLiteral("IsEnabled"), enabled}}
               << QStringList();
        QDBusConnection::sessionBus().send(signal);
    }

private:
    bool m_enabled = false;
};

class PermissionsTest : public ::testing::Test
{
protected:
    // Some tests look for debug lines in the captured log, and those are only emitted while this
    // rule is on. TearDown clears it so that it doesn't reach other suites.
    void SetUp() override { QLoggingCategory::setFilterRules(QStringLiteral("com.norrik.Corvane.*.debug=true")); }
    void TearDown() override { QLoggingCategory::setFilterRules({}); }

    // What the service asked of the desktop, kept so that tests can check it without opening a
    // page or ending the test process.
    struct Recorded
    {
        QList<QUrl> opened;
        int launches = 0;
        int quits = 0;
        bool launchSucceeds = true;
    };

    // The callbacks hold this and write to recorded when the service calls them, which can be well
    // after the call that caused it, so the fixture has to outlive the service's pending work.
    RealPermissionsService::Desktop desktop()
    {
        RealPermissionsService::Desktop d;
        d.open = [this](const QUrl &url) {
            recorded.opened.append(url);
            return true;
        };
        d.launchNewInstance = [this] {
            // Counted before the possible throw, so a failed launch is included in the total.
            ++recorded.launches;
            if (!recorded.launchSucceeds)
                throw PermissionsError(PermissionsError::Code::relaunchFailed, QStringLiteral("no such program"));
        };
        d.quit = [this] { ++recorded.quits; };
        return d;
    }

    TempDir tmp;
    TestUserDefaults defaults;
    Recorded recorded;
    // Declared last because it's built from defaults and its callbacks write to recorded; members
    // are destroyed in reverse order, so both are still there when the service goes.
    RealPermissionsService service{*defaults, desktop()};
};

} // namespace

TEST_F(PermissionsTest, MicrophoneNeedsAReachableServerWithARealInput)
{
    CORVANE_REQUIRE_PULSE(pulse);
    // Only the null sink's monitor: nothing to record a voice from.
    EXPECT_EQ(runTask(service.status(PermissionKind::microphone)), PermissionStatus::denied);
    ASSERT_TRUE(pulse->addMicrophone(QStringLiteral("fakemic")));
    // The same service object gave denied a moment ago, so the status has to come from a new probe
    // and not from a remembered answer.
    EXPECT_EQ(runTask(service.status(PermissionKind::microphone)), PermissionStatus::granted);
    EXPECT_EQ(runTask(service.request(PermissionKind::microphone)), PermissionStatus::granted);
}

TEST_F(PermissionsTest, ScreenRecordingIsUndeterminedUntilFirstRequested)
{
    CORVANE_REQUIRE_PULSE(pulse);
    LogCapture log;
    EXPECT_EQ(runTask(service.status(PermissionKind::screenRecording)), PermissionStatus::notDetermined);
    EXPECT_TRUE(log.contains(QStringLiteral("everRequested=false")));

    // The request is what changes the outcome: the server is the same for both status calls, yet
    // the first gives notDetermined and the one after the request gives granted.
    EXPECT_EQ(runTask(service.request(PermissionKind::screenRecording)), PermissionStatus::granted);
    EXPECT_TRUE(defaults.reopened()->value(PermissionsSettings::screenRecordingEverRequested));
    EXPECT_EQ(runTask(service.status(PermissionKind::screenRecording)), PermissionStatus::granted);

    // Without an audio server the probe fails, and the marker keeps it probing.
    pulse.reset();
    // Names a socket that doesn't exist, so the client can't find some other server on its own
    // once the private one is gone.
    qputenv("PULSE_SERVER", "unix:/nonexistent/corvane-pulse");
    EXPECT_EQ(runTask(service.status(PermissionKind::screenRecording)), PermissionStatus::denied);
    EXPECT_EQ(runTask(service.status(PermissionKind::microphone)), PermissionStatus::denied);
    // The variable belongs to the whole process and would make the probes of later tests fail.
    qunsetenv("PULSE_SERVER");
}

TEST_F(PermissionsTest, ContactsAndCalendarFollowTheirConfiguredFolders)
{
    const QString readable = tmp.makeDir(QStringLiteral("contacts"));
    const QString file = tmp.writeFile(QStringLiteral("calendar.ics"), "BEGIN:VCALENDAR");
    struct Case
    {
        const char *name;
        std::optional<QString> folder;
        PermissionStatus expected;
    };
    const std::vector<Case> cases = {
        {"not configured", std::nullopt, PermissionStatus::notDetermined},
        {"readable folder", readable, PermissionStatus::granted},
        {"missing folder", tmp.filePath(QStringLiteral("gone")), PermissionStatus::denied},
        {"a file, not a folder", file, PermissionStatus::denied},
    };
    for (const Case &c : cases) {
        for (auto [kind, key] : {std::pair{PermissionKind::contacts, &PermissionsSettings::contactsFolder},
                                 std::pair{PermissionKind::calendar, &PermissionsSettings::calendarFolder}}) {
            // Each case either sets or clears the key, so no folder from an earlier case carries
            // over.
            if (c.folder)
                defaults->setValue(*key, *c.folder);
            else
                defaults->reset(*key);
            EXPECT_EQ(runTask(service.status(kind)), c.expected) << c.name << " " << caseName(kind).toStdString();
            // For folders a request reports the same status as a query; in particular, an
            // unconfigured folder remains notDetermined after asking.
            EXPECT_EQ(runTask(service.request(kind)), c.expected) << c.name;
        }
    }
}

TEST_F(PermissionsTest, InputMonitoringNeedsAnX11DisplayWithRecordAndXTest)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        if (ci())
            FAIL() << "the test services provide a display in CI";
        GTEST_SKIP() << "no display";
    }
    EXPECT_EQ(runTask(service.status(PermissionKind::inputMonitoring)), PermissionStatus::granted);
    EXPECT_EQ(RealPermissionsService::inputMonitoringStatus(false), PermissionStatus::granted);

    // Kept so that the last line can put it back for later tests. The checks in between are
    // non-fatal, so that line is reached even when one of them fails.
    const QByteArray display = qgetenv("DISPLAY");
    qunsetenv("DISPLAY"); // a session without X11
    EXPECT_EQ(runTask(service.status(PermissionKind::inputMonitoring)), PermissionStatus::denied);
    qputenv("DISPLAY", ":987654"); // a display that does not answer
    // Passing true still gives denied when the display can't be reached, just as passing false
    // gave granted when it could.
    EXPECT_EQ(RealPermissionsService::inputMonitoringStatus(true), PermissionStatus::denied);
    qputenv("DISPLAY", display);
}

TEST_F(PermissionsTest, AccessibilityFollowsTheAccessibilityBus)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        if (ci())
            FAIL() << "the test services provide a session bus in CI";
        GTEST_SKIP() << "no session bus";
    }
    // The desktop's own accessibility bus launcher, once a toolkit window has
    // started it on this session bus, holds the name for the session's life.
    if (bus.interface()->isServiceRegistered(QStringLiteral("org.a11y.Bus")))
        GTEST_SKIP() << "the session's accessibility bus launcher holds org.a11y.Bus";
    // No accessibility bus at all: denied, never undetermined.
    EXPECT_EQ(runTask(service.status(PermissionKind::accessibility)), PermissionStatus::denied);

    AccessibilityStatus a11y;
    // The object is exported before the name is claimed, so anyone who sees org.a11y.Bus appear
    // can already read its status.
    ASSERT_TRUE(bus.registerObject(QStringLiteral("/org/a11y/bus"), &a11y, QDBusConnection::ExportAllProperties));
    ASSERT_TRUE(bus.registerService(QStringLiteral("org.a11y.Bus")));

    // The bus now exists but IsEnabled is still false, and that counts as denied too.
    EXPECT_EQ(runTask(service.status(PermissionKind::accessibility)), PermissionStatus::denied);
    auto trust = service.accessibilityTrustChanges();
    pause(50ms);
    EXPECT_EQ(trust.bufferedCount(), 0u); // nothing until something changes

    // The request goes over the bus into setEnabled(true), which stores the value and sends the
    // signal; the stream opened earlier then delivers true. That is why the stream has to be
    // opened before this line.
    EXPECT_EQ(runTask(service.request(PermissionKind::accessibility)), PermissionStatus::granted);
    EXPECT_TRUE(a11y.isEnabled());
    EXPECT_EQ(runTask(trust.next(), 5s), true);

    a11y.setEnabled(false);
    EXPECT_EQ(runTask(trust.next(), 5s), false);
    EXPECT_EQ(RealPermissionsService::accessibilityStatus(false), PermissionStatus::denied);

    // Gives up the name so that later tests don't find this bus, and withdraws the object before
    // the local it refers to goes out of scope.
    bus.unregisterService(QStringLiteral("org.a11y.Bus"));
    bus.unregisterObject(QStringLiteral("/org/a11y/bus"));
}

TEST_F(PermissionsTest, ActivatingAnotherWindowReportsTheCurrentTrust)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        if (ci())
            FAIL() << "the test services provide a display in CI";
        GTEST_SKIP() << "no display";
    }
    auto first = service.accessibilityTrustChanges();
    auto second = service.accessibilityTrustChanges();

    // Change the root window's active-window property twice, as a window
    // manager does when the user switches applications.
    xcb_connection_t *x = xcb_connect(nullptr, nullptr);
    // xcb_connect returns a connection object even on failure, so the error has to be asked for
    // rather than testing for null.
    ASSERT_FALSE(xcb_connection_has_error(x));
    const char name[] = "_NET_ACTIVE_WINDOW";
    // The second argument of xcb_intern_atom is 0, which creates the atom if no window manager has
    // done so yet; with 1 a bare test display could answer with no atom.
    xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(x, xcb_intern_atom(x, 0, std::strlen(name), name), nullptr);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    for (uint32_t window : {0x1234u, 0x5678u}) {
        xcb_change_property(x, XCB_PROP_MODE_REPLACE, root, atom->atom, XCB_ATOM_WINDOW, 32, 1, &window);
        // xcb buffers requests, so without the flush the pause could pass before the server has
        // seen the change.
        xcb_flush(x);
        // Leaves time between the two changes so that they are handled as two activations.
        pause(50ms);
    }
    // xcb hands out replies allocated with malloc, and the caller frees them.
    std::free(atom);
    xcb_disconnect(x);

    // Two activations with unchanged trust: two equal values, to each reader.
    // (Which value depends on the session's accessibility bus.)
    const bool trusted = CapabilityProbes::accessibilityEnabled();
    // Each reader must get both values itself. If the two shared a single queue, four reads would
    // be waiting on two values and the later ones would run out of time.
    for (auto *reader : {&first, &second}) {
        EXPECT_EQ(runTask(reader->next(), 5s), trusted);
        EXPECT_EQ(runTask(reader->next(), 5s), trusted);
    }
}

TEST_F(PermissionsTest, SettingsAndRelaunchGoThroughTheDesktop)
{
    for (PermissionKind kind : allPermissionKinds)
        service.openSystemSettings(kind);
    // The fatal count keeps the loop below from pairing a page with the wrong kind, as it matches
    // opened[i] with allPermissionKinds[i].
    ASSERT_EQ(recorded.opened.size(), 6);
    // The help the program ships, at the section of each kind: a page that
    // exists, with an anchor of that name.
    QFile page(RealPermissionsService::helpPage());
    ASSERT_TRUE(page.open(QIODevice::ReadOnly)) << page.fileName().toStdString();
    const QByteArray html = page.readAll();
    for (qsizetype i = 0; i < recorded.opened.size(); ++i) {
        const QUrl &opened = recorded.opened[i];
        SCOPED_TRACE(opened.toString().toStdString());
        EXPECT_TRUE(opened.isLocalFile());
        // Canonical paths are compared, so a symbolic link on the way to the page makes no
        // difference.
        EXPECT_EQ(QFileInfo(opened.toLocalFile()).canonicalFilePath(), QFileInfo(page.fileName()).canonicalFilePath());
        EXPECT_EQ(opened.fragment(), caseName(allPermissionKinds[i]));
        EXPECT_TRUE(html.contains("id=\"" + opened.fragment().toUtf8() + "\"")) << "no section for it";
    }

    // A relaunch that cannot start the new instance keeps this one running.
    recorded.launchSucceeds = false;
    LogCapture log;
    service.quitAndReopen();
    EXPECT_EQ(recorded.launches, 0); // the work runs afterwards
    pause(700ms);
    EXPECT_EQ(recorded.launches, 1);
    // The launch callback threw, and quit must not follow: otherwise the user would be left with
    // no running instance.
    EXPECT_EQ(recorded.quits, 0);
    EXPECT_EQ(log.linesContaining(QStringLiteral("quitAndReopen — launch of")).size(), 1);

    // A successful one quits about half a second later.
    recorded.launchSucceeds = true;
    service.quitAndReopen();
    pause(100ms);
    // The count goes from 1 to 2 because the failed attempt is included. At 100 ms the new
    // instance has been launched but this one hasn't quit; 700 ms later it has, exactly once.
    EXPECT_EQ(recorded.launches, 2);
    EXPECT_EQ(recorded.quits, 0);
    pause(700ms);
    EXPECT_EQ(recorded.quits, 1);
}

TEST(FakePermissionsServiceTest, RequestsGrantOnlyWhatIsUndetermined)
{
    // Calendar is left out on purpose of the table below: its case expects notDetermined, so a
    // kind that was never set starts there.
    FakePermissionsService fake({{PermissionKind::microphone, PermissionStatus::denied},
                                 {PermissionKind::screenRecording, PermissionStatus::restartRequired},
                                 {PermissionKind::contacts, PermissionStatus::notDetermined}});
    struct Case
    {
        PermissionKind kind;
        PermissionStatus before;
        PermissionStatus afterRequest;
    };
    const std::vector<Case> cases = {
        {PermissionKind::microphone, PermissionStatus::denied, PermissionStatus::denied},
        {PermissionKind::screenRecording, PermissionStatus::restartRequired, PermissionStatus::restartRequired},
        {PermissionKind::contacts, PermissionStatus::notDetermined, PermissionStatus::granted},
        {PermissionKind::calendar, PermissionStatus::notDetermined, PermissionStatus::granted},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(runTask(fake.status(c.kind)), c.before) << caseName(c.kind).toStdString();
        EXPECT_EQ(runTask(fake.request(c.kind)), c.afterRequest) << caseName(c.kind).toStdString();
        // Asks again after the request, so the new status has to be kept and not merely returned
        // once.
        EXPECT_EQ(runTask(fake.status(c.kind)), c.afterRequest) << caseName(c.kind).toStdString();
    }
}

TEST(FakePermissionsServiceTest, SimulatedActivationReachesEveryLiveStream)
{
    FakePermissionsService fake;
    auto first = fake.accessibilityTrustChanges();
    auto second = fake.accessibilityTrustChanges();
    {
        // This stream ends with its scope, before the activation. The log must therefore speak of
        // 2 continuations, not 3.
        auto dropped = fake.accessibilityTrustChanges();
    }
    LogCapture log;
    // These tests don't use the fixture, so debug output has to be switched on here for the log
    // line to be captured, and off again afterwards.
    QLoggingCategory::setFilterRules(QStringLiteral("com.norrik.Corvane.*.debug=true"));
    fake.simulateAccessibilityActivation(false);
    QLoggingCategory::setFilterRules({});

    EXPECT_EQ(runTask(fake.status(PermissionKind::accessibility)), PermissionStatus::denied);
    // The value was sent before anyone was waiting for it, so the stream has to hold it until
    // next() is called.
    EXPECT_EQ(runTask(first.next(), 1s), false);
    EXPECT_EQ(runTask(second.next(), 1s), false);
    EXPECT_TRUE(log.contains(QStringLiteral("yielded to 2 continuations")));

    fake.simulateAccessibilityActivation(true);
    EXPECT_EQ(runTask(fake.status(PermissionKind::accessibility)), PermissionStatus::granted);
    EXPECT_EQ(runTask(first.next(), 1s), true);
}

#include "PermissionsTest.moc"
