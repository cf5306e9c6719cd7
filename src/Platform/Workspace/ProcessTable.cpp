#include "Platform/Workspace/ProcessTable.h"

#include "Platform/ApplicationIdentifier.h"

#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace Corvane {

namespace {

constexpr qint64 kMaxProcFileBytes = 256 * 1024;
// PF_KTHREAD in a stat line's flags.
constexpr unsigned long long kKernelThreadFlag = 0x00200000;

QByteArray readSmall(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(kMaxProcFileBytes);
}

QString desktopFileIdFromEnvironment(const QByteArray &environ)
{
    static const QByteArray key = QByteArrayLiteral("GIO_LAUNCHED_DESKTOP_FILE=");
    for (const QByteArray &entry : environ.split('\0')) {
        if (entry.startsWith(key)) {
            const QString path = QString::fromLocal8Bit(entry.mid(key.size()));
            QString id = path.section(QLatin1Char('/'), -1);
            if (id.endsWith(QStringLiteral(".desktop")))
                id.chop(8);
            return id;
        }
    }
    return {};
}

// The desktop a process was started on, from its environment.
QString displayFromEnvironment(const QByteArray &environ)
{
    QString wayland;
    for (const QByteArray &entry : environ.split('\0')) {
        if (entry.startsWith("DISPLAY="))
            return QString::fromLocal8Bit(entry.mid(8));
        if (entry.startsWith("WAYLAND_DISPLAY="))
            wayland = QString::fromLocal8Bit(entry.mid(16));
    }
    return wayland;
}

QString flatpakId(const QByteArray &info)
{
    // [Application]\nname=org.example.App
    bool inApplication = false;
    for (const QByteArray &rawLine : info.split('\n')) {
        const QByteArray line = rawLine.trimmed();
        if (line.startsWith('['))
            inApplication = line == "[Application]";
        else if (inApplication && line.startsWith("name="))
            return QString::fromUtf8(line.mid(5));
    }
    return {};
}

} // namespace

ProcessTable::ProcessTable(QString procRoot)
    : m_root(std::move(procRoot))
{
    struct statfs info
    {
    };
    m_procFileSystem = ::statfs(QFile::encodeName(m_root).constData(), &info) == 0 && info.f_type == PROC_SUPER_MAGIC;
}

QString ProcessTable::desktopFileIdFromUnit(const QString &unit)
{
    // The XDG naming of application units: app[-<launcher>]-<id>[@<random>|-<random>].(scope|service),
    // with the id's own dashes escaped as \x2d.
    static const QRegularExpression pattern(
        QStringLiteral(R"(^app-(?:(?:gnome|kde|flatpak|dbus|xdg)-)?(.+?)(?:@[^.]*|-[0-9]+)?\.(?:scope|service)$)"));
    const QRegularExpressionMatch match = pattern.match(unit);
    if (!match.hasMatch())
        return {};
    QString id = match.captured(1);
    id.replace(QStringLiteral("\\x2d"), QStringLiteral("-"));
    if (id.endsWith(QStringLiteral(".desktop")))
        id.chop(8);
    return id;
}

std::optional<RunningProcess> ProcessTable::process(std::int64_t processId) const
{
    if (processId <= 0)
        return std::nullopt;
    const QString dir = m_root + QLatin1Char('/') + QString::number(processId);
    const QByteArray cmdline = readSmall(dir + QStringLiteral("/cmdline"));
    // A process without a readable status is gone (or never was).
    if (!QFile::exists(dir + QStringLiteral("/stat")))
        return std::nullopt;

    RunningProcess out;
    out.processId = processId;
    QString exe = QFile::symLinkTarget(dir + QStringLiteral("/exe"));
    if (exe.endsWith(QStringLiteral(" (deleted)")))
        exe.chop(10);
    out.executable = exe;
    for (const QByteArray &argument : cmdline.split('\0')) {
        if (!argument.isEmpty())
            out.arguments.append(QString::fromLocal8Bit(argument));
    }
    if (out.executable.isEmpty() && out.arguments.isEmpty()) {
        // Kernel threads and hidden processes: the short name is all there is.
        const QString comm = QString::fromLocal8Bit(readSmall(dir + QStringLiteral("/comm"))).trimmed();
        if (!comm.isEmpty())
            out.arguments.append(comm);
    }

    const QByteArray environ = readSmall(dir + QStringLiteral("/environ"));
    out.desktopFileId = desktopFileIdFromEnvironment(environ);
    out.display = displayFromEnvironment(environ);
    if (out.desktopFileId.isEmpty())
        out.desktopFileId = flatpakId(readSmall(dir + QStringLiteral("/root/.flatpak-info")));
    if (out.desktopFileId.isEmpty()) {
        for (const QByteArray &line : readSmall(dir + QStringLiteral("/cgroup")).split('\n')) {
            const QString unit = QString::fromUtf8(line).section(QLatin1Char('/'), -1);
            out.desktopFileId = desktopFileIdFromUnit(unit);
            if (!out.desktopFileId.isEmpty())
                break;
        }
    }
    out.applicationId = applicationIdentifier(out.desktopFileId, out.executableName());
    return out;
}

