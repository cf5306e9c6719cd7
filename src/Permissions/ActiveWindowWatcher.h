#pragma once

#include <QObject>

#include <memory>

class QSocketNotifier;
struct xcb_connection_t;

namespace Corvane {

// Tells when another window becomes the active one on an X11 desktop (the
// root window's _NET_ACTIVE_WINDOW property changes). Without a display it
// stays silent. Lives on the thread that made it.
class ActiveWindowWatcher : public QObject
{
    Q_OBJECT

public:
    explicit ActiveWindowWatcher(QObject *parent = nullptr);
    ~ActiveWindowWatcher() override;

    bool isWatching() const { return m_connection != nullptr; }

Q_SIGNALS:
    void activeWindowChanged();

private:
    void drain();

    xcb_connection_t *m_connection = nullptr;
    unsigned int m_activeWindowAtom = 0;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

} // namespace Corvane
