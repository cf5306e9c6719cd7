#pragma once

// A temporary folder for one test, removed with everything in it when the
// object goes away: names that are not UTF-8 and folders the test made
// read-only too (support/RemoveTree.h).

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <vector>

namespace Corvane::Testing {

class TempDir
{
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;

    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }

    // path()/relative; nothing is created.
    QString filePath(const QString &relative) const;

    // Writes a file (making parent folders); returns its path. Fails the test
    // when the file cannot be written.
    QString writeFile(const QString &relative, const QByteArray &contents) const;
    QByteArray readFile(const QString &relative) const;

    // Makes a sub-folder (with parents); returns its path.
    QString makeDir(const QString &relative) const;

    // A FIFO (named pipe) nobody writes to; returns its path.
    QString makeFifo(const QString &relative) const;
    // A symbolic link to `target`; returns its path.
    QString makeLink(const QString &relative, const QString &target) const;

    // Names that are not regular files, each of which would block a reader
    // or feed it for ever: a FIFO, links to /dev/zero and /dev/urandom, a
    // folder. Made with `suffix` (".wav", say) so that no reader is put off by
    // the name alone.
    struct SpecialFile
    {
        const char *kind;
        QString path;
    };
    std::vector<SpecialFile> makeSpecialFiles(const QString &suffix) const;

private:
    QTemporaryDir m_dir;
};

} // namespace Corvane::Testing
