#pragma once

// Clips a window to the rounded outlines of some of its items, so nothing
// outside them is drawn or takes clicks: a panel whose transparent margin
// would otherwise show black on a desktop without a compositor, because the
// X server shows a translucent window's pixels as they are. Items are found
// by objectName; one with a "radius" property has its corners rounded by it.
// The shape follows the items' geometry (and their ancestors') and
// visibility; hidden items are left out. Main thread.

#include <QStringList>

class QQuickWindow;

namespace Corvane::WindowShape {

// False when none of the items is in the window (nothing is clipped then).
bool clipToItems(QQuickWindow &window, const QStringList &objectNames);

} // namespace Corvane::WindowShape
