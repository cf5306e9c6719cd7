#pragma once

// A stand-in application window on the test display (DISPLAY): its own
// process, whose executable carries the name the test gives (a copy of the
// window program), with a WM_CLASS and a title the test controls. Closed
// (process ended) when the object goes away.

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <memory>

namespace Corvane::Testing {

class TestWindow
{
public:
    // Starts the program as `executableName` and waits until its window is
    // mapped; fails the test (and reads as not running) when it cannot.
    TestWindow(const QString &executableName, const QString &wmClass, const QString &title);
    ~TestWindow();

    bool isRunning() const;
    std::int64_t processId() const;
    std::uint32_t windowId() const { return m_window; }

    // Changes the window's title and waits until the program has done it.
    void setTitle(const QString &title);
    // Closes the window and waits for the program to end.
    void close();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<QProcess> m_process;
    std::uint32_t m_window = 0;
};

} // namespace Corvane::Testing
