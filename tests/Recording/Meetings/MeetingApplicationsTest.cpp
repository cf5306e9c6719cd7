// The table of meeting applications and browsers, and the call-window
// title patterns.
#include "Platform/Workspace/RunningProcess.h"
#include "Platform/Workspace/WorkspaceWindow.h"
#include "Recording/Meetings/MeetingProcessDetector.h"
#include "Recording/Meetings/MeetingProcessWindowTitleMatcher.h"

#include <gtest/gtest.h>

using namespace Corvane;
namespace Detector = Corvane::MeetingProcessDetector;
namespace Titles = Corvane::MeetingProcessWindowTitleMatcher;

// The table is read both ways round here: each known id gives its lower-case platform key, and the
// total is checked beside the single entries.
TEST(MeetingProcessDetector, MapsBundleIdsToPlatformKeys)
{
    EXPECT_EQ(Detector::platform(Detector::zoomBundleID), QStringLiteral("zoom"));
    EXPECT_EQ(Detector::platform(Detector::teamsBundleID), QStringLiteral("teams"));
    EXPECT_EQ(Detector::platform(Detector::webexBundleID), QStringLiteral("webex"));
    EXPECT_EQ(Detector::platform(Detector::discordBundleID), QStringLiteral("discord"));
    EXPECT_EQ(Detector::platform(Detector::slackBundleID), QStringLiteral("slack"));
    EXPECT_EQ(Detector::platform(Detector::meetWebBundleID), QStringLiteral("meet"));
    // With the size fixed at six, an entry added to or dropped from the table fails here even when
    // the lookups above still pass.
    EXPECT_EQ(Detector::platformByBundleID().size(), 6u);
    // Browsers have no platform; the synthetic Meet id is no browser; matching is exact.
    EXPECT_EQ(Detector::platform(QStringLiteral("google-chrome")), std::nullopt);
    EXPECT_EQ(Detector::platform(QStringLiteral("US.ZOOM.ZOOM")), std::nullopt);
    EXPECT_TRUE(Detector::isBrowser(QStringLiteral("firefox")));
    EXPECT_FALSE(Detector::isBrowser(Detector::meetWebBundleID));
    // The list of browsers has an order, and its first entry is checked, so sorting or regrouping
    // it is a visible change.
    EXPECT_EQ(Detector::browserBundleIDs().first(), QStringLiteral("google-chrome"));
}

// A process is recognised by its desktop file id or by its executable, and either may be empty or
// say nothing. The path /app/bin/x tells nothing, so that row passes by the desktop file id alone;
// the rows with an empty id pass by the path alone.
TEST(MeetingProcessDetector, RecognisesInstallsOfOneClientByTheirNames)
{
    struct Case
    {
        const char *desktopFileId;
        const char *executable;
        std::optional<QString> bundleID;
    };
    // Different names fold into one id: firefox-esr gives firefox, and chrome under /opt/google
    // gives google-chrome. A shared beginning is not enough, as zoomer starts with zoom and still
    // gives no id.
    const Case cases[] = {
        {"", "/opt/zoom/zoom", Detector::zoomBundleID},
        {"us.zoom.Zoom", "/app/extra/zoom/zoom.bin", Detector::zoomBundleID}, // Flatpak
        {"com.github.IsmaelMartinez.teams_for_linux", "/app/bin/x", Detector::teamsBundleID},
        {"", "/usr/share/discord/Discord", Detector::discordBundleID},
        {"slack", "/usr/lib/slack/slack", Detector::slackBundleID},
        {"", "/opt/Webex/bin/CiscoCollabHost", Detector::webexBundleID},
        {"", "/usr/lib/firefox-esr/firefox-esr", QStringLiteral("firefox")},
        {"", "/opt/google/chrome/chrome", QStringLiteral("google-chrome")},
        {"", "/usr/bin/zoomer", std::nullopt},
        {"org.gnome.Calendar", "/usr/bin/gnome-calendar", std::nullopt},
    };
    for (const Case &c : cases) {
        // A new process for each row keeps a field of the row before from deciding the result.
        RunningProcess process;
        process.desktopFileId = QString::fromLatin1(c.desktopFileId);
        process.executable = QString::fromLatin1(c.executable);
        EXPECT_EQ(Detector::bundleIDFor(process), c.bundleID) << c.executable;
    }
    WorkspaceWindow window;
    window.classInstance = QStringLiteral("zoom");
    window.className = QStringLiteral("zoom");
    EXPECT_EQ(Detector::bundleIDFor(window), Detector::zoomBundleID);
    // The window object is used again, so both class fields must be overwritten; a zoom left in
    // one of them could still match.
    window.classInstance = QStringLiteral("xterm");
    window.className = QStringLiteral("XTerm");
    EXPECT_EQ(Detector::bundleIDFor(window), std::nullopt);
}

