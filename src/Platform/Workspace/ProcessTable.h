#pragma once

// The machine's running processes, read from /proc (or a folder laid out
// like it, for tests). A process that ends while it is being read is left
// out; what /proc hides (another user's executable or environment) stays
// empty. Never throws.
//
// The desktop-file id comes from what launchers leave behind: the
// GIO_LAUNCHED_DESKTOP_FILE variable, the Flatpak application id, or the
// systemd scope a desktop session starts applications in
// ("app-gnome-org.gnome.Calendar-1234.scope").
//
// identity() is the cheap read a scan that repeats can start with: what a
// process was read as stays right while its identity stays the same.
// currentIdentity() is cheaper still on /proc itself, which makes a
// process's folder anew for every process: an id that comes back with a
// later process comes with another inode, so the listing's inode stands in
// for the start time and only the executable link is read.

#include "Platform/Workspace/RunningProcess.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace Corvane {

// What tells a process from a later one that got the same id (its start
// time) and from what it became by exec (its short name and executable).
struct ProcessIdentity
{
    qint64 startTicks = -1; // clock ticks after boot; -1 when /proc leaves it out
    QByteArray name;
    QString executable;
    quint64 inode = 0; // of the process's folder; 0 when not from a listing
    bool kernelThread = false; // runs no program and never execs one

    bool operator==(const ProcessIdentity &) const = default;
};

// One process of a listing: its id and the inode of its folder.
struct ListedProcess
{
    std::int64_t processId = 0;
    quint64 inode = 0;

    bool operator==(const ListedProcess &) const = default;
};

class ProcessTable
{
public:
    explicit ProcessTable(QString procRoot = QStringLiteral("/proc"));

    QList<RunningProcess> processes() const;
    std::optional<RunningProcess> process(std::int64_t processId) const;
    // The ids of the processes there now, ascending.
    QList<std::int64_t> processIds() const;
    // The processes there now with the inodes of their folders, ascending
    // by id; from the one directory listing, nothing read per process.
    QList<ListedProcess> listing() const;
    // One read of the process's stat and its executable link; nothing when
    // it is gone.
    std::optional<ProcessIdentity> identity(std::int64_t processId) const;
    // What tells `listed` from a later process and from what it became by
    // exec, read as cheaply as the table allows: on /proc the listing's
    // inode and the executable link (one system call); where the link
    // cannot be read (a kernel thread, another user's process, one that
    // ended) and under a root that is not /proc, identity() with the inode.
    // `lastSeen`, what the same id was read as by an earlier scan: a kernel
    // thread in the same folder on /proc is still that thread (it cannot
    // exec), so it is returned as it was, with nothing read.
    std::optional<ProcessIdentity> currentIdentity(const ListedProcess &listed,
                                                   const ProcessIdentity *lastSeen = nullptr) const;

    // The desktop-file id named by a systemd unit name, if it is an
    // application's scope or service; empty otherwise.
    static QString desktopFileIdFromUnit(const QString &unit);

private:
    QString m_root;
    bool m_procFileSystem = false; // m_root is a mount of /proc's file system
};

} // namespace Corvane
