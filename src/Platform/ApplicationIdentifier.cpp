/*
 * Reduces a desktop-file id, or failing that an executable path, to one name.
 */
#include "Platform/ApplicationIdentifier.h"

#include <QFileInfo>

namespace Corvane {

QString applicationIdentifier(const QString &desktopFileId, const QString &executable)
{
    QString id = desktopFileId.trimmed();
    if (id.endsWith(QStringLiteral(".desktop")))
        id.chop(8);
    // An id of just ".desktop" is empty by now too; "/usr/bin/foo" then gives "foo".
    if (id.isEmpty())
        id = QFileInfo(executable.trimmed()).fileName();
    return id;
}

} // namespace Corvane
