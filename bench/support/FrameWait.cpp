/*
 * Counts a frame as shown once the window reports a buffer swap, while events keep being
 * processed.
 */
#include "FrameWait.h"

#include <QQuickWindow>
#include <QTest>

namespace Corvane::Bench {

bool waitForFrame(QQuickWindow &window)
{
    bool swapped = false;
    const auto connection = QObject::connect(&window, &QQuickWindow::frameSwapped, [&swapped] { swapped = true; });
    window.update();
    const bool ok = QTest::qWaitFor([&swapped] { return swapped; }, 5000);
    // The lambda refers to a local, so the connection must not outlive this call.
    QObject::disconnect(connection);
    return ok;
}

} // namespace Corvane::Bench
