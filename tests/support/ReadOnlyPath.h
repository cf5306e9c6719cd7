#pragma once

// Takes the right to write away from a file or folder while the object
// lives, the way a read-only file or folder refuses a program: its mode loses
// every write bit and, since root writes past those, a root test also marks
// it immutable (which root cannot write past either, and which the file
// system enforces for every process, the program under test included). A
// file so held takes no write; a folder takes no new file and loses none.
// Mode and flag are put back on destruction.
//
//   ReadOnlyPath readOnly(folder);
//   ASSERT_TRUE(readOnly.refusesWrites());

#include <QByteArray>
#include <QFile>
#include <QString>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace Corvane::Testing {

class ReadOnlyPath
{
public:
    explicit ReadOnlyPath(const QString &path)
        : m_path(QFile::encodeName(path))
    {
        struct ::stat info = {};
        if (::stat(m_path.constData(), &info) != 0) {
            ADD_FAILURE() << "nothing to make read-only at " << m_path.constData();
            return;
        }
        m_folder = S_ISDIR(info.st_mode);
        m_mode = info.st_mode & 07777;
        if (::chmod(m_path.constData(), m_mode & ~mode_t(0222)) != 0) {
            ADD_FAILURE() << "could not take the write bits from " << m_path.constData();
            return;
        }
        m_held = true;
        if (::geteuid() == 0)
            setImmutable(true);
    }
    ~ReadOnlyPath() { release(); }
    ReadOnlyPath(const ReadOnlyPath &) = delete;
    ReadOnlyPath &operator=(const ReadOnlyPath &) = delete;

    // Whether a write is really refused here: a file does not open for
    // writing, a folder takes no new file.
    bool refusesWrites() const
    {
        if (!m_folder) {
            const int fd = ::open(m_path.constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
            if (fd < 0)
                return true;
            ::close(fd);
            return false;
        }
        const QByteArray probe = m_path + "/.write-probe";
        const int fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0)
            return true;
        ::close(fd);
        ::unlink(probe.constData());
        return false;
    }

    void release()
    {
        if (!m_held)
            return;
        m_held = false;
        if (m_immutable)
            setImmutable(false);
        ::chmod(m_path.constData(), m_mode);
    }

private:
    void setImmutable(bool on)
    {
        const int fd = ::open(m_path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return;
        int flags = 0;
        if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            if (::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0)
                m_immutable = on;
        }
        ::close(fd);
    }

    QByteArray m_path;
    mode_t m_mode = 0;
    bool m_folder = false;
    bool m_held = false;
    bool m_immutable = false;
};

} // namespace Corvane::Testing
