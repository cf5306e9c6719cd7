// The gallery: the real `corvane` shows every sidebar destination that has a
// Go shortcut and every settings pane of the screen table, the destinations
// the sidebar's rows reach (Recently Deleted, People, a person, Support), the
// pushed pages (a transcript with its popups, a meeting, a dictation) and the
// library card's menu, in the light and the dark scheme, and saves one
// screenshot of each (build/artefacts/screens/gallery-<route>-<scheme>.png)
// for a person to look over; the screens that take steps to reach are in
// GalleryProgramFlowsTest.cpp. A destination or pane added to the table is in
// the next run's gallery; any other route must be named below with the test
// that shoots it, or the gallery fails. Each shot must show a drawn screen:
// the log names the route, and the window holds more than a few colours (a
// blank or an unstyled window would not).
#include "Corvane/App/ScreenTable.h"
#include "Corvane/Shell/ScreenRoute.h"
#include "Models/Recording.h"
#include "Models/RecordingSource.h"
#include "Models/Transcript.h"
#include "Platform/Store/ModelContext.h"

#include "support/Screens/LibrarySeed.h"
#include "support/Screens/LibraryProgramPoints.h"
#include "support/Screens/ScreenProgram.h"
#include "support/Screens/SidebarProgramPoints.h"

#include "GalleryShots.h"

#include <QImage>
#include <QSet>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <thread>
#include <tuple>
#include <vector>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace Corvane::Testing::GalleryShots;

