// The update checks in the real program, against an update feed on the
// loopback host: Ctrl+, opens the settings at the general pane, "Check for
// Updates Now" reads the feed once and the pane says what it found (a newer
// version, or why the feed could not be read) and when the feed last
// answered. Nothing but the feed is requested. Drawn in both schemes.
#include "Corvane/App/AppSettings.h"
#include "Platform/UserDefaults.h"

#include "support/HttpTestServer.h"
#include "support/Screens/ScreenProgram.h"
#include "support/TestDisplay.h"

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

const QByteArray newerFeed = R"(<?xml version="1.0" encoding="utf-8"?>
<rss version="2.0" xmlns:upd="http://example.org/xml-namespaces/update">
  <channel>
    <title>Corvane</title>
    <item>
      <title>Version 99.1</title>
      <upd:shortVersionString>99.1</upd:shortVersionString>
      <enclosure url="https://downloads.example.org/corvane-99.1.tar.gz" length="1024" type="application/octet-stream"/>
    </item>
  </channel>
</rss>
)";

// "Check for Updates Now", from the settings window's top-left corner
// (measured on the program's screenshots).
constexpr QPoint checkNowButton{357, 119};

struct GeneralCase
{
    const char *scheme;
    HttpReply reply;
    const char *logged; // what the pane logs once it shows the outcome
};

void checkNow(const GeneralCase &c)
{
    const QString scheme = QString::fromLatin1(c.scheme);
    HttpTestServer feed;
    ASSERT_TRUE(feed.listen());
    feed.route("GET", QStringLiteral("/appcast.xml"), c.reply);
    ScreenProgram program({QStringLiteral("com.norrik.Corvane.UpdatesSettings")});
    if (scheme == QLatin1String("dark") && !program.preferDarkScheme())
        GTEST_SKIP() << "the session already has a settings portal";
    program.configure([&feed](UserDefaults &defaults) {
        defaults.setValue(AppSettings::settingsLastCategory, QStringLiteral("general"));
        defaults.setValue(AppSettings::updatesAppcastURL, feed.url(QStringLiteral("/appcast.xml")).toString());
    });
    ASSERT_TRUE(program.start());
    const QString window = program.openSettings();
    ASSERT_FALSE(window.isEmpty()) << program.log().toStdString();
    program.screenshot(QStringLiteral("general-program-updates-before-") + scheme, window);

    program.click(window, checkNowButton);
    ASSERT_TRUE(program.waitForLog(QString::fromLatin1(c.logged))) << program.log().toStdString();
    program.screenshot(QStringLiteral("general-program-updates-after-") + scheme, window);
    ASSERT_GE(feed.requestCount(), 1);
    for (const RecordedRequest &request : feed.requests())
        EXPECT_EQ(request.path, QStringLiteral("/appcast.xml")) << "only the feed is read";
}

} // namespace

TEST(GeneralSettingsProgram, ANewerVersionInTheFeedIsShownLight)
{
    checkNow({"light", HttpReply::raw(200, newerFeed, "application/rss+xml"), "Newer version shown: 99.1"});
}

TEST(GeneralSettingsProgram, AFeedThatIsNotAFeedIsAClearErrorDark)
{
    checkNow({"dark", HttpReply::raw(200, "<html><body>Moved</body>", "text/html"), "Check failure shown"});
}
