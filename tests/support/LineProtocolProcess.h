#pragma once

// The test's helper programs (a window of our own on the test display) talk
// over their standard streams one line at a time: they answer each request
// with a line and leave on "quit".

#include <QByteArray>
#include <QDeadlineTimer>
#include <QProcess>

namespace Corvane::Testing {

// The helper's next line, trimmed; empty when it leaves or says nothing
// within `timeoutMs`.
inline QByteArray readHelperLine(QProcess &process, int timeoutMs = 5000)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!process.canReadLine()) {
        if (process.state() != QProcess::Running || deadline.hasExpired()
            || !process.waitForReadyRead(int(deadline.remainingTime())))
            return {};
    }
    return process.readLine().trimmed();
}

// Asks a running helper to leave, and ends it when it does not.
inline void quitHelper(QProcess &process)
{
    if (process.state() != QProcess::Running)
        return;
    process.write("quit\n");
    process.closeWriteChannel();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

} // namespace Corvane::Testing
