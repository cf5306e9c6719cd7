#pragma once

// One running application per user session. The first process claims the
// application's name on the session bus and serves the activation interface
// there; a later launch finds the name taken, hands its arguments (file
// paths, corvane:// links) to the first process through Activate and exits.
// Without a session bus each process runs on its own.
//
// Interface "com.norrik.Corvane.Application" at "/com/norrik/Corvane":
//   Activate(as arguments)  raise the main window and take the arguments
//   BootState() -> s        "idle", "booting", "ready" or "failed: <why>"
// Any program of the session can call Activate: a call over BusCallLimit
// (4 MB, 1 000 arguments) is refused with InvalidArgs and never reaches the
// window or the link handler.
//
// The same object serves "org.freedesktop.Application"
// (DesktopApplicationAdaptor), whose path this is by that interface's rule
// (the bus name with dots as slashes), so the desktop can start and reach
// the application by its bus name alone.

#include <QDBusContext>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariantList>

#include <functional>

namespace Corvane {

class SingleInstance : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.norrik.Corvane.Application")

public:
    static constexpr char defaultServiceName[] = "com.norrik.Corvane";
    static constexpr char objectPath[] = "/com/norrik/Corvane";
    static constexpr char interfaceName[] = "com.norrik.Corvane.Application";

    enum class Role {
        primary,   // this process serves the name
        secondary, // another process does: forward and exit
        alone,     // no session bus: run without the single-instance guard
    };

    using BootStateText = std::function<QString()>;

    explicit SingleInstance(QString serviceName = QString::fromLatin1(defaultServiceName), QObject *parent = nullptr);
    ~SingleInstance() override;

    Role claim();
    // Secondary: delivers the arguments to the primary process, in as many
    // calls as the call limits need (see batches()); false (with the reason
    // in lastError()) when it did not answer or refused a call.
    bool forward(const QStringList &arguments);
    // The arguments in order, cut into lists of at most 1 000 items and half
    // the call's byte limit each (one empty list for none).
    static QList<QStringList> batches(const QStringList &arguments);
    QString lastError() const { return m_lastError; }

    void setBootStateText(BootStateText text) { m_bootStateText = std::move(text); }

    // The freedesktop interface's calls (DesktopApplicationAdaptor), answered
    // here, where the bus call's context is: refusals and errors go back to
    // the caller.
    void openFromDesktop(const QStringList &uris);
    void activateActionFromDesktop(const QString &name, const QVariantList &parameter);

public Q_SLOTS:
    Q_SCRIPTABLE void Activate(const QStringList &arguments);
    Q_SCRIPTABLE QString BootState() const;

Q_SIGNALS:
    // A later launch's arguments, or what the desktop asked to open (none:
    // only bring the window forward).
    void activated(const QStringList &arguments);
    // A desktop action (DesktopActions) with its parameter.
    void actionRequested(const QString &name, const QVariantList &parameter);

private:
    QString m_serviceName;
    QString m_lastError;
    BootStateText m_bootStateText;
    bool m_registered = false;
};

} // namespace Corvane
