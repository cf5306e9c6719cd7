#pragma once

// SIGTERM, SIGINT and SIGHUP as a Qt signal on the thread that made the
// object: what a session's end (logout, shutdown) or a terminal sends is
// handled like Quit, so everything recording is saved the way a quit saves
// it, instead of the process ending wherever it was.
//
//   TerminationSignals termination;
//   QObject::connect(&termination, &TerminationSignals::requested, &app, &QCoreApplication::quit);
//
// The handler only writes a byte to a socket pair (all a signal handler may
// safely do); the notifier on the other end emits requested(). A second
// signal of the same kind while the first is handled ends the process as the
// signal's default would: a quit that hangs can still be stopped. One object
// at a time per process.

#include <QObject>
#include <QSocketNotifier>

#include <array>
#include <memory>

namespace Corvane {

class TerminationSignals : public QObject
{
    Q_OBJECT
public:
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

    // False when the socket pair or a handler could not be set up (then the
    // signals keep their default action).
    bool isInstalled() const { return m_installed; }

Q_SIGNALS:
    void requested(int signalNumber);

private:
    void readSignal();

    std::array<int, 2> m_sockets{-1, -1};
    std::unique_ptr<QSocketNotifier> m_notifier;
    bool m_installed = false;
};

} // namespace Corvane
