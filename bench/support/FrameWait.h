#pragma once

class QQuickWindow;

namespace Corvane::Bench {

// Asks `window` for a frame and waits (up to 5 s) until one is on screen:
// what a user would see is drawn, not merely laid out.
bool waitForFrame(QQuickWindow &window);

} // namespace Corvane::Bench
