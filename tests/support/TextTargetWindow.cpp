/*
 * Follows a child process through the lines it prints: READY carries its window id and pid, PRESS
 * a click position, TEXT a field's contents. readOutput() turns them into the members that the
 * other methods consult. Nothing reads in the background, so text() and the waiting methods first
 * pull in pending output, whereas presses() shows only what an earlier call has read.
 */
#include "support/TextTargetWindow.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <stdexcept>

namespace Corvane::Testing {

TextTargetWindow::TextTargetWindow(const QString &title, const QProcessEnvironment &environment)
{
    QProcessEnvironment windowEnvironment = environment;
    // Overrides whatever platform the given environment names, such as the offscreen one the test
    // program may run with, since the window must appear on an X display.
    windowEnvironment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    m_process.setProcessEnvironment(windowEnvironment);
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QStringLiteral(CORVANE_TEXT_TARGET_WINDOW), {title});
    QDeadlineTimer deadline(10000);
    while (m_window == 0 && !deadline.hasExpired()) {
        m_process.waitForReadyRead(100);
        readOutput();
        if (m_process.state() == QProcess::NotRunning)
            break;
    }
    // A throwing constructor skips ~TextTargetWindow(), but m_process is already built and its own
    // destructor kills a child that still runs.
    if (m_window == 0)
        throw std::runtime_error("the text target window did not come up");
}

TextTargetWindow::~TextTargetWindow()
{
    kill();
}

void TextTargetWindow::kill()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(3000);
    }
}

void TextTargetWindow::readOutput()
{
    // Takes whole lines only; a line that has arrived in part stays buffered for the next call.
    while (m_process.canReadLine()) {
        const QList<QByteArray> parts = m_process.readLine().trimmed().split(' ');
        if (parts.value(0) == "READY" && parts.size() >= 3) {
            m_window = parts[1].toUInt();
            m_pid = parts[2].toInt();
        } else if (parts.value(0) == "PRESS" && parts.size() >= 3) {
            m_presses.append(QPoint(parts[1].toInt(), parts[2].toInt()));
        } else if (parts.value(0) == "TEXT" && parts.size() >= 2) {
            // "TEXT first aGk=" stores "hi" under "first". For an empty field the trimmed line has
            // just two parts, and value(2) then yields an empty array where an index would be out
            // of range.
            m_texts[QString::fromLatin1(parts[1])] = QString::fromUtf8(QByteArray::fromBase64(parts.value(2)));
        }
    }
}

QString TextTargetWindow::text(const QString &field)
{
    m_process.waitForReadyRead(0);
    readOutput();
    const auto found = m_texts.find(field);
    return found == m_texts.end() ? QString() : found->second;
}

QString TextTargetWindow::waitForText(const QString &expected, std::chrono::milliseconds timeout, const QString &field)
{
    QDeadlineTimer deadline(timeout);
    while (!deadline.hasExpired()) {
        if (text(field) == expected)
            return expected;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        m_process.waitForReadyRead(30);
    }
    // After a time-out the field is read once more and returned as it is, so the caller's
    // comparison can show the actual text.
    return text(field);
}

bool TextTargetWindow::waitForPress(QPoint at, std::chrono::milliseconds timeout)
{
    QDeadlineTimer deadline(timeout);
    while (true) {
        m_process.waitForReadyRead(0);
        readOutput();
        // Presses are never cleared, so one at the same point from before this call satisfies it
        // at once. The check comes ahead of the deadline, so even a timeout of 0 looks once.
        if (m_presses.contains(at))
            return true;
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        m_process.waitForReadyRead(30);
    }
}

} // namespace Corvane::Testing
