// The tray of the real program when no tray host runs at its start: the
// program says it waits for one, and when a host starts later its status
// icon registers with it. That menu's "Quick Dictate" shows the chord that
// opens quick dictate from any application, and a click on it opens the
// quick-dictate set-up window (no streaming model is installed), which the
// launcher records as shown for the missing model.
#include "Corvane/Shell/TrayMenuController.h"

#include "support/PulseFixture.h"
#include "support/RunTask.h"
#include "support/StatusNotifierHost.h"
#include "support/TestDisplay.h"
#include "support/Screens/ProgramAnalytics.h"
#include "support/Screens/ScreenProgram.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMetaType>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

TEST(QuickDictateTrayProgram, ATrayHostStartedLaterGetsTheIconAndItsQuickDictateOpensTheSetUp)
{
    CORVANE_REQUIRE_PULSE(pulse);
    ASSERT_TRUE(pulse->addDefaultMicrophone(QStringLiteral("tray_mic")).has_value());
    QDBusConnection bus = QDBusConnection::sessionBus();
    ASSERT_TRUE(bus.isConnected());
    if (bus.interface()->isServiceRegistered(QStringLiteral("org.kde.StatusNotifierWatcher")))
        GTEST_SKIP() << "a tray host already runs on this session bus";

    ProgramAnalytics analytics;
    ScreenProgram program({QStringLiteral("com.norrik.Corvane.Tray"),
                           QStringLiteral("com.norrik.Corvane.QuickDictateLauncher"),
                           QStringLiteral("com.norrik.Corvane.GlobalShortcuts")});
    ASSERT_TRUE(program.start());
    ASSERT_TRUE(program.waitForLog(QStringLiteral("No StatusNotifierWatcher on the session bus")))
        << program.log().toStdString();

    StatusNotifierHost host(bus, bus);
    ASSERT_TRUE(host.startWatcher());
    ASSERT_TRUE(program.waitForLog(QStringLiteral("A StatusNotifierWatcher appeared"), 30s))
        << program.log().toStdString();
    ASSERT_TRUE(waitUntil([&] { return !host.registered().isEmpty(); }, 30s));
    const QString item = host.registered().constLast();

    // The entry names the chord the program listens for.
    const auto shortcut = [&] {
        return qdbus_cast<QList<QStringList>>(
            host.entryProperties(item, TrayMenuController::quickDictate).value(QStringLiteral("shortcut")));
    };
    ASSERT_TRUE(waitUntil([&] { return !shortcut().isEmpty(); }, 10s));
    EXPECT_EQ(shortcut(), (QList<QStringList>{{"Control", "Alt", "Super", "."}}));
    EXPECT_TRUE(program.log().contains(QLatin1String("Listening for quickDictate on Ctrl+Alt+Super+.")))
        << program.log().toStdString();
    EXPECT_EQ(host.entryProperties(item, TrayMenuController::quickDictate).value(QStringLiteral("label")).toString(),
              QStringLiteral("Quick Dictate"));

    host.click(item, TrayMenuController::quickDictate);
    const QString window = program.waitForWindow(QStringLiteral("^Set Up Quick Dictate$"));
    ASSERT_FALSE(window.isEmpty()) << program.log().toStdString();
    program.screenshot(QStringLiteral("quick-dictate-tray-program-setup-light"), window);
    ASSERT_TRUE(ProgramAnalytics::waitFor(program, QStringLiteral("quick_dictate_prereq_shown")));
    const QStringList events = ProgramAnalytics::events(program);
    const auto shown = std::find_if(events.begin(), events.end(), [](const QString &event) {
        return event.startsWith(QLatin1String("quick_dictate_prereq_shown "));
    });
    ASSERT_NE(shown, events.end());
    EXPECT_TRUE(shown->contains(QLatin1String("\"reason\":\"missing_model\""))) << shown->toStdString();
    EXPECT_TRUE(shown->contains(QLatin1String("\"variant_id\":"))) << shown->toStdString();
}
