#pragma once

// A file dragged onto a window the way a person drags it from a file
// manager: a small Qt window (tests/support/DragSourceWindow) offers the file
// as a link, and the pointer (XTEST through xdotool) presses on it, moves
// over the target window in steps and lets go there, so the target sees the
// real drag-and-drop protocol; the button is let go once the target has
// taken the drag. Killed with the fixture.

#include <QPoint>
#include <QProcess>
#include <QString>

#include <memory>

namespace Corvane::Testing {

class DragSource
{
public:
    // Opens the source window for `file`; a failed expectation when it does not come up.
    explicit DragSource(const QString &file);
    ~DragSource();

    bool isReady() const { return !m_window.isEmpty(); }
    // Drags the file onto `target` at `at` (window coordinates) and returns
    // how the drag ended: "copy" or "link" when the target took it,
    // "ignore" when it did not, empty when the drag never ended.
    QString dropOn(const QString &target, QPoint at);

private:
    std::unique_ptr<QProcess> m_process;
    QString m_window;
};

} // namespace Corvane::Testing
