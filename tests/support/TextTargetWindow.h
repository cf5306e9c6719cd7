#pragma once

// The text target window (tests/support/TextTargetWindow/main.cpp) run as a
// child process: its window id and pid, what each of its two fields
// ("first", focused at start; "second") holds, and where on the screen it
// was clicked. Killed with the fixture.

#include <QProcess>
#include <QPoint>
#include <QProcessEnvironment>
#include <QList>
#include <QString>

#include <chrono>
#include <map>

namespace Corvane::Testing {

class TextTargetWindow
{
public:
    // Starts the window and waits until it is shown; throws when it does not come up.
    explicit TextTargetWindow(const QString &title,
                              const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());
    ~TextTargetWindow();

    quint32 window() const { return m_window; }
    qint32 pid() const { return m_pid; }
    QString text(const QString &field = QStringLiteral("first"));
    // Waits until the field holds `expected`; returns what it holds then.
    QString waitForText(const QString &expected, std::chrono::milliseconds timeout,
                        const QString &field = QStringLiteral("first"));
    // Waits until a mouse press at `at` (screen coordinates) reached the window.
    bool waitForPress(QPoint at, std::chrono::milliseconds timeout);
    // Every press reported so far, oldest first.
    QList<QPoint> presses() const { return m_presses; }
    void kill();

private:
    void readOutput();

    QProcess m_process;
    quint32 m_window = 0;
    qint32 m_pid = 0;
    std::map<QString, QString> m_texts;
    QList<QPoint> m_presses;
};

} // namespace Corvane::Testing