namespace {

// The sidebar destinations the keyboard reaches (Ctrl+1…6), gated ones too.
std::vector<const ScreenRoute *> shortcutDestinations()
{
    std::vector<const ScreenRoute *> rows;
    for (const ScreenRoute &row : ScreenTable::routes().rows()) {
        if (row.kind == ScreenRoute::Kind::destination && !row.shortcut.isEmpty() && row.hasScreen())
            rows.push_back(&row);
    }
    return rows;
}

// The settings window's panes, in the table's order.
std::vector<QString> settingsPanes()
{
    std::vector<QString> panes;
    for (const ScreenRoute &row : ScreenTable::routes().rows()) {
        if (row.kind == ScreenRoute::Kind::page && row.route.startsWith(QStringLiteral("settings.")) && row.hasScreen())
            panes.push_back(row.route);
    }
    return panes;
}

void shootDestinations(Scheme scheme)
{
    ScreenProgram program({QStringLiteral("com.norrik.Corvane.Sidebar")});
    if (scheme == Scheme::dark && !program.preferDarkScheme())
        GTEST_SKIP() << "the session already has a settings portal";
    configure(program);
    ASSERT_TRUE(program.start());
    // The sidebar answers a shortcut before the main interface has drawn on
    // a loaded machine (the first shot showed Home without its symbols; an
    // empty library logs no first frame of Home's recents to wait for).
    settleDrawing();
    auto rows = shortcutDestinations();
    ASSERT_GE(rows.size(), 6u);
    // The window opens on the first (Home): it comes last, so that each
    // shortcut changes what is shown.
    std::rotate(rows.begin(), rows.begin() + 1, rows.end());
    for (const ScreenRoute *row : rows) {
        SCOPED_TRACE(row->route.toStdString());
        program.press(row->shortcut.toLower());
        ASSERT_TRUE(program.waitForLog(QStringLiteral("Selected ") + row->route)) << program.log().toStdString();
        // The selection is logged before the page is drawn.
        settleDrawing();
        const QImage shot = program.screenshot(QStringLiteral("gallery-%1-%2").arg(row->route, schemeName(scheme)));
        EXPECT_GT(coloursIn(shot, program.mainWindow()), 12);
    }
}

// Each pane opens as the settings window's first (the pane stored as the
// last one shown), one program run per pane.
void shootSettingsPanes(Scheme scheme, std::size_t from, std::size_t to)
{
    const auto panes = settingsPanes();
    ASSERT_LT(from, panes.size());
    for (std::size_t index = from; index < std::min(to, panes.size()); ++index) {
        const QString &pane = panes[index];
        SCOPED_TRACE(pane.toStdString());
        ScreenProgram program({QStringLiteral("com.norrik.Corvane.SettingsView")});
        if (scheme == Scheme::dark && !program.preferDarkScheme())
            GTEST_SKIP() << "the session already has a settings portal";
        configure(program, pane);
        ASSERT_TRUE(program.start());
        const QString window = program.openSettings();
        ASSERT_FALSE(window.isEmpty()) << program.log().toStdString();
        ASSERT_TRUE(program.waitForLog(QStringLiteral("Showing the %1 pane").arg(pane))) << program.log().toStdString();
        const QImage shot = program.screenshot(QStringLiteral("gallery-%1-%2").arg(pane, schemeName(scheme)), window);
        EXPECT_GT(coloursIn(shot, window), 12);
    }
}

// On the transcript page (the inspector open): the toolbar's Speakers and
// Export, the inspector's Adjust Start Time… and its first speaker's menu
// button, and the first paragraph.
const QPoint kToolbarSpeakers(861, 26);
const QPoint kToolbarExport(928, 26);
const QPoint kAdjustStartTime(1084, 319);
const QPoint kFirstSpeakerMenu(1249, 401);
const QPoint kGalleryFirstParagraph(538, 475);
// The dictations list's first row.
const QPoint kFirstDictation(420, 84);

// A two-speaker meeting with its transcripts (the meeting's "Room" second
// in the library, newest first), a plain transcript first, and a dictation
// saved without its text.
void seedGalleryLibrary(ScreenProgram &program)
{
    program.seed([](ModelContext &context) {
        addMeetingLibrary(context, MeetingLibrary::withPlainTranscript);
        auto dictation = Recording::make(QUuid::createUuid(), QDateTime::currentDateTimeUtc(), 6.2);
        dictation->setSource(RecordingSource::dictation);
        dictation->setTitle(QStringLiteral("Call the plumber"));
        context.insert(dictation);
        context.save();
    });
}

void shootPagesAndSidebarRows(Scheme scheme)
{
    ScreenProgram program(
        {QStringLiteral("com.norrik.Corvane.Sidebar"), QStringLiteral("com.norrik.Corvane.TranscriptionsList"),
         QStringLiteral("com.norrik.Corvane.MeetingDetail"), QStringLiteral("com.norrik.Corvane.TranscriptReading"),
         QStringLiteral("com.norrik.Corvane.Dictations"), QStringLiteral("com.norrik.Corvane.Startup")});
    if (scheme == Scheme::dark && !program.preferDarkScheme())
        GTEST_SKIP() << "the session already has a settings portal";
    configure(program);
    seedGalleryLibrary(program);
    // The meeting header's Open Meeting is clicked where the page puts it.
    program.markFirstFrames({kOpenMeetingItem});
    ASSERT_TRUE(program.start());
    // The sidebar's rows answer before the main interface has drawn on a
    // loaded machine: the first pictures wait for Home's recents.
    ASSERT_TRUE(program.waitForLog(QStringLiteral("First frame showing homeRecents"), std::chrono::seconds(60)))
        << program.log().toStdString();
    // Each picture waits for the page's drawing and its symbols (read on
    // the image thread): the first shots showed the page before.
    const auto shoot = [&](const QString &name) {
        settleDrawing();
        const QImage shot = program.screenshot(QStringLiteral("gallery-%1-%2").arg(name, schemeName(scheme)));
        EXPECT_GT(coloursIn(shot, program.mainWindow()), 12) << name.toStdString();
    };

    // The destinations the sidebar's rows reach.
    const std::vector<std::pair<QPoint, QString>> rows = {{kSidebarRecentlyDeleted, QStringLiteral("recentlyDeleted")},
                                                          {kSidebarAddPeople, QStringLiteral("addPeople")},
                                                          {kSidebarFirstPerson, QStringLiteral("person")},
                                                          {kSupportFooter, QStringLiteral("support")}};
    for (const auto &[point, route] : rows) {
        SCOPED_TRACE(route.toStdString());
        program.click(point);
        ASSERT_TRUE(program.waitForLog(QStringLiteral("Selected ") + route)) << program.log().toStdString();
        shoot(route);
    }

    // The library card's menu, then the pages pushed from the library.
    program.press(QStringLiteral("ctrl+3"));
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Library read: 3 transcripts"))) << program.log().toStdString();
    program.click(kSecondCard, Qt::RightButton);
    shoot(QStringLiteral("transcriptions.cardMenu"));
    program.press(QStringLiteral("Escape"));
    settleDrawing();
    program.click(kSecondCard);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("blocks from 4 segments"))) << program.log().toStdString();
    shoot(QStringLiteral("transcript"));
    // The transcript page's popups, each opened over it and closed by Escape.
    const std::vector<std::tuple<QPoint, Qt::MouseButton, QString>> popups = {
        {kToolbarSpeakers, Qt::LeftButton, QStringLiteral("transcript.speakers")},
        {kToolbarExport, Qt::LeftButton, QStringLiteral("transcript.exportMenu")},
        {kAdjustStartTime, Qt::LeftButton, QStringLiteral("transcript.startTimeSheet")},
        {kFirstSpeakerMenu, Qt::LeftButton, QStringLiteral("transcript.speakerMenu")},
        {kGalleryFirstParagraph, Qt::RightButton, QStringLiteral("transcript.paragraphMenu")}};
    for (const auto &[point, button, name] : popups) {
        program.click(point, button);
        shoot(name);
        program.press(QStringLiteral("Escape"));
        settleDrawing();
    }
    program.clickOn(kOpenMeetingItem);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Showing the meeting "))) << program.log().toStdString();
    shoot(QStringLiteral("meeting"));

    // A dictation without its text: its own empty page.
    program.press(QStringLiteral("ctrl+4"));
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Selected dictations"))) << program.log().toStdString();
    program.click(kFirstDictation);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Open dictation "))) << program.log().toStdString();
    shoot(QStringLiteral("dictation"));
}

