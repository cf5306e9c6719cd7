/*
 * Owns one inotify descriptor and turns its raw events into signals. start() makes the descriptor
 * and its notifier, whose activation runs readEvents() to drain the queue and emit. stop() undoes
 * this for a restart, for the destructor and when the folder is gone. A descriptor of -1 means
 * that no watch is running.
 */
#include "Platform/FileWatch/DirectoryWatch.h"

#include "Platform/LocalPath.h"

#include <QSocketNotifier>

#include <sys/inotify.h>

#include <cerrno>
#include <unistd.h>

namespace Corvane {

DirectoryWatch::DirectoryWatch(QObject *parent)
    : QObject(parent)
{
}

DirectoryWatch::~DirectoryWatch()
{
    stop();
}

int DirectoryWatch::start(const QString &path)
{
    stop();
    const int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0)
        return errno;
    const QByteArray encoded = LocalPath::encode(path);
    const int watch = inotify_add_watch(fd, encoded.constData(),
                                        IN_CLOSE_WRITE | IN_CREATE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE
                                            | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR);
    if (watch < 0) {
        // Kept before close(), which may overwrite errno.
        const int error = errno;
        ::close(fd);
        return error;
    }
    m_fd = fd;
    m_watch = watch;
    m_path = path;
    m_notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &DirectoryWatch::readEvents);
    return 0;
}

void DirectoryWatch::stop()
{
    // The notifier goes first, so it never watches a descriptor number that is closed and may be
    // reused.
    m_notifier.reset();
    if (m_fd >= 0)
        ::close(m_fd); // also removes the watch
    m_fd = -1;
    m_watch = -1;
    m_path.clear();
}

void DirectoryWatch::readEvents()
{
    alignas(inotify_event) char buffer[16 * 1024];
    for (;;) {
        if (m_fd < 0)
            return;
        const ssize_t length = ::read(m_fd, buffer, sizeof buffer);
        if (length <= 0)
            return; // EAGAIN: everything read
        bool gone = false;
        for (ssize_t offset = 0; offset < length;) {
            const auto *event = reinterpret_cast<const inotify_event *>(buffer + offset);
            // Records vary in size: the 16-byte header plus len bytes of padded name, so a len of
            // 16 advances by 32.
            offset += ssize_t(sizeof(inotify_event) + event->len);
            const QString name = event->len > 0 ? LocalPath::decode(QByteArray(event->name)) : QString();
            if (event->mask & IN_Q_OVERFLOW) {
                Q_EMIT overflowed();
            } else if (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) {
                // Just noted here, so that events left in the buffer are still announced before
                // the watch ends.
                gone = true;
            } else if (event->mask & IN_ISDIR) {
                // Folders are handled ahead of the file cases, so a removed subfolder is not
                // reported as a removed file.
                if (event->mask & (IN_CREATE | IN_MOVED_TO))
                    Q_EMIT folderArrived(name);
            } else if (event->mask & (IN_CLOSE_WRITE | IN_MOVED_TO)) {
                Q_EMIT fileFinished(name);
            } else if (event->mask & (IN_DELETE | IN_MOVED_FROM)) {
                Q_EMIT fileRemoved(name);
            }
            if (m_fd < 0)
                return; // a receiver stopped the watch
        }
        if (gone) {
            // Stopped before the signal, so receivers find isWatching() false and path() empty.
            stop();
            Q_EMIT folderGone();
            return;
        }
    }
}

} // namespace Corvane

#include "moc_DirectoryWatch.cpp"
