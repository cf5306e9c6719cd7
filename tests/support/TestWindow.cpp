/*
 * Runs a renamed copy of the window program and talks to it in lines: it reports "ready" with its
 * window id, and answers a title request with "ok". A failure in the constructor is recorded and
 * leaves m_window at 0, which isRunning() reads as not running even if the process lives.
 */
#include "support/TestWindow.h"

#include "support/LineProtocolProcess.h"

#include <QFile>

#include <gtest/gtest.h>

namespace Corvane::Testing {

TestWindow::TestWindow(const QString &executableName, const QString &wmClass, const QString &title)
{
    const QString program = m_dir.filePath(executableName);
    if (!QFile::copy(QStringLiteral(CORVANE_TEST_WINDOW_PROGRAM), program)) {
        ADD_FAILURE() << "cannot copy the test window program";
        return;
    }
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    m_process = std::make_unique<QProcess>();
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // A class of "Editor" is passed as "editor", "Editor" and then the title.
    m_process->start(program, {wmClass.toLower(), wmClass, title});
    if (!m_process->waitForStarted(5000)) {
        ADD_FAILURE() << "test window program did not start";
        return;
    }
    const QByteArray ready = readHelperLine(*m_process);
    if (!ready.startsWith("ready ")) {
        ADD_FAILURE() << "test window did not open: " << ready.constData();
        return;
    }
    // Skips the six characters of "ready ", so "ready 4194305" gives 4194305.
    m_window = ready.mid(6).toUInt();
}

TestWindow::~TestWindow()
{
    close();
}

bool TestWindow::isRunning() const
{
    return m_process && m_process->state() == QProcess::Running && m_window != 0;
}

std::int64_t TestWindow::processId() const
{
    return m_process ? m_process->processId() : 0;
}

void TestWindow::setTitle(const QString &title)
{
    if (!isRunning())
        return;
    m_process->write("title " + title.toUtf8() + "\n");
    if (readHelperLine(*m_process) != "ok")
        ADD_FAILURE() << "test window did not take its new title";
}

void TestWindow::close()
{
    // Lets close() be called again, as the destructor does after a test has closed the window
    // itself.
    if (!m_process)
        return;
    quitHelper(*m_process);
    m_process.reset();
    m_window = 0;
}

} // namespace Corvane::Testing
