#pragma once

// Tells when this process's mount table changes: a file system mounted or
// unmounted anywhere. Folder notices (DirectoryWatch) cannot tell: a file
// system mounted over a watched folder, or over the mount point a watched
// folder lies under, brings no notice from the folder that was watched. The
// kernel marks /proc/self/mountinfo with an exceptional condition after each
// change, cleared by reading the table again; `changed()` comes through the
// event loop of the thread that started the watch, and nothing is polled.

#include <QObject>

#include <memory>

class QSocketNotifier;

namespace Corvane {

class MountTableWatch : public QObject
{
    Q_OBJECT

public:
    explicit MountTableWatch(QObject *parent = nullptr);
    ~MountTableWatch() override;

    // 0, or the errno of opening the table.
    int start();
    void stop();
    bool isWatching() const { return m_fd >= 0; }

Q_SIGNALS:
    void changed();

private:
    void readTable();

    int m_fd = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

} // namespace Corvane
