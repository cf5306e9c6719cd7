/*
 * Holds /proc/self/mountinfo open; the notifier's activation drives a full read of the table and
 * then changed(). The text read is thrown away, as only the fact of a change is passed on.
 */
#include "Platform/FileWatch/MountTableWatch.h"

#include <QSocketNotifier>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace Corvane {

MountTableWatch::MountTableWatch(QObject *parent)
    : QObject(parent)
{
}

MountTableWatch::~MountTableWatch()
{
    stop();
}

int MountTableWatch::start()
{
    stop();
    const int fd = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    m_fd = fd;
    // Read once: the mark is set against the table as last read.
    readTable();
    // Exception, not Read: the table counts as readable all the time, so a read notifier would
    // keep firing.
    m_notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Exception);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, [this] {
        readTable();
        Q_EMIT changed();
    });
    return 0;
}

void MountTableWatch::stop()
{
    m_notifier.reset();
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

void MountTableWatch::readTable()
{
    // The previous read left the offset at the end, so without the rewind nothing would be read.
    if (::lseek(m_fd, 0, SEEK_SET) < 0)
        return;
    char buffer[16 * 1024];
    for (;;) {
        const ssize_t got = ::read(m_fd, buffer, sizeof buffer);
        if (got > 0 || (got < 0 && errno == EINTR))
            continue;
        return;
    }
}

} // namespace Corvane

#include "moc_MountTableWatch.cpp"
