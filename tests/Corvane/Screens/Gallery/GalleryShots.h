#pragma once

// What every gallery program test shares: the two schemes, the settings a
// run starts from (every gated screen shown), the wait before a picture of
// something no log line announces, and the check that a shot shows a drawn
// screen (more than a few colours: a blank or an unstyled window has one or
// two). Pictures are saved as build/artefacts/screens/gallery-<name>-<scheme>.png.

#include "Corvane/App/AppSettings.h"
#include "Corvane/App/ScreenTable.h"
#include "Corvane/Shell/ScreenRoute.h"
#include "Platform/UserDefaults.h"

#include "support/RunTask.h"
#include "support/Screens/ScreenProgram.h"
#include "support/TestDisplay.h"

#include <QImage>
#include <QSet>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

namespace Corvane::Testing::GalleryShots {

enum class Scheme { light, dark };

inline QString schemeName(Scheme scheme)
{
    return scheme == Scheme::light ? QStringLiteral("light") : QStringLiteral("dark");
}

inline QString shotName(const QString &name, Scheme scheme)
{
    return QStringLiteral("gallery-%1-%2").arg(name, schemeName(scheme));
}

// Distinct colours inside `window` on `shot`, counted on a coarse grid.
inline int coloursIn(const QImage &shot, const QString &window)
{
    const QRect frame = TestDisplay::geometry(window).intersected(shot.rect());
    QSet<QRgb> colours;
    for (int y = frame.top(); y < frame.bottom(); y += 3) {
        for (int x = frame.left(); x < frame.right(); x += 3)
            colours.insert(shot.pixel(x, y));
    }
    return int(colours.size());
}

// Every gated screen shown, and the settings window opening at
// `settingsPane` (when given); `more` writes what a run needs besides.
inline void configure(ScreenProgram &program, const QString &settingsPane = {},
                      const std::function<void(UserDefaults &)> &more = {})
{
    program.configure([&settingsPane, &more](UserDefaults &defaults) {
        for (const ScreenRoute &row : ScreenTable::routes().rows()) {
            if (row.gate)
                defaults.setValue(*row.gate, true);
        }
        if (!settingsPane.isEmpty())
            defaults.setValue(AppSettings::settingsLastCategory, settingsPane.mid(int(qstrlen("settings."))));
        if (more)
            more(defaults);
    });
}

// A page change is drawn after a menu's closing or a push's animation: the
// picture waits for it (nothing is asserted on time).
inline void settleDrawing()
{
    std::this_thread::sleep_for(std::chrono::seconds(2));
}

// A picture of the main window (or `window`), checked to show a drawn screen.
// A busy machine can hold the program away from drawing for seconds (its
// display connection waiting on the X server), so the picture is taken
// again until the screen is drawn.
inline QImage shoot(ScreenProgram &program, const QString &name, Scheme scheme, const QString &window = {})
{
    const QString shown = window.isEmpty() ? program.mainWindow() : window;
    QImage shot;
    waitUntil(
        [&] {
            shot = program.screenshot(shotName(name, scheme), shown);
            return coloursIn(shot, shown) > 12;
        },
        std::chrono::seconds(20));
    EXPECT_GT(coloursIn(shot, shown), 12) << name.toStdString();
    return shot;
}

// A picture of something drawn inside the main window that no log line
// announces (a confirmation, a sheet), once it differs from `before`;
// a failed expectation when it never appears.
inline QImage shootOnceShown(ScreenProgram &program, const QString &name, Scheme scheme, const QImage &before)
{
    const QImage shot = program.screenshotOnceChanged(shotName(name, scheme), before);
    EXPECT_FALSE(shot.isNull()) << name.toStdString() << " does not appear";
    return shot;
}

} // namespace Corvane::Testing::GalleryShots
