#pragma once

// A temporary folder for one test, removed with everything in it when the
// object goes away.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace Corvane::Testing {

class TempDir
{
public:
    TempDir();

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

private:
    QTemporaryDir m_dir;
};

} // namespace Corvane::Testing
