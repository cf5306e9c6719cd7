#pragma once

// Tells when this program's own file goes away while it runs: the package was
// removed (or upgraded, which replaces the file). A helper that outlives the
// application (a login agent) then ends, instead of running on from a file
// that is gone until the session ends; an upgraded one is started afresh by
// the application or the next log-in.
//
//   ProgramRemovalWatch removal;
//   QObject::connect(&removal, &ProgramRemovalWatch::removed, &app, &QCoreApplication::quit);
//
// Watches the file and its folder (inotify, through QFileSystemWatcher); the
// kernel's own word decides (/proc/self/exe names a deleted file).

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>

namespace Corvane {

class ProgramRemovalWatch : public QObject
{
    Q_OBJECT
public:
    explicit ProgramRemovalWatch(QObject *parent = nullptr);

    // The program's file as it was when the watch began.
    QString programFile() const { return m_program; }
    // The running program's file has been removed or replaced.
    static bool isProgramRemoved();

Q_SIGNALS:
    void removed();

private:
    void check();

    QString m_program;
    QFileSystemWatcher m_watcher;
    bool m_reported = false;
};

} // namespace Corvane
