#pragma once

// The test display (DISPLAY) as a person sees it, through xdotool and the
// X server: its windows by process and title, their geometry, which one is
// active, and screenshots.

#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>

namespace Corvane::Testing::TestDisplay {

// xdotool's trimmed standard output (empty when it fails).
QString xdotool(const QStringList &arguments);
// The mapped windows of a process, oldest first; only those whose title
// matches `titlePattern` (a regular expression) when one is given.
QStringList visibleWindowsOf(qint64 processId, const QString &titlePattern = {});
// The widest mapped window of a process once one at least `minimumWidth`
// wide is mapped (a main window, not its toasts); empty after a minute
// without one.
QString waitForWideWindowOf(qint64 processId, int minimumWidth);
// Position and size as the window manager placed it; empty when unknown.
QRect geometry(const QString &window);
QSize size();
// The extents of the window's shape within it; empty for an unshaped window.
QRect shapeExtents(const QString &window);
// The window the window manager calls active (empty without one).
QString activeWindow();
// Makes `window` the active window and waits until it is.
void activate(const QString &window);
// The share of the pixels of `area` in `image` (a screenshot) that are not
// pure black: a window whose content failed to load stays black (a dark
// scheme's page is not).
double drawnShare(const QImage &image, const QRect &area);
// The whole display as it is now (null when it cannot be read).
QImage grabScreen();
// grabScreen() saved at `path` as PNG (folders made); null on failure.
QImage screenshot(const QString &path);

} // namespace Corvane::Testing::TestDisplay
