#pragma once

#include <QDir>
#include <QDirIterator>
#include <QStringList>

namespace Corvane::Testing {

// Every file and folder under `root`, hidden ones included, as sorted paths
// relative to it: what a step left behind, in one comparable list.
inline QStringList folderEntries(const QString &root)
{
    QStringList out;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << it.next().mid(root.size() + 1);
    out.sort();
    return out;
}

} // namespace Corvane::Testing
