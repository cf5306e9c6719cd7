/*
 * Emits removed() once when the running program's file is gone. A change to the file or its folder
 * only prompts check(), which asks the kernel link afresh, because other files in the folder cause
 * notifications too.
 */
#include "Platform/ProgramRemovalWatch.h"

#include "Platform/Logging/Logger.h"

#include <QFile>
#include <QFileInfo>

namespace Corvane {

namespace {

// What the kernel says the running program is: its path, with " (deleted)"
// after it once that file is gone.
QString runningProgramLink()
{
    return QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
}

} // namespace

ProgramRemovalWatch::ProgramRemovalWatch(QObject *parent)
    : QObject(parent)
    , m_program(runningProgramLink())
{
    // With no link to read, or the file already gone, nothing is watched and removed() is never
    // emitted.
    if (m_program.isEmpty() || isProgramRemoved())
        return;
    m_watcher.addPath(m_program);
    m_watcher.addPath(QFileInfo(m_program).absolutePath());
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &ProgramRemovalWatch::check);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &ProgramRemovalWatch::check);
}

bool ProgramRemovalWatch::isProgramRemoved()
{
    const QString link = runningProgramLink();
    // An unreadable link counts as not removed.
    return link.endsWith(QLatin1String(" (deleted)")) || (!link.isEmpty() && !QFileInfo::exists(link));
}

void ProgramRemovalWatch::check()
{
    if (m_reported || !isProgramRemoved())
        return;
    // Set before emitting, since one removal can notify through both watched paths.
    m_reported = true;
    Logger::make(QStringLiteral("Program"))
        .info(u"%1 was removed or replaced while running; ending", pub(m_program));
    Q_EMIT removed();
}

} // namespace Corvane

#include "moc_ProgramRemovalWatch.cpp"
