// The window requests of the application events: a settings request stores
// its pane before the window opens (the window reads the key), a request for
// the local models stores "localModels", other events open nothing, and a
// stopped loop sees nothing.
#include "Corvane/App/AppSettings.h"
#include "Corvane/AppState/AppEventBus.h"
#include "Corvane/Shell/WindowEventLoop.h"

#include "support/TestUserDefaults.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

// Holds one WindowEventLoop with recording callbacks in place of real windows. The callbacks
// capture this, so a Loop has to stay where it was built; each test creates it as a local.
struct Loop
{
    // The settings callback reads the key at the moment it is called, not later. A loop that
    // opened the window first and stored the pane afterwards would put the earlier value in
    // openedOn, and the comparison would fail.
    Loop()
        : loop(*defaults, {[this] { openedOn << defaults->value(AppSettings::settingsLastCategory); },
                           [this](const QString &id) { windows << QStringLiteral("open ") + id; },
                           [this](const QString &id) { windows << QStringLiteral("close ") + id; }})
    {
    }

    TestUserDefaults defaults;
    AppEventBus bus;
    // The stored pane at each opening of the settings window.
    QStringList openedOn;
    // Each auxiliary window opened or closed, in order.
    QStringList windows;
    // Declared last because it is built from defaults, and so that it is destroyed first, while
    // the bus it was started on and the lists its callbacks append to still exist.
    WindowEventLoop loop;
};

} // namespace

TEST(WindowEventLoop, EachRequestStoresItsPaneThenOpensTheSettingsWindow)
{
    struct Row
    {
        const char *name;
        AppEvent event;
        // The expected raw key value, which need not match the enumerator's name: exportFolder is
        // stored as "export".
        QString pane;
    };
    const std::vector<Row> rows{
        {"a category", AppEvent::openSettings(SettingsCategory::translation), QStringLiteral("translation")},
        {"the export category", AppEvent::openSettings(SettingsCategory::exportFolder), QStringLiteral("export")},
        {"a pane beyond the categories", AppEvent::openSettingsPane(QStringLiteral("diskUsage")),
         QStringLiteral("diskUsage")},
        {"a model variant", AppEvent::openLocalModelsForVariant(QStringLiteral("base.en")),
         QStringLiteral("localModels")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // A new fixture for each row starts with an empty openedOn, so a size of 1 can only come
        // from this row's request.
        Loop fixture;
        fixture.loop.start(&fixture.bus);
        fixture.bus.post(row.event);
        // Keeps processing Qt events for up to two seconds until the size matches, so delivery may
        // come after post() returns. A timeout leaves the test body here, before front() is called
        // on an empty list.
        QTRY_COMPARE_WITH_TIMEOUT(fixture.openedOn.size(), 1, 2000);
        EXPECT_EQ(fixture.openedOn.front(), row.pane);
    }
}

TEST(WindowEventLoop, OtherEventsOpenNothingAndAStoppedLoopSeesNothing)
{
    Loop fixture;
    fixture.loop.start(&fixture.bus);
    fixture.bus.post(AppEvent::recordingFinished());
    fixture.loop.stop();
    // Posted between stop() and the next start(). If it were kept and delivered after the restart,
    // openedOn would hold "about", alone or beside "privacy", and the list comparison would fail.
    fixture.bus.post(AppEvent::openSettings(SettingsCategory::about));
    // Started again: only what is posted from now on.
    fixture.loop.start(&fixture.bus);
    fixture.bus.post(AppEvent::openSettings(SettingsCategory::privacy));
    QTRY_COMPARE_WITH_TIMEOUT(fixture.openedOn.size(), 1, 2000);
    EXPECT_EQ(fixture.openedOn, QStringList{QStringLiteral("privacy")});
    EXPECT_EQ(fixture.defaults->value(AppSettings::settingsLastCategory), QStringLiteral("privacy"));
}

TEST(WindowEventLoop, TheCaptionsAndQuickDictateEventsOpenAndCloseTheirWindows)
{
    struct Row
    {
        const char *name;
        AppEvent openPrereq;
        AppEvent dismissPrereq;
        AppEvent openFeature;
        // The expected calls in posting order, with the window ids the loop hands to the
        // callbacks.
        QStringList windows;
    };
    const std::vector<Row> rows{
        {"captions", AppEvent::openLiveCaptionsPrereqWindow(), AppEvent::dismissLiveCaptionsPrereqWindow(),
         AppEvent::openLiveCaptionsWindow(),
         QStringList({"open live-captions-prereq", "close live-captions-prereq", "open live-captions"})},
        {"quick dictate", AppEvent::openQuickDictatePrereqWindow(), AppEvent::dismissQuickDictatePrereqWindow(),
         AppEvent::openQuickDictateWindow(),
         QStringList({"open dictation-prereq", "close dictation-prereq", "open quick-dictate"})},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Loop fixture;
        fixture.loop.start(&fixture.bus);
        fixture.bus.post(row.openPrereq);
        fixture.bus.post(row.dismissPrereq);
        fixture.bus.post(row.openFeature);
        // The three events are posted back to back, so the wait is for all three entries before
        // their order is compared as a whole list.
        QTRY_COMPARE_WITH_TIMEOUT(fixture.windows.size(), 3, 2000);
        EXPECT_EQ(fixture.windows, row.windows);
        EXPECT_TRUE(fixture.openedOn.isEmpty());
    }
}
