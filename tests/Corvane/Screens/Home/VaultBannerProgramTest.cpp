// The vault banners in the real program, read from the screen. A vault
// folder that was chosen and is gone puts Home's banner (the orange warning
// triangle) above Home; its button remembers the export pane and opens the
// settings window there. A transcript opened from search carries the same
// banner above its page. Once the folder is back, the next start shows
// Home without it. In the light and the dark scheme.
#include "Integrations/Destinations/DestinationsSettings.h"
#include "Platform/Bookmark.h"
#include "Platform/UserDefaults.h"

#include "support/RunTask.h"
#include "support/Screens/HomeProgramSteps.h"
#include "support/Screens/ReadingProgramSteps.h"
#include "support/Screens/ReadingSeed.h"
#include "support/Screens/ScreenProgram.h"
#include "support/TempDir.h"

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

const QStringList kVaultBannerCategories{QStringLiteral("com.norrik.Corvane.Home"), QStringLiteral("com.norrik.Corvane.SettingsView"),
                              QStringLiteral("com.norrik.Corvane.SearchViewModel"),
                              QStringLiteral("com.norrik.Corvane.TranscriptReading")};

// The banner's button, at the trailing end of its strip atop the detail column.
const QPoint kBannerButton(-20 - 60, 23);

// The orange of the warning triangle in the scheme.
QColor orange(bool dark)
{
    return dark ? QColor(QStringLiteral("#FF9F0A")) : QColor(QStringLiteral("#FF9500"));
}

// Pixels close to `colour` in `area` of `image`.
int pixelsNear(const QImage &image, const QRect &area, const QColor &colour)
{
    int found = 0;
    for (int y = std::max(0, area.top()); y <= std::min(image.height() - 1, area.bottom()); ++y) {
        for (int x = std::max(0, area.left()); x <= std::min(image.width() - 1, area.right()); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green())
                    + std::abs(c.blue() - colour.blue())
                < 60)
                ++found;
        }
    }
    return found;
}

// The warning triangle, near the top of the window on the test display's
// screen (the shots are of the whole screen; nothing else there is orange).
int triangle(const QImage &image, bool dark)
{
    return pixelsNear(image, QRect(0, 0, image.width() / 2, 360), orange(dark));
}

void bannersFollowTheVault(bool dark)
{
    const QString scheme = dark ? QStringLiteral("dark") : QStringLiteral("light");
    TempDir vault;
    const QString folder = vault.path() + QStringLiteral("/notes");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QByteArray bookmark = Bookmark::make(folder);
    ASSERT_TRUE(QDir(folder).removeRecursively()) << "the vault was chosen, and is gone now";

    {
        ScreenProgram program(kVaultBannerCategories);
        if (dark && !program.preferDarkScheme())
            GTEST_SKIP() << "the session already has a settings portal";
        program.seed([](ModelContext &context) { addReadingTranscript(context); });
        program.configure([&bookmark](UserDefaults &defaults) {
            defaults.setValue(DestinationsSettings::vaultFolderBookmark, bookmark);
        });
        ASSERT_TRUE(program.start());
        HomeProgramSteps::waitForTiles(program);
        if (::testing::Test::HasFatalFailure())
            return;
        // The symbols are read on the image thread: the triangle may come a
        // little after the banner's text.
        const auto shows = [&](const QString &name) {
            return waitUntil([&] { return triangle(program.screenshot(name + scheme), dark) > 20; }, 20s);
        };
        EXPECT_TRUE(shows(QStringLiteral("vault-banner-program-home-"))) << "Home's banner shows the orange warning";

        // Its button: the export pane of the settings window.
        program.click(kBannerButton);
        ASSERT_TRUE(program.waitForLog(QStringLiteral("Showing the settings.export pane"))) << program.log().toStdString();
        const QString settings = program.waitForWindow(QStringLiteral("^Settings$"));
        ASSERT_FALSE(settings.isEmpty());
        program.screenshot(QStringLiteral("vault-banner-program-settings-") + scheme, settings);
        ASSERT_TRUE(program.closeWindow(settings));

        // The transcript page has the banner too, above its tabs.
        ASSERT_TRUE(openReadingTranscriptFromSearch(program));
        EXPECT_TRUE(shows(QStringLiteral("vault-banner-program-transcript-")))
            << "the transcript page's banner shows the orange warning";
        program.kill();
    }

    // The folder is back: Home has no banner.
    ASSERT_TRUE(QDir().mkpath(folder));
    ScreenProgram program(kVaultBannerCategories);
    if (dark && !program.preferDarkScheme())
        GTEST_SKIP() << "the session already has a settings portal";
    program.configure([&bookmark](UserDefaults &defaults) {
        defaults.setValue(DestinationsSettings::vaultFolderBookmark, bookmark);
    });
    ASSERT_TRUE(program.start());
    HomeProgramSteps::waitForTiles(program);
    if (::testing::Test::HasFatalFailure())
        return;
    const QImage home = program.screenshot(QStringLiteral("vault-banner-program-home-reachable-") + scheme);
    EXPECT_LT(triangle(home, dark), 5) << "a usable vault: no banner";
}

} // namespace

TEST(VaultBannerProgram, BannersFollowTheVaultAndLeadToTheExportSettings)
{
    bannersFollowTheVault(false);
}

TEST(VaultBannerProgram, BannersFollowTheVaultAndLeadToTheExportSettingsInTheDark)
{
    bannersFollowTheVault(true);
}
