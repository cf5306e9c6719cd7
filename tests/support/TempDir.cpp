/*
 * Gives a test a folder of its own, fills it with files, folders, links and FIFOs on request, and
 * removes the whole tree at the end. The helpers that make something return its full path even
 * when they fail; the failure is only added to the test, which runs on.
 */
#include "support/TempDir.h"

#include "support/RemoveTree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <iostream>

#include <sys/stat.h>

namespace Corvane::Testing {

TempDir::TempDir()
    : m_dir(QDir::tempPath() + QStringLiteral("/corvane-test-XXXXXX"))
{
    // The object exists even when the folder could not be made; the destructor then has nothing to
    // remove.
    if (!m_dir.isValid())
        ADD_FAILURE() << "cannot make a temporary folder: " << m_dir.errorString().toStdString();
    // QTemporaryDir's own removal leaves what it cannot decode or enter.
    m_dir.setAutoRemove(false);
}

TempDir::~TempDir()
{
    // Only a process still writing there keeps it (the test program's own
    // temporary folder goes at its end, TestTempRoot).
    if (m_dir.isValid() && !removeTree(QFile::encodeName(m_dir.path()).constData()))
        std::cerr << "[ LEFTOVER ] " << m_dir.path().toStdString() << " could not be removed\n";
}

QString TempDir::filePath(const QString &relative) const
{
    // QTemporaryDir refuses an absolute path and returns an empty string for it.
    return m_dir.filePath(relative);
}

QString TempDir::writeFile(const QString &relative, const QByteArray &contents) const
{
    const QString path = filePath(relative);
    // Makes the parents first: "a/b.txt" needs folder a before the file can be opened.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(contents) != contents.size())
        ADD_FAILURE() << "cannot write " << path.toStdString() << ": " << file.errorString().toStdString();
    return path;
}

QByteArray TempDir::readFile(const QString &relative) const
{
    QFile file(filePath(relative));
    // An unreadable file and an empty one both give empty bytes; only the added failure tells them
    // apart.
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << file.fileName().toStdString();
        return {};
    }
    return file.readAll();
}

QString TempDir::makeDir(const QString &relative) const
{
    const QString path = filePath(relative);
    if (!QDir().mkpath(path))
        ADD_FAILURE() << "cannot make folder " << path.toStdString();
    return path;
}

QString TempDir::makeFifo(const QString &relative) const
{
    const QString path = filePath(relative);
    // mkfifo fails when the path exists or its parent folder doesn't, so nested names need makeDir
    // first.
    if (::mkfifo(QFile::encodeName(path).constData(), 0600) != 0)
        ADD_FAILURE() << "cannot make FIFO " << path.toStdString();
    return path;
}

QString TempDir::makeLink(const QString &relative, const QString &target) const
{
    const QString path = filePath(relative);
    // The target comes first, and it need not exist for the link to be made.
    if (!QFile::link(target, path))
        ADD_FAILURE() << "cannot link " << path.toStdString() << " to " << target.toStdString();
    return path;
}

// Paths that aren't regular files: opening the FIFO to read can block until a writer comes, and
// the two devices never reach an end. The suffix lets them pass a check by name: ".txt" gives
// fifo.txt, zero.txt, urandom.txt and folder.txt. A second call with the same suffix fails on the
// existing FIFO.
std::vector<TempDir::SpecialFile> TempDir::makeSpecialFiles(const QString &suffix) const
{
    return {
        {"fifo", makeFifo(QStringLiteral("fifo") + suffix)},
        {"link to /dev/zero", makeLink(QStringLiteral("zero") + suffix, QStringLiteral("/dev/zero"))},
        {"link to /dev/urandom", makeLink(QStringLiteral("urandom") + suffix, QStringLiteral("/dev/urandom"))},
        {"folder", makeDir(QStringLiteral("folder") + suffix)},
    };
}

} // namespace Corvane::Testing
