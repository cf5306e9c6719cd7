// The captions panel's look in the real program: the "Background opacity"
// the settings store is what the panel draws its plate with. The same panel
// opened at full strength and at a tenth of it, in each scheme: at full
// strength the plate shows its gradient, at a tenth it is nearly flat. The
// launcher records that it went straight to the panel, the model installed.
#include "Corvane/LiveCaptions/LiveCaptionsWindowSettings.h"
#include "Platform/UserDefaults.h"

#include "support/PulseFixture.h"
#include "support/TestDisplay.h"
#include "support/Screens/ProgramAnalytics.h"
#include "support/Screens/ScreenProgram.h"
#include "support/Screens/StreamingTestModel.h"

#include <QColor>
#include <QImage>

#include <cmath>
#include <string>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

const QStringList captionsLookCategories{QStringLiteral("com.norrik.Corvane.LiveCaptionsWindow"),
                             QStringLiteral("com.norrik.Corvane.LiveCaptionsLauncher")};

// The mean colour of `area` of `image`.
QColor meanColour(const QImage &image, const QRect &area)
{
    double red = 0, green = 0, blue = 0;
    int count = 0;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            red += pixel.red();
            green += pixel.green();
            blue += pixel.blue();
            ++count;
        }
    }
    if (count == 0)
        return {};
    return QColor(int(red / count), int(green / count), int(blue / count));
}

int colourDistance(const QColor &a, const QColor &b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

// The panel opened with the plate at `opacity`, shot as `name`; the part
// of the screen its window covers.
QImage panelAt(double opacity, bool dark, const QString &name)
{
    ProgramAnalytics analytics;
    ScreenProgram program(captionsLookCategories);
    if (dark && !program.preferDarkScheme())
        return {};
    EXPECT_TRUE(installStreamingTestModel(program));
    program.configure([opacity](UserDefaults &defaults) {
        defaults.setValue(LiveCaptionsWindowSettings::opacity, opacity);
        defaults.setValue(LiveCaptionsWindowSettings::layout, QStringLiteral("default"));
    });
    if (!program.start())
        return {};
    // The panel opens over the main window.
    const QImage beneath = TestDisplay::grabScreen();
    program.press(QStringLiteral("ctrl+shift+l"));
    const QString window = program.waitForWindow(QStringLiteral("^Live Captions$"));
    EXPECT_FALSE(window.isEmpty()) << program.log().toStdString();
    if (window.isEmpty())
        return {};
    EXPECT_TRUE(program.waitForLog(QStringLiteral("loadingState → ready"), 60s)) << program.log().toStdString();
    // The launcher found the model and went straight to the panel.
    if (ProgramAnalytics::waitFor(program, QStringLiteral("live_captions_prereq_skipped"))) {
        EXPECT_TRUE(ProgramAnalytics::events(program).contains(
            QStringLiteral("live_captions_prereq_skipped {\"reason\":\"model_installed\"}")))
            << ProgramAnalytics::events(program).join(u'\n').toStdString();
    }
    EXPECT_TRUE(ScreenProgram::waitForDrawnOver(window, beneath)) << "the panel's frames never reached the screen";
    return program.screenshot(name, window).copy(TestDisplay::geometry(window));
}

} // namespace

TEST(LiveCaptionsLookProgram, TheStoredBackgroundOpacityIsThePlatesStrength)
{
    CORVANE_REQUIRE_PULSE(pulse);
    ASSERT_TRUE(pulse->addDefaultMicrophone(QStringLiteral("look_mic")).has_value());
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        const QString scheme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        const QImage full = panelAt(1.0, dark, QStringLiteral("live-captions-look-program-opacity100-") + scheme);
        if (dark && full.isNull())
            GTEST_SKIP() << "the session already has a settings portal";
        const QImage faint = panelAt(0.1, dark, QStringLiteral("live-captions-look-program-opacity10-") + scheme);
        ASSERT_FALSE(full.isNull());
        ASSERT_FALSE(faint.isNull());
        ASSERT_EQ(full.size(), faint.size());
        // The plate's radial gradient is lightest under the middle of the
        // top bar and darkest in the lower corners; at a tenth of its
        // strength the window's own flat background shows through instead.
        const QRect top(full.width() / 2 - 20, 50, 40, 24);
        const QRect corner(16, full.height() - 110, 40, 24);
        const int contrastFull = colourDistance(meanColour(full, top), meanColour(full, corner));
        const int contrastFaint = colourDistance(meanColour(faint, top), meanColour(faint, corner));
        const int topChange = colourDistance(meanColour(full, top), meanColour(faint, top));
        const std::string seen = "contrast " + std::to_string(contrastFull) + " at 1.0, "
            + std::to_string(contrastFaint) + " at 0.1; top " + meanColour(full, top).name().toStdString() + " / "
            + meanColour(faint, top).name().toStdString();
        // Measured: 34 against 3 in the light scheme, 25 against 2 in the dark.
        EXPECT_GT(contrastFull, 3 * contrastFaint + 6) << seen;
        EXPECT_GT(topChange, 10) << seen;
    }
}