QList<ListedProcess> ProcessTable::listing() const
{
    // Read every second by the meeting watcher: the plain directory listing,
    // without a file-information lookup per entry. On /proc an entry's inode
    // is its folder's own.
    QList<ListedProcess> listed;
    DIR *dir = ::opendir(QFile::encodeName(m_root).constData());
    if (!dir)
        return listed;
    while (const dirent *entry = ::readdir(dir)) {
        if (entry->d_type != DT_DIR && entry->d_type != DT_UNKNOWN)
            continue;
        char *end = nullptr;
        const long long pid = std::strtoll(entry->d_name, &end, 10);
        if (end != entry->d_name && *end == '\0' && pid > 0)
            listed.append({pid, quint64(entry->d_ino)});
    }
    ::closedir(dir);
    std::sort(listed.begin(), listed.end(),
              [](const ListedProcess &a, const ListedProcess &b) { return a.processId < b.processId; });
    return listed;
}

QList<std::int64_t> ProcessTable::processIds() const
{
    QList<std::int64_t> ids;
    const QList<ListedProcess> listed = listing();
    ids.reserve(listed.size());
    for (const ListedProcess &process : listed)
        ids.append(process.processId);
    return ids;
}

QList<RunningProcess> ProcessTable::processes() const
{
    QList<RunningProcess> out;
    for (const std::int64_t pid : processIds()) {
        if (std::optional<RunningProcess> process = this->process(pid))
            out.append(std::move(*process));
    }
    return out;
}

std::optional<ProcessIdentity> ProcessTable::identity(std::int64_t processId) const
{
    if (processId <= 0)
        return std::nullopt;
    // Read for every process every second: plain system calls into buffers
    // on the stack, no file-information lookups.
    const QByteArray dir = QFile::encodeName(m_root) + '/' + QByteArray::number(processId);
    char stat[1024];
    const int fd = ::open((dir + "/stat").constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    const ssize_t size = ::read(fd, stat, sizeof stat - 1);
    ::close(fd);
    if (size < 0)
        return std::nullopt;
    stat[size] = '\0';

    ProcessIdentity identity;
    // "pid (name) state ppid …": the name may hold spaces and parentheses,
    // so it ends at the last ")"; the flags are the line's 9th field and the
    // start time its 22nd.
    const char *open = std::strchr(stat, '(');
    const char *close = std::strrchr(stat, ')');
    bool kernelThread = false;
    if (open && close && close > open) {
        identity.name = QByteArray(open + 1, close - open - 1);
        const char *field = close + 1; // field 3 starts after the next space
        for (int number = 3; number <= 22 && *field; ++number) {
            while (*field == ' ')
                ++field;
            if (!*field)
                break;
            char *end = nullptr;
            if (number == 9)
                kernelThread = (std::strtoull(field, &end, 10) & kKernelThreadFlag) != 0;
            else if (number == 22) {
                const long long ticks = std::strtoll(field, &end, 10);
                if (end != field)
                    identity.startTicks = ticks;
            }
            while (*field && *field != ' ')
                ++field;
        }
    }
    identity.kernelThread = kernelThread;
    // A kernel thread runs no program file.
    if (!kernelThread) {
        char target[4096];
        const ssize_t length = ::readlink((dir + "/exe").constData(), target, sizeof target);
        if (length > 0)
            identity.executable = QFile::decodeName(QByteArray(target, length));
    }
    return identity;
}

std::optional<ProcessIdentity> ProcessTable::currentIdentity(const ListedProcess &listed,
                                                             const ProcessIdentity *lastSeen) const
{
    if (listed.processId <= 0)
        return std::nullopt;
    if (m_procFileSystem) {
        // Kernel threads are a good part of a machine's processes and have
        // no link to read, so each would cost the stat line every scan.
        if (lastSeen && lastSeen->kernelThread && lastSeen->inode != 0 && lastSeen->inode == listed.inode)
            return *lastSeen;
        // The stat line is the dearest read of a scan (the kernel writes it
        // out in full); on /proc the inode already tells a later process
        // with the same id apart, so the link alone shows an exec.
        const QByteArray exe = QFile::encodeName(m_root) + '/' + QByteArray::number(listed.processId) + "/exe";
        char target[4096];
        const ssize_t length = ::readlink(exe.constData(), target, sizeof target);
        if (length > 0) {
            ProcessIdentity identity;
            identity.executable = QFile::decodeName(QByteArray(target, length));
            identity.inode = listed.inode;
            return identity;
        }
    }
    std::optional<ProcessIdentity> identity = this->identity(listed.processId);
    if (identity)
        identity->inode = listed.inode;
    return identity;
}

} // namespace Corvane
