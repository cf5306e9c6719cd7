#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace Corvane::Testing {

TempDir::TempDir()
    : m_dir(QDir::tempPath() + QStringLiteral("/corvane-test-XXXXXX"))
{
    if (!m_dir.isValid())
        ADD_FAILURE() << "cannot make a temporary folder: " << m_dir.errorString().toStdString();
}

QString TempDir::filePath(const QString &relative) const
{
    return m_dir.filePath(relative);
}

QString TempDir::writeFile(const QString &relative, const QByteArray &contents) const
{
    const QString path = filePath(relative);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(contents) != contents.size())
        ADD_FAILURE() << "cannot write " << path.toStdString() << ": " << file.errorString().toStdString();
    return path;
}

QByteArray TempDir::readFile(const QString &relative) const
{
    QFile file(filePath(relative));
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

} // namespace Corvane::Testing
