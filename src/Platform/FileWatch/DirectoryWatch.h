#pragma once

// Change notices for the entries directly inside one folder, from inotify.
//
// Only finished files are announced: a name is reported when a writer closes
// it after writing (IN_CLOSE_WRITE) or when it is moved into the folder
// (IN_MOVED_TO), never while it is still being written. Names that leave the
// folder (deleted or moved away) are reported as removed. When the kernel's
// queue overflowed the watch reports `overflowed()` and the owner has to list
// the folder itself. A folder that is made in the watched folder or moved
// into it is announced too (`folderArrived`), so the parent of a folder that
// went away can tell when it is back. Notices arrive on the thread that
// started the watch, through its event loop; nothing is polled.

#include <QObject>
#include <QString>

#include <memory>

class QSocketNotifier;

namespace Corvane {

class DirectoryWatch : public QObject
{
    Q_OBJECT

public:
    explicit DirectoryWatch(QObject *parent = nullptr);
    ~DirectoryWatch() override;

    // Starts watching `path` (a folder). Returns 0, or the errno of the failed
    // inotify_init1 / inotify_add_watch. A running watch is stopped first.
    int start(const QString &path);
    void stop();
    bool isWatching() const { return m_fd >= 0; }
    const QString &path() const { return m_path; }

Q_SIGNALS:
    // `name` is the entry's name inside the folder, not a path.
    void fileFinished(const QString &name);
    void fileRemoved(const QString &name);
    // A folder named `name` was made in the watched folder or moved into it.
    void folderArrived(const QString &name);
    // The folder itself went away or was moved; the watch has ended.
    void folderGone();
    // Notices were lost; the folder must be listed again.
    void overflowed();

private:
    void readEvents();

    int m_fd = -1;
    int m_watch = -1;
    QString m_path;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

} // namespace Corvane
