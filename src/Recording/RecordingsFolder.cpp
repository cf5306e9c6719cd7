/*
 * Provides the recordings folder, created if needed, and unique names for new audio files.
 */
#include "Recording/RecordingsFolder.h"

#include "Platform/AppPaths.h"
#include "Platform/TextFormat.h"
#include "Recording/RecordingsFolderError.h"

#include <QFileInfo>
#include <QUuid>

namespace Corvane::RecordingsFolder {

QString ensure()
{
    const QString folder = AppPaths::recordingsDir();
    if (AppPaths::ensureDir(folder))
        return folder;
    const QFileInfo blocking(folder);
    // Tells a file that occupies the folder's path from any other failure to create it, since the
    // user must act differently in each case.
    const QString reason = blocking.exists() && !blocking.isDir()
        ? QStringLiteral("%1 exists and is not a folder").arg(folder)
        : QStringLiteral("could not create %1").arg(folder);
    throw RecordingsFolderError(reason);
}

QString newAudioFileName()
{
    return uuidText(QUuid::createUuid()) + QStringLiteral(".m4a");
}

} // namespace Corvane::RecordingsFolder