// Title and platform decide together: "Zoom Meeting" is a call for zoom and none for skype or
// ZOOM, so a caller must pass the exact lower-case key.
TEST(MeetingProcessWindowTitleMatcher, TellsCallWindowsFromOtherWindows)
{
    struct Case
    {
        // Sixteen-bit text, because some titles hold a middle dot or an en dash, which the Latin-1
        // conversion used for the platform could not take from UTF-8 bytes.
        const char16_t *title;
        const char *platform;
        bool call;
    };
    // For Slack the words after "Call" matter: "Call with Ana" is a call, "Call notes" is not. For
    // Meet both parts are needed: "Meet - Google Chrome" lacks a code such as abc-defg-hij, and
    // "Meetings abc-defg-hij" has the code but not the word Meet by itself.
    const Case cases[] = {
        {u"Zoom Meeting", "zoom", true},
        {u"Zoom Meeting 40-Minutes", "zoom", false}, // anchored at both ends
        {u"My Zoom Meeting", "zoom", false},
        {u"Town hall - Zoom Webinar", "zoom", true},
        {u"Zoom Workplace", "zoom", false},
        {u"Meeting in General | Microsoft Teams", "teams", true},
        {u"Notes on the Meeting in", "teams", false}, // no trailing space
        {u"Chat | Microsoft Teams", "teams", false},
        {u"Weekly sync - Webex Meeting", "webex", true},
        {u"Webex", "webex", false},
        {u"Discord \u00b7 #general", "discord", true},
        {u"Discord | Friends", "discord", false},
        {u"Huddle with Ana \u2013 Acme \u2013 Slack", "slack", true},
        {u"Slack call with Ana", "slack", true},
        {u"Call with Ana", "slack", true},
        // Ordinary titles that merely contain the word are no calls.
        {u"Callbacks (Channel) - Acme - Slack", "slack", false},
        {u"Call notes - Acme - Slack", "slack", false},
        {u"Recall (DM) - Acme - Slack", "slack", false},
        {u"huddle-planning (Channel) - Acme - Slack", "slack", false},
        {u"Meet - abc-defg-hij - Google Chrome", "meet", true},
        {u"Meet \u2013 abc-defg-hij", "meet", true},
        {u"Team sync - meet.google.com/abc-defg-hij", "meet", true},
        {u"Our Meet call abcd-efgh-ijk - Firefox", "meet", true},
        {u"Meet - Google Chrome", "meet", false},
        {u"Meetings abc-defg-hij", "meet", false},
        {u"Zoom Meeting", "skype", false}, // unknown platform
        {u"Zoom Meeting", "ZOOM", false},
    };
    for (const Case &c : cases) {
        const QString title = QString::fromUtf16(c.title);
        EXPECT_EQ(Titles::matches(title, QString::fromLatin1(c.platform)), c.call)
            << title.toStdString() << " / " << c.platform;
    }
    // The Meet check can also be asked without a platform key, for a caller that has just a window
    // title.
    EXPECT_TRUE(Titles::matchesMeet(QStringLiteral("Meet - abc-defg-hij - Chromium")));
    EXPECT_FALSE(Titles::matchesMeet(QStringLiteral("Zoom Meeting")));
}