// The routes that are neither a Go destination nor a settings pane, each with
// the gallery test that shoots it in the real program (both schemes) or, for
// an auxiliary window, the program test that does; the route gallery
// (RouteGallery.*) shows every one of them and its popups besides.
const std::vector<std::pair<QString, QString>> kRoutesShotByHand = {
    {QStringLiteral("recentlyDeleted"),
     QStringLiteral("GalleryProgram.PagesAndSidebarRows*, "
                    "GalleryProgram.RecentlyDeletedConfirmations*")},
    {QStringLiteral("addPeople"), QStringLiteral("GalleryProgram.PagesAndSidebarRows*")},
    {QStringLiteral("person"), QStringLiteral("GalleryProgram.PagesAndSidebarRows*")},
    {QStringLiteral("support"), QStringLiteral("GalleryProgram.PagesAndSidebarRows*")},
    {QStringLiteral("transcript"), QStringLiteral("GalleryProgram.PagesAndSidebarRows*")},
    {QStringLiteral("meeting"), QStringLiteral("GalleryProgram.PagesAndSidebarRows*")},
    {QStringLiteral("dictation"), QStringLiteral("GalleryProgram.PagesAndSidebarRows*")},
    {QStringLiteral("onboarding"), QStringLiteral("GalleryProgram.Onboarding*")},
    {QStringLiteral("voiceMemo"), QStringLiteral("GalleryProgram.VoiceMemoPages*")},
    {QStringLiteral("appAudioSource"), QStringLiteral("GalleryProgram.AppAudioPages*")},
    // The meeting in progress, reached from the sidebar's meeting row while one records.
    {QStringLiteral("openMeeting"), QStringLiteral("MeetingCaptureProgram.*, MeetingProgram.*")},
    {QStringLiteral("settings"), QStringLiteral("GallerySettingsProgram.* (the window, at each pane)")},
    {QStringLiteral("live-captions"), QStringLiteral("LiveCaptionsProgram.*, LiveCaptionsLookProgram.*")},
    {QStringLiteral("live-captions-prereq"), QStringLiteral("LiveCaptionsProgram.*")},
    {QStringLiteral("live-dictation"), QStringLiteral("LiveDictationProgram.*")},
    {QStringLiteral("quick-dictate"), QStringLiteral("QuickDictateProgram.*")},
    {QStringLiteral("dictation-prereq"), QStringLiteral("QuickDictateProgram.*")},
    {QStringLiteral("dictation-setup"), QStringLiteral("DictationSetupProgram.*")},
    {QStringLiteral("model-picker"), QStringLiteral("ModelPickerProgram.*")},
};

// The panes in quarters per scheme (each pane is one start of the program), so
// that each run stays well inside the test time-out on a loaded machine; the
// last quarter takes whatever panes are left.
constexpr std::size_t kQuarter = 7;
constexpr std::size_t kQuarters = 4;

} // namespace

// A route added to the table without a picture fails here, naming it.
TEST(GalleryProgram, EveryRouteOfTheTableIsShot)
{
    QSet<QString> shot;
    for (const ScreenRoute *row : shortcutDestinations())
        shot.insert(row->route);
    for (const QString &pane : settingsPanes())
        shot.insert(pane);
    for (const auto &[route, where] : kRoutesShotByHand) {
        EXPECT_FALSE(shot.contains(route)) << route.toStdString() << " is shot already";
        EXPECT_FALSE(where.isEmpty());
        EXPECT_NE(ScreenTable::routes().find(route), nullptr) << route.toStdString() << " is not in the table";
        shot.insert(route);
    }
    for (const ScreenRoute &row : ScreenTable::routes().rows()) {
        if (row.hasScreen()) {
            EXPECT_TRUE(shot.contains(row.route)) << row.route.toStdString() << " has no picture in the gallery";
        }
    }
}

TEST(GalleryProgram, DestinationsLight)
{
    shootDestinations(Scheme::light);
}

TEST(GalleryProgram, DestinationsDark)
{
    shootDestinations(Scheme::dark);
}

TEST(GalleryProgram, PagesAndSidebarRowsLight)
{
    shootPagesAndSidebarRows(Scheme::light);
}

TEST(GalleryProgram, PagesAndSidebarRowsDark)
{
    shootPagesAndSidebarRows(Scheme::dark);
}

class GallerySettingsProgram : public ::testing::TestWithParam<std::tuple<Scheme, std::size_t>>
{
};

TEST_P(GallerySettingsProgram, ShowsEachPaneOfAQuarter)
{
    const auto [scheme, quarter] = GetParam();
    const std::size_t from = quarter * kQuarter;
    shootSettingsPanes(scheme, from, quarter + 1 == kQuarters ? SIZE_MAX : from + kQuarter);
}

INSTANTIATE_TEST_SUITE_P(Panes, GallerySettingsProgram,
                         ::testing::Combine(::testing::Values(Scheme::light, Scheme::dark),
                                            ::testing::Range(std::size_t{0}, kQuarters)),
                         [](const ::testing::TestParamInfo<GallerySettingsProgram::ParamType> &info) {
                             return schemeName(std::get<0>(info.param)).toStdString() + "_"
                                 + std::to_string(std::get<1>(info.param));
                         });
