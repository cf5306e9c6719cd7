#pragma once

// The temporary folder of one test program: made at its start, it becomes
// the program's TMPDIR, so every temporary file and folder the program makes
// (TempDir, QTemporaryDir, QTemporaryFile) lands in it, and so does what the
// processes it starts make. It is removed with everything in it however the
// program ends: by the object at a normal end, and by a guardian process
// (forked at the start, outside the program's process tree) when the
// program is killed (ctest's SIGKILL at a time-out, a signal to the whole run)
// or crashes. The guardian first waits, for a few seconds at most, until the
// processes that inherited the folder are gone, so that nothing they write
// as they go is left.
//
//   auto temporary = TestTempRoot::start(&reason); // in main(), while single-threaded

#include <QByteArray>
#include <QString>

#include <memory>

namespace Corvane::Testing {

class TestTempRoot
{
public:
    // Call before the process starts a thread: the guardian is a fork of it.
    static std::unique_ptr<TestTempRoot> start(QString *reason);
    ~TestTempRoot();
    TestTempRoot(const TestTempRoot &) = delete;
    TestTempRoot &operator=(const TestTempRoot &) = delete;

    QString path() const { return QString::fromLocal8Bit(m_path); }

private:
    TestTempRoot() = default;

    QByteArray m_path;
    int m_guardianPipe = -1;
};

} // namespace Corvane::Testing
