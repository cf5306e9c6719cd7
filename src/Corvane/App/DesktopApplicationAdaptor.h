#pragma once

// The freedesktop application interface beside SingleInstance's own, on the
// same object: what desktops, file managers and `gapplication` call on an
// entry that says DBusActivatable=true (the bus starts the program first when
// it does not run).
//
// Interface "org.freedesktop.Application" at "/com/norrik/Corvane":
//   Activate(a{sv} platform_data)                      raise the window
//   Open(as uris, a{sv} platform_data)                 open files and links
//   ActivateAction(s name, av parameter, a{sv} platform_data)
//                                                      a DesktopActions action
// Open goes where a launch's arguments go (SingleInstance::activated); an
// action goes to SingleInstance::actionRequested. An unknown action, or an
// Open over BusCallLimit, is refused with InvalidArgs. The platform data
// (start-up notification tokens) is not used: Qt reads its token from the
// environment of the process that shows the window.

#include <QDBusAbstractAdaptor>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

namespace Corvane {

class SingleInstance;

// The bus call's context is the object's, not the adaptor's: the calls are
// answered by SingleInstance.
class DesktopApplicationAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")

public:
    static constexpr char interfaceName[] = "org.freedesktop.Application";

    explicit DesktopApplicationAdaptor(SingleInstance *instance);

public Q_SLOTS:
    void Activate(const QVariantMap &platformData);
    void Open(const QStringList &uris, const QVariantMap &platformData);
    void ActivateAction(const QString &name, const QVariantList &parameter, const QVariantMap &platformData);

private:
    SingleInstance *m_instance;
};

} // namespace Corvane
