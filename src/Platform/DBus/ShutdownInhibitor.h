#pragma once

// A "delay" inhibitor of the login manager (logind, on the system bus) for
// sleep and shutdown, held while something records: the system then tells
// the program before it goes down (aboutToEnd()) and waits for it a few
// seconds, up to the manager's own limit, or until the lock is let go. That
// is the time to save a recording instead of losing its end.
//
//   ShutdownInhibitor inhibitor;            // the system bus's login manager
//   connect(&inhibitor, &ShutdownInhibitor::aboutToEnd, ...);
//   inhibitor.setHeld(true, QStringLiteral("A recording is being made"));
//
// Without a login manager (no system bus, a container) nothing is held and
// nothing is reported; the program works as before. Main thread.

#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>
#include <QObject>
#include <QString>

namespace Corvane {

class ShutdownInhibitor : public QObject
{
    Q_OBJECT
public:
    // `busAddress`: the bus the login manager is on; empty: the system bus.
    explicit ShutdownInhibitor(const QString &busAddress = {}, QObject *parent = nullptr);
    ~ShutdownInhibitor() override;

    // Takes the lock (asynchronously; a refusal is logged) or lets it go.
    void setHeld(bool held, const QString &why);
    bool wantsHeld() const { return m_wanted; }
    // The manager's lock is in hand.
    bool isHeld() const { return m_lock.isValid(); }
    // The manager has not answered the last request for it yet.
    bool isAsking() const { return m_asking; }

Q_SIGNALS:
    // The system is about to shut down (or sleep). Handlers run before the
    // lock is let go, so what they save synchronously is saved in time.
    void aboutToEnd(bool shutdown);

private Q_SLOTS:
    void onPrepareForShutdown(bool starting);
    void onPrepareForSleep(bool starting);

private:
    void take(const QString &why);
    void release();

    QDBusConnection m_bus;
    QString m_connectionName;
    QDBusUnixFileDescriptor m_lock;
    QString m_why;
    bool m_wanted = false;
    bool m_asking = false;
};

} // namespace Corvane
